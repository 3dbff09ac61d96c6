/*
 * folderOf() splits an item's path into a base and the names of the folders from it to the item's
 * own. The base is the deepest root holding the item, or else the item's parent path. open_ is a
 * chain of descriptors from the base down. It keeps the leading folders that match the previous
 * call and opens each remaining one with O_NOFOLLOW. lastDepth_ records the chain's length for
 * changed().
 */
#include "Core/ItemFolders.h"

#include "Core/LongPath.h"
#include "Core/ScanRoots.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>

namespace fs = std::filesystem;

int ItemFolders::folderOf(std::string_view path)
{
    // The deepest root the item lies below: the fewest folders to open.
    std::string_view root = ScanSupport::rootOf(roots_, path);
    // A root itself is reached through its parent path, as if it lay below no root.
    if (root.size() == path.size())
        root = {};
    const std::size_t slash = path.rfind('/');
    std::string_view base = root;
    std::string_view below; // the folders from the base to the item's own
    if (root.empty()) {
        // Example: "a" gives ".", "/x" gives "/", and "/a/b/c" gives "/a/b".
        base = slash == std::string_view::npos ? std::string_view(".")
               : slash == 0                    ? std::string_view("/")
                                               : path.substr(0, slash);
    } else {
        // Skips the slash after the root. Example: root "/r" and item "/r/x" give start 2 and
        // slash 2, so no names.
        const std::size_t start = std::min(root.size() + (root.back() == '/' ? 0 : 1), slash);
        below = path.substr(start, slash - start);
    }

    std::vector<std::string_view> names;
    for (std::size_t at = 0; at < below.size();) {
        const std::size_t end = std::min(below.find('/', at), below.size());
        // Empty components from doubled slashes are skipped.
        if (end > at)
            names.push_back(below.substr(at, end - at));
        at = end + 1;
    }

    if (open_.empty() || base_ != base) {
        open_.clear();
        base_ = base;
        Descriptor fd(LongPath::open(fs::path(base_), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!fd.valid()) {
            lastDepth_ = 0;
            return -1;
        }
        open_.emplace_back(std::string(), std::move(fd));
    }
    std::size_t keep = 1;
    // Example: a chain for a/b/c and new names a/b/d keep three entries, so only d is opened.
    while (keep < open_.size() && keep - 1 < names.size() && open_[keep].first == names[keep - 1])
        ++keep;
    open_.resize(keep);
    for (std::size_t i = keep - 1; i < names.size(); ++i) {
        const std::string name(names[i]);
        Descriptor fd(
            ::openat(open_.back().second.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid()) {
            // The folders opened before the failure stay in the chain for the next call.
            lastDepth_ = open_.size();
            return -1;
        }
        open_.emplace_back(name, std::move(fd));
    }
    lastDepth_ = open_.size();
    return open_.back().second.get();
}
