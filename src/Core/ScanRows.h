#pragma once

#include "Core/Files/DirectoryScan.h"
#include "Core/PathOrder.h"

#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

// The listed rows of a scan: their ids, their fresh listing and their counts by status.
namespace ScanSupport {

// A new random (version 4) UUID for a listed row. Rows are made by the hundred thousand, so the
// bits come from the seeded global generator rather than one system call each.
QUuid newId();

// A fresh listing of the rows below the roots: the old rows and the unreadable count of `scan`
// are dropped, `listRoot` is called for each root, and the rows are put in the order of their
// `url`. Returns true when the unreadable count differs from the one before.
template <typename Item, typename ListRoot>
bool listRoots(std::vector<Item> &items, DirectoryScan &scan, const std::vector<std::filesystem::path> &roots,
               ListRoot listRoot)
{
    const auto unreadableBefore = scan.unreadableCount;
    scan.unreadableCount = 0;
    items.clear();
    for (const auto &root : roots)
        listRoot(root);
    sortByPath(
        items, [](const Item &item) -> const auto & { return item.url; });
    return scan.unreadableCount != unreadableBefore;
}

// How many rows have the status kind, and the sum of their sizes.
template <typename Item, typename Kind>
std::int64_t countWithStatus(const std::vector<Item> &items, Kind kind)
{
    return std::count_if(items.begin(), items.end(),
                         [kind](const Item &item) { return item.status.kind == kind; });
}
template <typename Item, typename Kind> std::int64_t sizeWithStatus(const std::vector<Item> &items, Kind kind)
{
    std::int64_t total = 0;
    for (const auto &item : items)
        if (item.status.kind == kind)
            total += item.size;
    return total;
}

} // namespace ScanSupport
