/*
 * Byte helpers for "/"-separated paths: the last component, containment by whole components, and a
 * count of components.
 */
#include "Core/ScanPaths.h"

namespace ScanSupport {

std::string_view lastComponent(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isAtOrBelow(std::string_view path, std::string_view folder)
{
    if (!path.starts_with(folder))
        return false;
    // Matches only at a component boundary: "/a" holds "/a/b" but not "/ab", and a folder ending
    // in "/" holds every path it prefixes.
    return path.size() == folder.size() || path[folder.size()] == '/' ||
           (!folder.empty() && folder.back() == '/');
}

std::size_t depth(std::string_view path)
{
    std::size_t count = 0;
    bool inName = false;
    // Repeated slashes add no names, so "//a//b/" counts 2.
    for (char c : path) {
        if (c == '/') {
            inName = false;
        } else if (!inName) {
            inName = true;
            ++count;
        }
    }
    return count;
}

} // namespace ScanSupport
