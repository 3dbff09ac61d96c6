#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Paths of the scanned rows as bytes, compared by whole components.
namespace ScanSupport {

// The bytes of a row's path, whether the row keeps it as a path or as a string.
inline std::string_view pathBytes(const std::filesystem::path &path)
{
    return path.native();
}
inline std::string_view pathBytes(const std::string &path)
{
    return path;
}

// The bytes of a path about to be replaced: a string is handed over, a path copied.
inline std::string takeBytes(std::string &path)
{
    return std::move(path);
}
inline std::string takeBytes(const std::filesystem::path &path)
{
    return path.native();
}

// The last component of a path's bytes ("" for "/").
std::string_view lastComponent(std::string_view path);

// Whether `path` is `folder` or lies below it, by whole components.
bool isAtOrBelow(std::string_view path, std::string_view folder);

// The number of components of a path ("/a/b" has 2).
std::size_t depth(std::string_view path);

} // namespace ScanSupport
