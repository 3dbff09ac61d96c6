#pragma once

#include "Core/FilePath.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/DirectoryScan.h"
#include "Core/Files/EntryType.h"
#include "Core/Files/Folder.h"
#include "Core/Files/FolderTrail.h"
#include "Core/Files/TrashFolder.h"

#include <cstddef>
#include <dirent.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>
#include <vector>

// Walking the tree below a dropped root by descriptors.
namespace ScanSupport {

// One entry met by walkBelow.
struct WalkEntry {
    const std::string &path; // its path as bytes (valid during the call)
    const DirectoryScan::Entry &entry;
    const Folder &folder; // the open folder that holds it
    int depth;            // 1 for the entries of the folder walked
    // The listing it came from, and its place there (for naming an entry among its siblings).
    const std::vector<DirectoryScan::Entry> &siblings;
    std::size_t index;

    const std::string &name() const { return entry.name; }
    EntryType type() const { return entryType(folder, entry); }
    // lstat relative to the folder: 0, or the errno value.
    int lstat(struct stat &st) const { return folder.lstat(entry.name.c_str(), st); }
};

namespace detail {

// The folder's listing without the Trash's folders and the file layer's own working files, which
// hold nothing of the user's (a folder that cannot be listed is counted by `scan`).
inline std::vector<DirectoryScan::Entry> listed(DirectoryScan &scan, const Folder &folder, bool followLinks)
{
    std::vector<DirectoryScan::Entry> entries = scan.listEntries(folder);
    std::erase_if(entries, [&](const DirectoryScan::Entry &entry) {
        return isWorkingFileName(entry.name) ||
               TrashFolder::is(folder, entry.name,
                               followLinks && entry.type != DT_DIR && entry.type != DT_REG);
    });
    return entries;
}

// Depth first below `folder` (whose path is `path`), each folder reached through one FolderTrail,
// so a tree of any depth needs only a few descriptors.
template <typename Visit>
void walkFolder(DirectoryScan &scan, Folder folder, std::string &path, int depth, Visit &visit,
                bool followLinks)
{
    struct Level {
        std::vector<DirectoryScan::Entry> entries;
        std::size_t next;
        std::size_t base;                    // the size of the folder's path
        std::optional<std::string> linkPath; // the path of the link it was entered through
    };
    std::vector<Level> levels;
    levels.push_back({listed(scan, folder, followLinks), 0, path.size(), std::nullopt});
    FolderTrail trail(std::move(folder));
    while (!levels.empty()) {
        Level &level = levels.back();
        const Folder *here = level.next < level.entries.size() ? trail.current() : nullptr;
        if (here == nullptr) {
            // Done, or moved away while the walk was below it: what is left of it is not read.
            if (level.next < level.entries.size())
                scan.countUnreadable(errno);
            path.resize(level.base);
            if (level.linkPath)
                path = std::move(*level.linkPath);
            levels.pop_back();
            if (!levels.empty())
                trail.truncate(levels.size() - 1);
            continue;
        }
        const std::size_t index = level.next++;
        const DirectoryScan::Entry &entry = level.entries[index];
        path.resize(level.base);
        if (path.empty() || path.back() != '/')
            path += '/';
        path += entry.name;
        if (!visit(WalkEntry{path, entry, *here, depth + int(levels.size()) - 1, level.entries, index}))
            continue;
        Folder child = here->child(entry.name, followLinks);
        // A followed link is walked under the path it resolves to.
        std::optional<std::string> linkPath;
        if (followLinks && entry.type != DT_DIR) {
            struct stat st;
            if (here->lstat(entry.name.c_str(), st) == 0 && S_ISLNK(st.st_mode))
                if (auto real = FilePath::realPath(path))
                    linkPath = std::exchange(path, real->native());
        }
        std::vector<DirectoryScan::Entry> entries = listed(scan, child, followLinks);
        if (!child.isOpen()) {
            if (linkPath)
                path = std::move(*linkPath);
            continue;
        }
        const std::size_t base = path.size();
        trail.enter(entry.name, std::move(child), followLinks);
        levels.push_back({std::move(entries), 0, base, std::move(linkPath)});
    }
}

} // namespace detail

// Walks the tree below the folder at `root` depth first, each folder listed through `scan` (the
// folders it could not open for lack of permission counted), by descriptors: openat and fstatat
// relative to each folder, so depth is not bounded by PATH_MAX. visit(const WalkEntry &) is
// called for every entry in listing order and returns true to enter it (a folder). With
// followLinks, a link to a folder may be entered too, its entries then named below the path the
// link resolves to. Trash folders and the file layer's working files are never offered.
template <typename Visit>
void walkBelow(DirectoryScan &scan, const std::string &root, Visit &&visit, bool followLinks = false)
{
    if (TrashFolder::is(std::filesystem::path(root)))
        return;
    std::string path = root;
    detail::walkFolder(scan, Folder::open(root), path, 1, visit, followLinks);
}

// The same below a folder met by another walk, opened relative to the folder holding it.
template <typename Visit> void walkBelow(DirectoryScan &scan, const WalkEntry &folder, Visit &&visit)
{
    std::string path = folder.path;
    detail::walkFolder(scan, folder.folder.child(folder.name()), path, folder.depth + 1, visit, false);
}

// Remembers what one scan has walked so that an entry reachable from two roots (one root inside
// another) is examined once. Only works when there is more than one root; otherwise it costs nothing.
class WalkedSet {
public:
    explicit WalkedSet(std::size_t rootCount) : active_(rootCount > 1) {}
    // A set that already holds the roots themselves, so that a walk inside a folder passes over
    // an entry that was dropped on its own (it is handled as that root).
    static WalkedSet holdingRoots(const std::vector<std::filesystem::path> &roots)
    {
        WalkedSet set(roots.size());
        for (const auto &root : roots)
            set.firstVisit(root);
        return set;
    }
    // True the first time a path is offered (and remembers it), false afterwards.
    bool firstVisit(const std::string &path) { return !active_ || seen_.insert(path).second; }
    bool firstVisit(const std::filesystem::path &path) { return firstVisit(path.native()); }

private:
    bool active_;
    std::unordered_set<std::string> seen_;
};

// Calls onFile(path, insideFolder) for the path when it is not a folder (by lstat, so a link never
// is) and else for every such entry below it, folders listed through `scan`. With skipHidden,
// entries inside folders whose names start with "." are passed over, folders included. `walked`
// (made with holdingRoots) keeps entries reachable from two roots from being offered twice.
template <typename OnFile>
void forEachFile(DirectoryScan &scan, const std::filesystem::path &path, bool skipHidden, WalkedSet &walked,
                 OnFile &&onFile)
{
    if (!pathType(path).isDirectory) {
        onFile(path, false);
        return;
    }
    walkBelow(scan, path.native(), [&](const WalkEntry &entry) {
        if (skipHidden && entry.name().starts_with('.'))
            return false;
        // One root inside another: what both reach is offered once, as the root it was dropped as.
        if (!walked.firstVisit(entry.path))
            return false;
        const EntryType type = entry.type();
        if (!type.isDirectory)
            onFile(std::filesystem::path(entry.path), true);
        return type.isDirectory;
    });
}

} // namespace ScanSupport
