/*
 * PathOrder sorts paths by NFC keys without building a whole key per path. add() splits each path
 * at its last "/", gives each distinct parent folder one key built component by component, and
 * stores each name's key in fixed blocks, or the name itself when nameKey gives none. sorted()
 * then stable-sorts row indices, comparing folder key, "/" and name key as one string without
 * joining them. Rows, folders_ and lastFolder_ hold views into the added paths.
 */
#include "Core/PathOrder.h"

#include "Core/Files/DirectoryScan.h"
#include "Core/Text.h"

#include <algorithm>
#include <numeric>

namespace ScanSupport {

PathOrder::PathOrder(std::size_t count)
{
    rows_.reserve(count);
    folderKeys_.emplace_back();
}

std::string_view PathOrder::keep(std::string &&key)
{
    // A name is at most a few hundred bytes; blocks of 64 KiB hold the keys of many.
    constexpr std::size_t blockSize = 1 << 16;
    // A key that does not fit opens a new block, leaving the old block's tail unused; a key longer
    // than 64 KiB gets a block of its own size. Blocks are never resized, so the views handed out
    // stay valid.
    if (keyBlocks_.empty() || blockUsed_ + key.size() > blockSize) {
        keyBlocks_.push_back(std::make_unique<char[]>(std::max(blockSize, key.size())));
        blockUsed_ = 0;
    }
    char *at = keyBlocks_.back().get() + blockUsed_;
    std::copy(key.begin(), key.end(), at);
    blockUsed_ += key.size();
    return {at, key.size()};
}

void PathOrder::add(std::string_view path)
{
    const auto slash = path.rfind('/');
    std::uint32_t folder = 0;
    if (slash != std::string_view::npos) {
        // Rows come folder by folder, so the last folder is nearly always the one.
        const std::string_view parent = path.substr(0, slash);
        // A size above 1 means a folder has been recorded, so lastFolder_ is set; without it, "/x"
        // (parent "") would match the initial empty lastFolder_ and wrongly take index 0.
        if (folderKeys_.size() > 1 && parent == lastFolder_) {
            folder = lastFolderIndex_;
        } else {
            const auto [it, added] = folders_.try_emplace(parent, std::uint32_t(folderKeys_.size()));
            if (added) {
                // "/" never composes with a neighbour, so each component is normalised on its own.
                std::string key;
                key.reserve(parent.size());
                // The bound uses <= so an empty parent or a last component is still visited: "a/b"
                // yields "a", "/", "b"; "" yields one empty component.
                for (std::size_t start = 0; start <= parent.size();) {
                    const std::size_t end = std::min(parent.find('/', start), parent.size());
                    const std::string_view component = parent.substr(start, end - start);
                    const auto normalised = DirectoryScan::nameKey(component, false);
                    key += normalised ? std::string_view(*normalised) : component;
                    if (end < parent.size())
                        key += '/';
                    start = end + 1;
                }
                folderKeys_.push_back(std::move(key));
            }
            folder = it->second;
            lastFolder_ = parent;
            lastFolderIndex_ = folder;
        }
    }
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto key = DirectoryScan::nameKey(name, false);
    rows_.push_back(Row{key ? keep(std::move(*key)) : name, folder});
}

namespace {

// Compares a[0] + a[1] + a[2] with b[0] + b[1] + b[2] by bytes without joining them.
int compareJoined(const std::string_view (&a)[3], const std::string_view (&b)[3])
{
    std::size_t ia = 0, ib = 0, oa = 0, ob = 0;
    for (;;) {
        while (ia < 3 && oa == a[ia].size()) {
            ++ia;
            oa = 0;
        }
        while (ib < 3 && ob == b[ib].size()) {
            ++ib;
            ob = 0;
        }
        // Both ended gives 0; only a ended makes a a prefix of b and gives -1.
        if (ia == 3 || ib == 3)
            return int(ib == 3) - int(ia == 3);
        const std::size_t n = std::min(a[ia].size() - oa, b[ib].size() - ob);
        if (const int c = a[ia].substr(oa, n).compare(b[ib].substr(ob, n)))
            return c;
        oa += n;
        ob += n;
    }
}

} // namespace

std::vector<std::uint32_t> PathOrder::sorted() const
{
    std::vector<std::uint32_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t x, std::uint32_t y) {
        const Row &a = rows_[x];
        const Row &b = rows_[y];
        if (a.folder == b.folder)
            return a.name < b.name;
        // Folder 0 gets no separator, so a bare name "x" compares as "x", not "/x".
        const std::string_view sa = a.folder == 0 ? "" : "/", sb = b.folder == 0 ? "" : "/";
        const std::string_view left[3] = {folderKeys_[a.folder], sa, a.name};
        const std::string_view right[3] = {folderKeys_[b.folder], sb, b.name};
        return compareJoined(left, right) < 0;
    });
    return order;
}

} // namespace ScanSupport
