/*
 * Creates folders and files for extracted entries relative to a root descriptor, one component at
 * a time, without following links. open_ holds the archive name and descriptor of each folder on
 * the path entered last. folder() keeps the prefix that path shares with the new one, and makes
 * and opens only the rest. Files are made as AtomicFiles in the parent folder that folder()
 * returns, and entry() marks each of them not to be synced. Unlike a placer that moves folders,
 * nothing here is ever renamed: a component that is not a folder fails the whole path.
 */
#include "Archive/ExtractionFolder.h"

#include "Archive/ZipError.h"
#include "Core/FileError.h"
#include "Core/FilePath.h"
#include "Core/Localization.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// An extracted file can be made again from its archive, which is still there: it is named without
// waiting for its data to reach the disk.
AtomicFile entry(AtomicFile file)
{
    file.skipSync();
    return file;
}

} // namespace

ExtractionFolder::ExtractionFolder(fs::path root, int descriptor) : root_(std::move(root)), given_(descriptor)
{
}

int ExtractionFolder::rootDescriptor()
{
    if (given_ >= 0)
        return given_;
    if (!opened_.valid())
        opened_ = Descriptor(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return opened_.get();
}

int ExtractionFolder::folder(std::span<const std::string> parts, std::size_t count)
{
    failedAt_ = 0;
    std::size_t keep = 0;
    // Counts the leading components that are shared with the folders already open.
    while (keep < open_.size() && keep < count && open_[keep].first == parts[keep])
        ++keep;
    // Drops the descriptors of deeper folders that the new path does not share.
    open_.resize(keep);
    // With nothing shared, the walk starts at the root; otherwise it starts at the deepest kept
    // folder.
    int parent = keep == 0 ? rootDescriptor() : open_[keep - 1].second.get();
    if (parent < 0)
        return -1;
    for (std::size_t i = keep; i < count; ++i) {
        failedAt_ = i;
        const std::string &name = parts[i];
        if (name.empty() || name == "..") {
            errno = EINVAL;
            return -1;
        }
        // An existing entry is accepted here; the openat below decides whether it is a folder.
        if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST)
            return -1;
        // Whatever stands there must be a folder itself: a link to one is refused (ENOTDIR).
        Descriptor fd(::openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid())
            return -1;
        // The archive name is stored with its descriptor so that the next call can compare
        // prefixes against it.
        open_.emplace_back(name, std::move(fd));
        parent = open_.back().second.get();
    }
    return parent;
}

void ExtractionFolder::makeFolders(std::span<const std::string> parts)
{
    if (folder(parts, parts.size()) < 0)
        throw ZipError::ioError(
            L("폴더 생성 실패: %@", FilePath::display(pathOf(parts.first(failedAt_ + 1)))));
}

int ExtractionFolder::parentOf(std::span<const std::string> parts)
{
    // Only the folders are walked, since the last component is the file; parts must not be empty.
    const int parent = folder(parts, parts.size() - 1);
    if (parent < 0)
        throw FileError::writeFailed(pathOf(parts), errno);
    return parent;
}

AtomicFile ExtractionFolder::createFree(std::span<const std::string> parts)
{
    // Both this and replacement name the file through pathOf, which here is the archive path
    // unchanged, since no folder is ever moved.
    return entry(AtomicFile::besideFree(parentOf(parts), pathOf(parts)));
}

AtomicFile ExtractionFolder::replacement(std::span<const std::string> parts)
{
    return entry(AtomicFile::beside(parentOf(parts), pathOf(parts)));
}

Descriptor ExtractionFolder::openForReading(std::span<const std::string> parts)
{
    const int parent = folder(parts, parts.size() - 1);
    if (parent < 0)
        return {};
    return Descriptor(::openat(parent, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
}

AtomicFile ExtractionFolder::createTarget(const fs::path &target)
{
    // With a given root, the target is taken relative to its descriptor; otherwise it is opened by
    // its own path.
    return entry(given_ >= 0 ? AtomicFile::beside(given_, target) : AtomicFile::beside(target));
}

AtomicFile ExtractionFolder::replacementForTarget(const fs::path &target)
{
    // A replacement for the target is made exactly as a new target is.
    return createTarget(target);
}

fs::path ExtractionFolder::pathOf(std::span<const std::string> parts) const
{
    std::string path = root_.native();
    // Components are joined as given, with '/' after the root.
    for (const std::string &part : parts) {
        path += '/';
        path += part;
    }
    return path;
}
