/*
 * Places an archive's entries under a root folder by working only through open folder descriptors.
 * folder() compares the requested components with those in entered_ and keeps the shared leading
 * folders open in trail_. It enters each remaining component through enter(), which makes the
 * folder with mkdirat and opens it with Folder::child. When a regular file already holds a
 * folder's name, enter() makes the folder at a free name and records it in moved_, keyed by the
 * archive path. nameOf() and pathOf() read moved_, so later entries and messages follow the moved
 * folder. makeFolders, create and openForReading all go through folder(), which leaves failedAt_
 * at the component where it stopped.
 */
#include "Archive/EntryPlacer.h"

#include "Archive/ArchiveFiles.h"
#include "Archive/ZipError.h"
#include "Core/Files/FileError.h"
#include "Core/Files/FreeName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Free names tried for a folder before giving up, should each be taken meanwhile.
constexpr int folderTries = 16;

// An unopened Folder that carries the errno value, so callers read the reason from error() as they
// would after a failed open.
Folder notMade(int error)
{
    return Folder::unopened(error);
}

} // namespace

EntryPlacer::EntryPlacer(fs::path root, int descriptor) : root_(std::move(root)), given_(descriptor) {}

int EntryPlacer::rootDescriptor()
{
    // A descriptor passed in is used as it is; otherwise the root is opened by path once and
    // cached in opened_.
    if (given_ >= 0)
        return given_;
    if (!opened_.valid())
        opened_ = Descriptor(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return opened_.get();
}

int EntryPlacer::folder(std::span<const std::string> parts, std::size_t count)
{
    // Reset first, so a failure to get the root is reported against the first component.
    failedAt_ = 0;
    const int root = rootDescriptor();
    if (root < 0)
        return -1;
    // The trail is made lazily because it needs the root descriptor, which may only be opened on
    // this call.
    if (!trail_)
        trail_.emplace(Folder::at(root, false));
    std::size_t keep = 0;
    // keep counts the leading components shared with the path entered last. For example, after
    // a/b/c, a request for a/b/d with count 3 gives keep 2, so only d is made and opened.
    while (keep < entered_.size() && keep < count && entered_[keep] == parts[keep])
        ++keep;
    // Deeper folders are dropped before new ones are entered; entered_ is cut to the same length
    // so the two stay in step.
    trail_->truncate(keep);
    entered_.resize(keep);
    const Folder *parent = trail_->current();
    // With no folder left for the kept prefix, the failure is blamed on the last kept component,
    // or on the first when none is kept.
    if (parent == nullptr) {
        failedAt_ = keep > 0 ? keep - 1 : 0;
        return -1;
    }
    for (std::size_t i = keep; i < count; ++i) {
        failedAt_ = i;
        // Empty and ".." components are refused before anything touches the disk: they would name
        // the parent itself or step out of the root.
        if (parts[i].empty() || parts[i] == "..") {
            errno = EINVAL;
            return -1;
        }
        Folder made = enter(*parent, parts, i);
        if (!made.isOpen()) {
            errno = made.error();
            return -1;
        }
        // The trail finds a folder again by the name it has on disk, which a file of the same name
        // may have moved.
        trail_->enter(nameOf(parts, i), std::move(made));
        // The archive's name is recorded, not the name on disk, so the prefix comparison on the
        // next call matches archive paths.
        entered_.push_back(parts[i]);
        parent = trail_->current();
    }
    // When every component was kept, the loop does not run and the cached folder is returned
    // without a system call.
    return parent->descriptor();
}

Folder EntryPlacer::enter(const Folder &parent, std::span<const std::string> parts, std::size_t index)
{
    // The name on disk, which is a free name chosen earlier if this folder was already moved.
    const std::string &name = nameOf(parts, index);
    // EEXIST is accepted because an existing folder is reused; child() then decides whether what
    // stands there really is a folder.
    if (::mkdirat(parent.descriptor(), name.c_str(), 0755) != 0 && errno != EEXIST)
        return notMade(errno);
    // Whatever stands there must be a folder itself: a link to one is refused (ENOTDIR).
    Folder folder = parent.child(name);
    // A folder already at its free name is not moved a second time: its failure is returned as it
    // is.
    const bool movedBefore = name != parts[index];
    // Only ENOTDIR on a folder not yet moved leads on to the file check; every other outcome is
    // returned unchanged.
    if (folder.isOpen() || folder.error() != ENOTDIR || movedBefore)
        return folder;
    struct stat st {};
    // lstat does not follow links, so a symbolic link, device or other non-regular entry is
    // refused rather than moved aside.
    if (parent.lstat(name.c_str(), st) != 0 || !S_ISREG(st.st_mode))
        return notMade(ENOTDIR);
    // A file holds the name: the folder goes to a free name beside it, and all below it follows.
    for (int tries = 0; tries < folderTries; ++tries) {
        // Another writer can take the free name before mkdirat runs; an EEXIST then starts another
        // try, up to folderTries in all.
        const auto free = freeName(parent.descriptor(), fs::path(name));
        if (!free)
            return notMade(EEXIST);
        const std::string chosen = free->filename().native();
        if (::mkdirat(parent.descriptor(), chosen.c_str(), 0755) != 0) {
            if (errno == EEXIST)
                continue;
            return notMade(errno);
        }
        Folder made = parent.child(chosen);
        // The move is recorded only for an opened folder, keyed by the archive path of components
        // 0 to index, such as "a/b".
        if (made.isOpen())
            moved_.emplace(joinedParts(parts.first(index + 1)), chosen);
        return made;
    }
    return notMade(EEXIST);
}

const std::string &EntryPlacer::nameOf(std::span<const std::string> parts, std::size_t index) const
{
    // When nothing was moved, this skips building the joined key.
    if (moved_.empty())
        return parts[index];
    // The key is the whole archive path up to this component, so a folder of the same name under
    // another parent is not affected.
    const auto moved = moved_.find(joinedParts(parts.first(index + 1)));
    return moved == moved_.end() ? parts[index] : moved->second;
}

void EntryPlacer::makeFolders(std::span<const std::string> parts)
{
    if (folder(parts, parts.size()) < 0) {
        // errno is saved before the message is built, since building the path may change it.
        const int error = errno;
        // failedAt_ + 1 components name the folder that failed: a failure at index 1 of a/b/c
        // reports root/a/b.
        throw ZipError::ioError(FileError::folderNotCreated(pathOf(parts.first(failedAt_ + 1)), error));
    }
}

int EntryPlacer::parentOf(std::span<const std::string> parts)
{
    // Only the folders are entered; the last component is the file, so parts must not be empty.
    const int parent = folder(parts, parts.size() - 1);
    if (parent < 0)
        throw FileError::writeFailed(pathOf(parts), errno);
    return parent;
}

AtomicFile EntryPlacer::create(std::span<const std::string> parts)
{
    // The result is dropped on purpose: the call leaves trail_ at the file's folder, or throws,
    // and trail_->shared() then hands out that folder.
    parentOf(parts);
    // The entries of one folder share one descriptor of it.
    return {changes_, trail_->shared(), pathOf(parts)};
}

Descriptor EntryPlacer::openForReading(std::span<const std::string> parts)
{
    const int parent = folder(parts, parts.size() - 1);
    if (parent < 0)
        return {};
    // The file name is used as it is in the archive because only folders are ever moved;
    // O_NOFOLLOW refuses a link at this last component.
    return Descriptor(::openat(parent, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
}

AtomicFile EntryPlacer::createTarget(const fs::path &target)
{
    // With a given root, the target path is taken relative to that descriptor.
    if (given_ >= 0)
        return {changes_, given_, target};
    // A bare file name is made in the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const Descriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened.valid())
        throw FileError::writeFailed(target, errno);
    return {changes_, opened.get(), target};
}

fs::path EntryPlacer::pathOf(std::span<const std::string> parts) const
{
    std::string path = root_.native();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        path += '/';
        // Folders use their names on disk so messages show where they went; the last component is
        // a file and keeps its own name.
        path += i + 1 < parts.size() ? nameOf(parts, i) : parts[i];
    }
    return path;
}
