#include "Core/Files/FolderTrail.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

FolderTrail::FolderTrail(Folder root) : root_(std::move(root)) {}

void FolderTrail::truncate(std::size_t depth)
{
    // The open folders below stay until current() has climbed back from them.
    if (depth < entered_.size()) {
        entered_.resize(depth);
        shared_.reset();
    }
}

const Folder *FolderTrail::current()
{
    const std::size_t depth = entered_.size();
    if (depth == 0) {
        if (root_.isOpen())
            return &root_;
        errno = root_.error();
        return nullptr;
    }
    const auto held =
        std::find_if(held_.begin(), held_.end(), [&](const Held &open) { return open.depth == depth; });
    if (held != held_.end())
        return &held->folder;
    Folder folder = reopen(depth);
    if (!folder.isOpen())
        return nullptr;
    std::erase_if(held_, [&](const Held &open) { return open.depth > depth; });
    hold(depth, std::move(folder));
    return &held_.back().folder;
}

std::shared_ptr<const SharedFolder> FolderTrail::shared()
{
    if (shared_)
        return shared_;
    const Folder *folder = current();
    if (folder == nullptr)
        return nullptr;
    // A folder's identity was looked up when it was entered (none where that failed).
    std::optional<std::pair<dev_t, ino_t>> id;
    if (!entered_.empty()) {
        if (entered_.back().inode != 0)
            id = std::pair(entered_.back().device, entered_.back().inode);
    } else {
        struct stat st {};
        if (!rootId_ && ::fstat(folder->descriptor(), &st) == 0)
            rootId_ = std::pair(st.st_dev, st.st_ino);
        id = rootId_;
    }
    shared_ = SharedFolder::of(folder->descriptor(), id);
    return shared_;
}

bool FolderTrail::enter(const std::string &name, bool followLink)
{
    const Folder *here = current();
    if (here == nullptr)
        return false;
    Folder folder = here->child(name, followLink);
    if (!folder.isOpen()) {
        errno = folder.error();
        return false;
    }
    enter(name, std::move(folder), followLink);
    return true;
}

void FolderTrail::enter(std::string name, Folder folder, bool followed)
{
    std::erase_if(held_, [&](const Held &open) { return open.depth > entered_.size(); });
    shared_.reset();
    struct stat st {};
    if (!folder.isOpen() || ::fstat(folder.descriptor(), &st) != 0)
        st = {};
    entered_.push_back({std::move(name), st.st_dev, st.st_ino, followed});
    hold(entered_.size(), std::move(folder));
}

bool FolderTrail::isEntered(const Folder &folder, std::size_t depth) const
{
    struct stat st {};
    const Entered &entered = entered_[depth - 1];
    return ::fstat(folder.descriptor(), &st) == 0 && st.st_dev == entered.device &&
           st.st_ino == entered.inode;
}

void FolderTrail::hold(std::size_t depth, Folder folder)
{
    held_.push_back({depth, std::move(folder)});
    if (held_.size() > heldFolders) {
        const auto shallowest = std::min_element(
            held_.begin(), held_.end(), [](const Held &a, const Held &b) { return a.depth < b.depth; });
        held_.erase(shallowest);
    }
}

Folder FolderTrail::reopen(std::size_t depth) const
{
    // Up through ".." from the nearest folder left below it: the way back from a deeper path.
    const Held *below = nullptr;
    for (const Held &open : held_)
        if (open.depth > depth && (below == nullptr || open.depth < below->depth))
            below = &open;
    if (below != nullptr) {
        Folder up;
        const Folder *from = &below->folder;
        for (std::size_t at = below->depth; at > depth; --at) {
            up = from->child("..");
            if (!up.isOpen())
                break;
            from = &up;
        }
        if (up.isOpen() && isEntered(up, depth))
            return up;
    }

    // Down from the nearest folder held above it, one component at a time, never through a link
    // that was not followed when the folder was first entered.
    std::size_t at = 0;
    const Folder *from = &root_;
    for (const Held &open : held_)
        if (open.depth < depth && open.depth > at) {
            at = open.depth;
            from = &open.folder;
        }
    Folder down;
    for (; at < depth; ++at) {
        Folder next = from->child(entered_[at].name, entered_[at].followed);
        if (!next.isOpen()) {
            errno = next.error();
            return {};
        }
        if (!isEntered(next, at + 1)) {
            errno = ENOENT; // another folder has come to stand at the name
            return {};
        }
        down = std::move(next);
        from = &down;
    }
    return down;
}
