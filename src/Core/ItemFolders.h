#pragma once

#include "Core/Descriptor.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The folders that hold the items a scan found below the dropped roots, each reached from its
// root: the root by its path (it was resolved when it was dropped), every folder below it with
// O_NOFOLLOW. A folder that has been swapped for a symbolic link since the scan is refused
// (ENOTDIR or ELOOP) rather than followed, so a change made relative to the descriptor never
// lands outside the root. The folders on the way to the last one stay open for the next item,
// which mostly shares them.
class ItemFolders {
public:
    // The roots as they stand before a bulk action; none: every item is reached by its path.
    explicit ItemFolders(std::vector<std::filesystem::path> roots = {}) : roots_(std::move(roots)) {}

    // The open folder (O_PATH) that holds `item`, valid until the next call; -1 with errno set.
    // An item that is a root itself, or lies below none, is in the folder its path names.
    int folderOf(std::string_view item);
    int folderOf(const std::filesystem::path &item) { return folderOf(std::string_view(item.native())); }
    // Tells that an entry of the folder last returned was renamed or moved away, so that no folder
    // kept open below it is taken for one of the same name later.
    void changed() { open_.resize(std::min(open_.size(), lastDepth_)); }

private:
    std::vector<std::filesystem::path> roots_;
    std::string base_;                                     // the path the first folder was opened by
    std::vector<std::pair<std::string, Descriptor>> open_; // that folder (no name), then each below it
    std::size_t lastDepth_ = 0;                            // the folders of the last answer
};
