#pragma once

#include "Core/FilePath.h"

#include <filesystem>
#include <string_view>
#include <vector>

// The dropped roots of a scan: made absolute, kept once each, followed through renames.
namespace ScanSupport {

// The path made absolute with ".", ".." and empty components removed lexically (no link is
// resolved) and without a trailing "/". Bytes of the names are kept.
std::filesystem::path standardized(const std::filesystem::path &path);

// Appends each path in order unless one already held (or appended earlier in this call) has the
// same bytes. Returns true when anything was appended.
bool appendRoots(std::vector<std::filesystem::path> &roots, const std::vector<std::filesystem::path> &adding);

// The drop step: appends the dropped URLs as appendRoots does, each first made a root by
// `resolve` (links resolved, or the URL itself where that fails); one that is or lies in a Trash
// folder is left out. Returns true when anything was appended.
bool addRoots(std::vector<std::filesystem::path> &roots, const std::vector<std::filesystem::path> &urls,
              std::filesystem::path (*resolve)(const std::filesystem::path &) = FilePath::realPathOrSame);

// The deepest of the roots that `path` is or lies below (by whole components); empty when none.
std::string_view rootOf(const std::vector<std::filesystem::path> &roots, std::string_view path);

// Follows a rename of `from` to `to`: every root that is `from` or lies below it (by whole
// components, compared as bytes) is rewritten to lie at or below `to`. Returns true when one was.
bool followRename(std::vector<std::filesystem::path> &roots, std::string_view from, std::string_view to);

} // namespace ScanSupport
