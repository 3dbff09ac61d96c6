/*
 * names_ and ids_ hold each level's name and its device and inode, taken when it was entered.
 * open_ holds descriptors with their depths, at most heldFolders of them, dropping the shallowest
 * first. current() returns a held one or has reopen() reach it again. truncate() leaves deeper
 * entries in open_ so that the next current() can climb from them. enter() expects a folder opened
 * inside current().
 */
#include "Core/FolderTrail.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

FolderTrail::FolderTrail(int root, int flags)
    : root_(root), flags_(flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
{
}

void FolderTrail::truncate(std::size_t depth)
{
    // The open folders below stay until current() has climbed back from them.
    if (depth < names_.size()) {
        // ids_ stays as long as names_, because isEntered() reads ids_[depth - 1].
        names_.resize(depth);
        ids_.resize(depth);
    }
}

int FolderTrail::current()
{
    const std::size_t depth = names_.size();
    if (depth == 0)
        return root_;
    const auto held =
        std::find_if(open_.begin(), open_.end(), [&](const Open &open) { return open.depth == depth; });
    if (held != open_.end())
        return held->fd.get();
    Descriptor fd = reopen(depth);
    if (!fd.valid())
        return -1;
    const int opened = fd.get();
    // Once this depth is reached again, the folders below it are no longer needed to climb back.
    std::erase_if(open_, [&](const Open &open) { return open.depth > depth; });
    hold(depth, std::move(fd));
    return opened;
}

void FolderTrail::enter(std::string name, Descriptor folder)
{
    // Folders left below by truncate() belong to the branch left behind, and are dropped before
    // the new level is held.
    std::erase_if(open_, [&](const Open &open) { return open.depth > names_.size(); });
    struct stat st {};
    if (!folder.valid() || ::fstat(folder.get(), &st) != 0)
        st = {};
    names_.push_back(std::move(name));
    ids_.emplace_back(st.st_dev, st.st_ino);
    hold(names_.size(), std::move(folder));
}

bool FolderTrail::isEntered(int fd, std::size_t depth) const
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && std::pair(st.st_dev, st.st_ino) == ids_[depth - 1];
}

void FolderTrail::hold(std::size_t depth, Descriptor fd)
{
    open_.push_back({depth, std::move(fd)});
    // Example: with depths 1 to 8 held, holding depth 9 drops depth 1, so the deepest stay.
    if (open_.size() > heldFolders) {
        const auto shallowest = std::min_element(
            open_.begin(), open_.end(), [](const Open &a, const Open &b) { return a.depth < b.depth; });
        open_.erase(shallowest);
    }
}

Descriptor FolderTrail::reopen(std::size_t depth) const
{
    // Up through ".." from the nearest folder left below it: the way back from a deeper path.
    const Open *below = nullptr;
    for (const Open &open : open_)
        if (open.depth > depth && (below == nullptr || open.depth < below->depth))
            below = &open;
    if (below != nullptr) {
        Descriptor fd;
        int from = below->fd.get();
        // Example: from depth 5 to depth 3 this opens ".." twice. Only the folder reached is
        // checked, not those passed on the way.
        for (std::size_t at = below->depth; at > depth; --at) {
            fd = Descriptor(::openat(from, "..", flags_));
            if (!fd.valid())
                break;
            from = fd.get();
        }
        // On a failed climb or a mismatch, the way down below is tried instead.
        if (fd.valid() && isEntered(fd.get(), depth))
            return fd;
    }

    // Down from the nearest folder held above it, one component at a time, never through a link.
    std::size_t at = 0;
    int from = root_;
    for (const Open &open : open_)
        if (open.depth < depth && open.depth > at) {
            at = open.depth;
            from = open.fd.get();
        }
    Descriptor fd;
    for (; at < depth; ++at) {
        Descriptor next(::openat(from, names_[at].c_str(), flags_));
        if (!next.valid())
            return {};
        // Each level is checked against its identity at entry, so a folder swapped at any level is
        // caught.
        if (!isEntered(next.get(), at + 1)) {
            errno = ENOENT; // another folder has come to stand at the name
            return {};
        }
        fd = std::move(next);
        from = fd.get();
    }
    return fd;
}
