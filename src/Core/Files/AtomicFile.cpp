#include "Core/Files/AtomicFile.h"

#include "Core/Files/Changes.h"
#include "Core/Files/DiskSync.h"
#include "Core/Files/FileError.h"
#include "Core/Files/FreeName.h"
#include "Core/Files/LongPath.h"
#include "Core/Files/RenameNoReplace.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The bits the owner keeps while writing, whatever the file gets at the commit: FFmpeg opens the
// file a second time to write and read it.
constexpr unsigned ownerAccess = S_IRUSR | S_IWUSR;

fs::path folderOf(const fs::path &path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The folder that holds `target`, opened for the file's life.
Descriptor folderFor(const fs::path &target)
{
    Descriptor folder(LongPath::open(folderOf(target), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        throw FileError::writeFailed(target, errno);
    return folder;
}

// A descriptor of the caller's folder that the file keeps for its commit.
Descriptor duplicate(int folder, const fs::path &target)
{
    Descriptor copy(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!copy.valid())
        throw FileError::writeFailed(target, errno);
    return copy;
}

// ".quillfern-<10 random letters>.tmp": hidden, and never the name of anything the user made.
constexpr std::string_view hiddenPrefix = ".quillfern-";
constexpr std::string_view hiddenSuffix = ".tmp";
constexpr std::string_view hiddenLetters = "0123456789abcdefghijklmnopqrstuv";
constexpr std::size_t hiddenRandom = 10;

std::string hiddenName()
{
    std::array<unsigned char, hiddenRandom> random{};
    if (::getrandom(random.data(), random.size(), 0) != ssize_t(random.size()))
        return {};
    std::string name(hiddenPrefix);
    for (const unsigned char b : random)
        name += hiddenLetters[b & 31];
    return name.append(hiddenSuffix);
}

// The ways a kernel or file system says it has no O_TMPFILE (O_TMPFILE carries O_DIRECTORY, so a
// kernel without it opens the folder itself and refuses to write it).
bool refusesUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

constexpr std::uint64_t writebackStep = 8 << 20;

// The ways a file system says it keeps no permission bits of its own (FAT through FUSE, MTP, some
// network mounts): the file keeps what it was made with, as cp leaves it.
bool keepsNoPermissions(int error)
{
    return error == ENOSYS || error == EPERM || error == EOPNOTSUPP;
}

// fchmod, where the file system keeps permission bits: false with errno set when it fails otherwise.
bool changeMode(int fd, unsigned mode)
{
    return ::fchmod(fd, mode_t(mode)) == 0 || keepsNoPermissions(errno);
}

// The file a chain of symbolic links at `path` ends at (the path itself when it is none); a
// dangling last link names where the file is to be made.
fs::path linkedFile(fs::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (LongPath::lstat(path, st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            throw FileError::writeFailed(path, errno);
        link.resize(std::size_t(n));
        path = fs::path(link).is_absolute() ? fs::path(link) : folderOf(path) / link;
    }
    throw FileError::writeFailed(path, ELOOP);
}

} // namespace

bool isWorkingFileName(std::string_view name)
{
    if (name.size() != hiddenPrefix.size() + hiddenRandom + hiddenSuffix.size() ||
        !name.starts_with(hiddenPrefix) || !name.ends_with(hiddenSuffix))
        return false;
    const std::string_view random = name.substr(hiddenPrefix.size(), hiddenRandom);
    return random.find_first_not_of(hiddenLetters) == std::string_view::npos;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes = bytes.subspan(std::size_t(n));
    }
    return true;
}

AtomicFile::AtomicFile(Changes &changes, Descriptor fd, Descriptor folder, std::string hidden,
                       fs::path target)
    : changes_(&changes), fd_(std::move(fd)), folder_(std::move(folder)), hidden_(std::move(hidden)),
      target_(std::move(target))
{
}

AtomicFile::AtomicFile(AtomicFile &&other) noexcept
    : changes_(other.changes_), fd_(std::move(other.fd_)), folder_(std::move(other.folder_)),
      hidden_(std::move(other.hidden_)), target_(std::move(other.target_)), mode_(other.mode_),
      free_(other.free_), sync_(other.sync_), prepared_(other.prepared_), synced_(other.synced_),
      dataWaits_(other.dataWaits_), pending_(std::exchange(other.pending_, false)), size_(other.size_),
      handedToDisk_(other.handedToDisk_)
{
}

AtomicFile::~AtomicFile()
{
    discard();
}

AtomicFile AtomicFile::beside(Changes &changes, const fs::path &target, FileMode mode)
{
    return create(changes, folderFor(target), target, mode);
}

AtomicFile AtomicFile::beside(Changes &changes, int folder, const fs::path &target, FileMode mode)
{
    return create(changes, duplicate(folder, target), target, mode);
}

AtomicFile AtomicFile::besideFree(Changes &changes, int folder, const fs::path &wanted)
{
    AtomicFile file = beside(changes, folder, wanted);
    file.free_ = true;
    return file;
}

AtomicFile AtomicFile::create(Changes &changes, Descriptor folder, const fs::path &target, FileMode mode)
{
    // The owner keeps read and write while the file is made; bits that withhold them come at the
    // commit, and bits the umask would take away from exact ones right after the creation.
    const auto created = mode_t((mode.bits & 0777) | ownerAccess);
    const auto made = [&](Descriptor fd, std::string hidden) {
        AtomicFile file(changes, std::move(fd), std::move(folder), std::move(hidden), target);
        if (mode.exact && !changeMode(file.fd_.get(), mode.bits | ownerAccess))
            file.fail(errno);
        if (mode.exact || (mode.bits & ownerAccess) != ownerAccess)
            file.mode_ = mode.bits;
        return file;
    };
    Descriptor unnamed(::openat(folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, created));
    if (unnamed.valid())
        return made(std::move(unnamed), {});
    if (!refusesUnnamedFiles(errno))
        throw FileError::writeFailed(target, errno);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hiddenName();
        if (name.empty())
            break;
        Descriptor fd(::openat(folder.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               created));
        if (fd.valid())
            return made(std::move(fd), std::move(name));
        if (errno != EEXIST)
            throw FileError::writeFailed(target, errno);
    }
    throw FileError::writeFailed(target, EEXIST);
}

void AtomicFile::fail(int error)
{
    discard();
    throw FileError::writeFailed(target_, error);
}

void AtomicFile::write(std::span<const std::uint8_t> bytes)
{
    if (!writeAll(fd_.get(), bytes))
        fail(errno);
    size_ += bytes.size();
    // The disk starts on a large file while the rest is being made, so that the sync before its
    // name finds little left to do. A file system without the call just waits for that sync.
    if (sync_ == Sync::full && size_ - handedToDisk_ >= writebackStep) {
        ::sync_file_range(fd_.get(), off_t(handedToDisk_), off_t(size_ - handedToDisk_),
                          SYNC_FILE_RANGE_WRITE);
        handedToDisk_ = size_;
    }
}

void AtomicFile::write(std::string_view bytes)
{
    write({reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()});
}

void AtomicFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_.get(), bytes.data(), bytes.size(), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(n < 0 ? errno : ENOSPC);
        bytes = bytes.subspan(std::size_t(n));
        offset += std::uint64_t(n);
    }
}

void AtomicFile::truncate(std::uint64_t size)
{
    if (::ftruncate(fd_.get(), off_t(size)) != 0 || ::lseek(fd_.get(), off_t(size), SEEK_SET) < 0)
        fail(errno);
    size_ = size;
}

std::string AtomicFile::nameFor(std::string_view name)
{
    if (name.empty())
        return target_.filename().native();
    if (name.find('/') != std::string_view::npos || name == "." || name == "..")
        throw FileError::writeFailed(target_, EINVAL);
    return std::string(name);
}

void AtomicFile::prepareForName()
{
    if (prepared_)
        return;
    if (!synced_ && !applyMode())
        fail(errno);
    if (const int error = syncData(); error != 0)
        fail(error);
    // The hidden file is closed before its move: a failed close can mean the data never reached
    // the disk (NFS, a full disk), and NFS is where the hidden file is used.
    if (!hidden_.empty() && fd_.valid() && !fd_.close() && errno != EINTR)
        fail(errno);
    prepared_ = true;
}

int AtomicFile::syncData()
{
    if (synced_ || sync_ == Sync::none)
        return 0;
    if (sync_ == Sync::full)
        return DiskSync::descriptor(fd_.get());
    if (!changes_->leavesDataToTheEnd())
        return DiskSync::writeBack(fd_.get());
    // In a bulk job the record's data only starts for the disk here (so a journaling file system
    // writes it before the name); the Changes' one sync of the file system waits for it.
    ::sync_file_range(fd_.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    dataWaits_ = true;
    return 0;
}

bool AtomicFile::applyMode()
{
    return !mode_ || (*mode_ & ownerAccess) == ownerAccess || changeMode(fd_.get(), *mode_);
}

void AtomicFile::syncTogether(std::span<AtomicFile *const> files)
{
    // The permission bits are part of what reaches the disk before the name.
    std::vector<AtomicFile *> waiting;
    for (AtomicFile *file : files) {
        if (file->sync_ != Sync::none && !file->prepared_ && !file->synced_ && file->fd_.valid() &&
            file->applyMode())
            waiting.push_back(file);
    }
    if (waiting.size() < 2)
        return;
    // Each file system is synced once: its sync writes every file's data at once.
    DiskSync::FileSystems fileSystems;
    for (AtomicFile *file : waiting) {
        struct stat st {};
        if (::fstat(file->fd_.get(), &st) == 0)
            file->synced_ = fileSystems.syncOnce(file->fd_.get(), st.st_dev) == 0;
    }
}

int AtomicFile::giveName(const std::string &name)
{
    if (!hidden_.empty())
        return renameNoReplaceAt(folder_.get(), hidden_.c_str(), name.c_str());
    // The descriptor's /proc link reaches the unnamed file without privileges; where /proc is not
    // mounted, AT_EMPTY_PATH does (it may need CAP_DAC_READ_SEARCH).
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    return ::linkat(fd_.get(), "", folder_.get(), name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

void AtomicFile::named(const std::string &name)
{
    pending_ = false;
    hidden_.clear();
    target_ = folderOf(target_) / name;
    if (sync_ == Sync::none) {
        fd_.reset();
        return;
    }
    // The new entry reaches the disk with its folder, which the Changes syncs; data left to it
    // that it cannot hold the folder for is written back here. Nothing fails the commit any more:
    // a failure now fails the file through the Changes.
    const bool held = changes_->named(folder_.get(), target_, dataWaits_);
    const int error = !held && dataWaits_ && fd_.valid() ? DiskSync::writeBack(fd_.get()) : 0;
    if (error != 0)
        changes_->fail(target_, error);
    fd_.reset();
}

void AtomicFile::commit(std::string_view name)
{
    if (free_) {
        commitFree(name);
        return;
    }
    if (!pending_)
        throw FileError::writeFailed(target_, EINVAL);
    const std::string wanted = nameFor(name);
    prepareForName();
    if (const int error = giveName(wanted)) {
        if (error == EEXIST)
            throw FileError::writeFailed(folderOf(target_) / wanted, EEXIST); // still pending
        target_ = folderOf(target_) / wanted;
        fail(error);
    }
    named(wanted);
}

fs::path AtomicFile::commitFree(std::string_view name)
{
    if (!pending_)
        throw FileError::writeFailed(target_, EINVAL);
    const fs::path wanted = folderOf(target_) / nameFor(name);
    prepareForName();
    // Another program may take the free name between the look and the link: look again. In a
    // folder of the caller's own only its own names stand; elsewhere every spelling counts.
    FreeNames names;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = free_ ? freeName(folder_.get(), wanted) : names.find(folder_.get(), wanted);
        if (!candidate)
            break;
        const std::string chosen = candidate->filename().native();
        const int error = giveName(chosen);
        if (error == 0) {
            named(chosen);
            return target_;
        }
        if (error != EEXIST) {
            target_ = *candidate;
            fail(error);
        }
    }
    target_ = wanted;
    fail(EEXIST);
}

void AtomicFile::commitReplacing(std::string_view name)
{
    if (!pending_)
        throw FileError::writeFailed(target_, EINVAL);
    const std::string wanted = nameFor(name);
    prepareForName();
    // A name cannot be linked over another: the whole file gets a hidden name first, which one
    // rename then puts in place.
    for (int attempt = 0; hidden_.empty() && attempt < 100; ++attempt) {
        std::string hidden = hiddenName();
        const int error = hidden.empty() ? EEXIST : giveName(hidden);
        if (error == 0)
            hidden_ = std::move(hidden);
        else if (error != EEXIST)
            fail(error);
    }
    if (hidden_.empty())
        fail(EEXIST);
    if (::renameat(folder_.get(), hidden_.c_str(), folder_.get(), wanted.c_str()) != 0) {
        target_ = folderOf(target_) / wanted;
        fail(errno);
    }
    named(wanted);
}

void AtomicFile::discard() noexcept
{
    fd_.reset();
    if (pending_ && !hidden_.empty() && folder_.valid())
        ::unlinkat(folder_.get(), hidden_.c_str(), 0);
    pending_ = false;
}

void replaceWholeFile(const fs::path &target, std::string_view bytes, unsigned mode)
{
    const fs::path file = linkedFile(target);
    struct stat st {};
    if (LongPath::stat(file, st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode;
    Changes changes;
    AtomicFile replacement = AtomicFile::beside(changes, file, FileMode::exactly(mode));
    replacement.write(bytes);
    replacement.commitReplacing();
    changes.finishOrThrow();
}
