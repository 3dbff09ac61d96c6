/*
 * Bundles the scan helpers: random row ids, the root list, whole-component path tests, lstat-based
 * type and size checks, and PathOrder. Row paths are fed to PathOrder one by one through add,
 * which files each row under a folder index and stores normalised keys. sorted then returns the
 * row indices ordered as if folder key, "/" and name key were one byte string. Each distinct
 * parent has its folder key built only once.
 */
#include "Core/ScanSupport.h"

#include "Core/LongPath.h"
#include "Core/Text.h"

#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace ScanSupport {

QUuid newId()
{
    quint64 bits[2];
    QRandomGenerator::global()->fillRange(bits);
    QUuid id;
    id.data1 = uint(bits[0] >> 32);
    id.data2 = ushort(bits[0] >> 16);
    // Keeps the low 12 bits of the first draw and sets the top four bits to the version.
    id.data3 = ushort((bits[0] & 0x0FFF) | 0x4000); // version 4
    for (int i = 0; i < 8; ++i)
        id.data4[i] = uchar(bits[1] >> (8 * i));
    id.data4[0] = uchar((id.data4[0] & 0x3F) | 0x80); // RFC 4122 variant
    return id;
}

std::filesystem::path standardized(const std::filesystem::path &path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If the working folder cannot be read, the path is normalised as given, so a relative input
    // stays relative.
    if (error)
        absolute = path;
    std::string text = absolute.lexically_normal().native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool appendRoots(std::vector<std::filesystem::path> &roots, const std::vector<std::filesystem::path> &adding)
{
    bool appended = false;
    for (const auto &root : adding) {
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
    for (const auto &url : urls)
        adding.push_back(resolve(url));
    return appendRoots(roots, adding);
}

std::string_view lastComponent(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isAtOrBelow(std::string_view path, std::string_view folder)
{
    if (!path.starts_with(folder))
        return false;
    return path.size() == folder.size() || path[folder.size()] == '/' ||
           (!folder.empty() && folder.back() == '/');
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
        // Root "/a/b/c", from "/a/b", to "/x": the tail "/c" is kept, giving "/x/c".
        moved.append(bytes, from.size());
        root = std::move(moved);
        changed = true;
    }
    return changed;
}

std::size_t depth(std::string_view path)
{
    std::size_t count = 0;
    bool inName = false;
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

EntryType entryType(const Folder &folder, const DirectoryScan::Entry &entry)
{
    // The listing's type is used when it is known, with no lstat and error 0, and a link reported
    // as DT_LNK is not a folder.
    if (entry.type != DT_UNKNOWN)
        return {entry.type == DT_DIR, 0};
    struct stat st;
    // Only for DT_UNKNOWN: the name is looked up within `folder`, and a failed lookup gives
    // not-a-folder along with its error.
    const int error = folder.lstat(entry.name.c_str(), st);
    return {error == 0 && S_ISDIR(st.st_mode), error};
}

EntryType pathType(const std::filesystem::path &path)
{
    struct stat st;
    const int error = LongPath::lstat(path, st);
    return {error == 0 && S_ISDIR(st.st_mode), error};
}

std::int64_t entrySize(const std::filesystem::path &path)
{
    struct stat st;
    // Any lstat failure gives 0.
    return LongPath::lstat(path, st) == 0 ? std::int64_t(st.st_size) : 0;
}

PathOrder::PathOrder(std::size_t count)
{
    rows_.reserve(count);
    // Folder index 0 is an empty key for paths with no "/", so filed folders are numbered from 1.
    folderKeys_.emplace_back();
}

std::string_view PathOrder::keep(std::string &&key)
{
    // A name is at most a few hundred bytes; blocks of 64 KiB hold the keys of many.
    constexpr std::size_t blockSize = 1 << 16;
    // A key that does not fit starts a new block and leaves the rest of the old one unused, and a
    // key longer than 64 KiB gets a block of its own size.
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
        // Until a folder has been filed, lastFolder_ has nothing real to match; without this
        // check, an empty parent such as that of "/x" could reuse an index never set.
        if (folderKeys_.size() > 1 && parent == lastFolder_) {
            folder = lastFolderIndex_;
        } else {
            const auto [it, added] = folders_.try_emplace(parent, std::uint32_t(folderKeys_.size()));
            if (added) {
                // "/" never composes with a neighbour, so each component is normalised on its own.
                std::string key;
                key.reserve(parent.size());
                // With <=, the loop also handles the part after the last "/" and an empty parent:
                // "a/b" yields "a" then "b", and "" yields one empty component.
                for (std::size_t start = 0; start <= parent.size();) {
                    const std::size_t end = std::min(parent.find('/', start), parent.size());
                    const std::string_view component = parent.substr(start, end - start);
                    const auto normalised = DirectoryScan::nameKey(component, false);
                    // A component that nameKey gives no key for keeps its raw bytes.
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
    // A key from nameKey is copied into the blocks; otherwise the name's bytes from `path` are
    // used.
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
        // One side ran out: it sorts first when it is a prefix of the other, and both running out
        // means equal, so {"d","/","a"} against {"d","/","ab"} gives -1.
        if (ia == 3 || ib == 3)
            return int(ib == 3) - int(ia == 3);
        // Only the overlap of the current pieces is compared, so differently split strings still
        // line up: "ab"+"c" against "a"+"bc" compares equal.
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
        // Rows of one folder compare by name key alone, and stable_sort keeps rows with equal keys
        // in the order they were added.
        if (a.folder == b.folder)
            return a.name < b.name;
        // Folder 0 adds no separator, so the row "b" joins as "b" while the row "c" under "a"
        // joins as "a/c", and "a/c" sorts first.
        const std::string_view sa = a.folder == 0 ? "" : "/", sb = b.folder == 0 ? "" : "/";
        const std::string_view left[3] = {folderKeys_[a.folder], sa, a.name};
        const std::string_view right[3] = {folderKeys_[b.folder], sb, b.name};
        return compareJoined(left, right) < 0;
    });
    return order;
}

} // namespace ScanSupport
