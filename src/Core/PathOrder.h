#pragma once

#include "Core/ScanPaths.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Sorting rows by their paths in the order of the paths' NFC forms.
namespace ScanSupport {

// The order of paths by the code points of their NFC forms (canonically equivalent paths compare
// equal, a component that is not valid UTF-8 orders by its bytes), found without a key string per
// path: a path's key is its folder's key (one per folder) joined by "/" to its name's key, and a
// name is mostly its own key. The paths' bytes must stay in place until sorted() returns.
class PathOrder {
public:
    explicit PathOrder(std::size_t count);
    void add(std::string_view path);
    // Indices of the paths in order; equal keys keep the order in which they were added.
    std::vector<std::uint32_t> sorted() const;

private:
    struct Row {
        std::string_view name;
        std::uint32_t folder;
    };
    std::string_view keep(std::string &&key);

    std::vector<Row> rows_;
    std::vector<std::string> folderKeys_; // 0: no folder (a path without "/")
    std::unordered_map<std::string_view, std::uint32_t> folders_;
    std::string_view lastFolder_;
    std::uint32_t lastFolderIndex_ = 0;
    std::vector<std::unique_ptr<char[]>> keyBlocks_; // names' keys, which never move once kept
    std::size_t blockUsed_ = 0;
};

// Moves each element to its place in the order: position k receives the element at from[k].
// In place, cycle by cycle with one element held aside, so the elements are never held twice;
// `from` is used up.
template <typename T> void permute(std::vector<T> &items, std::vector<std::uint32_t> &from)
{
    constexpr std::uint32_t placed = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (from[start] == placed)
            continue;
        if (from[start] == start) {
            from[start] = placed;
            continue;
        }
        T held = std::move(items[start]);
        std::size_t at = start;
        for (;;) {
            const std::size_t next = from[at];
            from[at] = placed;
            if (next == start) {
                items[at] = std::move(held);
                break;
            }
            items[at] = std::move(items[next]);
            at = next;
        }
    }
}

// Sorts stably by the path each element names (the order of PathOrder), in place.
template <typename T, typename PathOf> void sortByPath(std::vector<T> &items, PathOf pathOf)
{
    std::vector<std::uint32_t> order;
    {
        PathOrder paths(items.size());
        for (const auto &item : items)
            paths.add(pathBytes(pathOf(item)));
        order = paths.sorted();
    }
    permute(items, order);
}

} // namespace ScanSupport
