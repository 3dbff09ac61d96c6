#pragma once

#include "Core/ErrorText.h"
#include "Core/ScanPaths.h"
#include "Core/ScanRoots.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

// Renaming the pending rows of a scan, a folder's contents before the folder.
namespace ScanSupport {

// Indices 0..n-1 ordered by the depth of each row's path, deepest first; equal depths keep their
// order. Renaming in this order treats a folder's contents before the folder.
template <typename Item, typename PathOf>
std::vector<std::uint32_t> deepestFirst(const std::vector<Item> &items, PathOf pathOf)
{
    std::vector<std::uint32_t> depths, order(items.size());
    depths.reserve(items.size());
    for (const auto &item : items)
        depths.push_back(std::uint32_t(depth(pathBytes(pathOf(item)))));
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return depths[a] != depths[b] ? depths[a] > depths[b] : a < b;
    });
    return order;
}

// What renaming one row did: error 0 and the bytes of the entry's new path, or the errno value.
struct Renamed {
    int error = 0;
    std::string to;
};

// Renames every pending row through rename(item), deepest first so that a folder's contents go
// while its path still holds. A renamed row is done and follows its entry, as do the roots at or
// below its old path; a failed one shows the system's error text. changed(index, from) is called
// after each row with the row's path before the rename (empty when it failed), which it may keep.
// No path is copied for the order, which holds only an index and a depth per row.
// Returns {whether a root changed, whether any row did}.
template <typename Item, typename Rename, typename Changed>
std::pair<bool, bool> renamePending(std::vector<Item> &items, std::vector<std::filesystem::path> &roots,
                                    Rename rename, Changed changed)
{
    bool rootsChanged = false;
    bool anyChanged = false;
    for (std::uint32_t index : deepestFirst(
             items, [](const Item &item) -> const auto & { return item.url; })) {
        Item &item = items[index];
        if (item.status.kind != Item::Status::Kind::pending)
            continue;
        Renamed result = rename(item);
        std::string from;
        if (result.error == 0) {
            rootsChanged |= followRename(roots, pathBytes(item.url), result.to);
            from = takeBytes(item.url);
            item.url = std::move(result.to);
            item.status = typename Item::Status{Item::Status::Kind::done, {}};
        } else {
            item.status = Item::Status::failed(errorText(result.error));
        }
        anyChanged = true;
        changed(int(index), from);
    }
    return {rootsChanged, anyChanged};
}

} // namespace ScanSupport
