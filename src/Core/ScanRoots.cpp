/*
 * Keeps the list of scan roots. Paths are standardized and appended once each by exact bytes, and
 * dropped URLs in a Trash are left out. A path is matched to the deepest root that contains it,
 * and roots are rewritten when a folder at or above them is renamed.
 */
#include "Core/ScanRoots.h"

#include "Core/Files/TrashFolder.h"
#include "Core/ScanPaths.h"

namespace ScanSupport {

std::filesystem::path standardized(const std::filesystem::path &path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If the working folder cannot be read, the path is normalised as given, so a relative input
    // stays relative.
    if (error)
        absolute = path;
    std::string text = absolute.lexically_normal().native();
    // lexically_normal keeps a trailing "/", as in "/a/b/"; it is dropped here, but "/" alone
    // stays.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool appendRoots(std::vector<std::filesystem::path> &roots, const std::vector<std::filesystem::path> &adding)
{
    bool appended = false;
    for (const auto &root : adding) {
        // Duplicates are exact byte matches, and a root appended earlier in this same loop counts
        // too.
        const bool held = std::any_of(roots.begin(), roots.end(), [&](const std::filesystem::path &r) {
            return r.native() == root.native();
        });
        if (!held) {
            roots.push_back(root);
            appended = true;
        }
    }
    return appended;
}

bool addRoots(std::vector<std::filesystem::path> &roots, const std::vector<std::filesystem::path> &urls,
              std::filesystem::path (*resolve)(const std::filesystem::path &))
{
    std::vector<std::filesystem::path> adding;
    adding.reserve(urls.size());
    for (const auto &url : urls) {
        // What lies in a Trash was thrown away: dropped on its own, it is passed over too.
        if (auto root = resolve(url); !TrashFolder::holds(root))
            adding.push_back(std::move(root));
    }
    return appendRoots(roots, adding);
}

std::string_view rootOf(const std::vector<std::filesystem::path> &roots, std::string_view path)
{
    std::string_view root;
    for (const auto &candidate : roots) {
        const std::string_view r = candidate.native();
        // With >=, a longer containing root replaces a shorter one: with roots "/a" and "/a/b",
        // the path "/a/b/c" gets "/a/b".
        if (r.size() >= root.size() && isAtOrBelow(path, r))
            root = r;
    }
    return root;
}

bool followRename(std::vector<std::filesystem::path> &roots, std::string_view from, std::string_view to)
{
    bool changed = false;
    for (auto &root : roots) {
        const std::string &bytes = root.native();
        if (!isAtOrBelow(bytes, from))
            continue;
        std::string moved(to);
        // Keeps the part after `from`: root "/a/b/c", renamed from "/a/b" to "/x", becomes "/x/c".
        moved.append(bytes, from.size());
        root = std::move(moved);
        changed = true;
    }
    return changed;
}

} // namespace ScanSupport
