#include "Core/AtomicFile.h"

#include "Core/FileError.h"
#include "Core/FreeName.h"
#include "Core/LongPath.h"
#include "Core/RenameNoReplace.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/random.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The bits a new file is made with (less the umask, which the kernel applies).
constexpr mode_t defaultMode = 0644;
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
std::string hiddenName()
{
    std::array<unsigned char, 10> random{};
    if (::getrandom(random.data(), random.size(), 0) != ssize_t(random.size()))
        return {};
    std::string name = ".quillfern-";
    for (const unsigned char b : random)
        name += "0123456789abcdefghijklmnopqrstuv"[b & 31];
    return name + ".tmp";
}

// The ways a kernel or file system says it has no O_TMPFILE (O_TMPFILE carries O_DIRECTORY, so a
// kernel without it opens the folder itself and refuses to write it).
bool refusesUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

constexpr std::uint64_t writebackStep = 8 << 20;

// The ways a file system says it has nothing to sync: nothing is lost by going on.
bool cannotSync(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EROFS;
}

std::atomic<std::uint64_t> folderSyncsMade{0};
thread_local FolderSyncs *batch = nullptr;
// A batch's limit on folders waiting at once.
constexpr std::size_t waitingFolders = 64;

int syncDescriptor(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        return cannotSync(errno) ? 0 : errno;
    }
    return 0;
}

int syncFolder(int folder)
{
    ++folderSyncsMade;
    return syncDescriptor(folder);
}

// Syncs the file system `fd` is on, the first time its device is met in `done`: 0, or the error of
// that one sync (none where the file system has nothing to sync).
int syncFileSystemOnce(std::map<dev_t, int> &done, int fd, dev_t device)
{
    const auto [at, first] = done.try_emplace(device, 0);
    if (first && ::syncfs(fd) != 0)
        at->second = cannotSync(errno) ? 0 : errno;
    return at->second;
}

// Writes the file's data to the disk and waits for it, without a journal commit.
int writeBack(int fd)
{
    constexpr unsigned all = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    while (::sync_file_range(fd, 0, 0, all) != 0) {
        if (errno == EINTR)
            continue;
        return cannotSync(errno) || errno == ESPIPE ? syncDescriptor(fd) : errno;
    }
    return 0;
}

// The process's umask, read without changing it (other threads create files meanwhile).
mode_t currentUmask()
{
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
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

AtomicFile::AtomicFile(Descriptor fd, Descriptor folder, std::string hidden, fs::path target)
    : fd_(std::move(fd)), folder_(std::move(folder)), hidden_(std::move(hidden)), target_(std::move(target))
{
}

AtomicFile::AtomicFile(AtomicFile &&other) noexcept
    : fd_(std::move(other.fd_)), folder_(std::move(other.folder_)), hidden_(std::move(other.hidden_)),
      target_(std::move(other.target_)), mode_(other.mode_), free_(other.free_), sync_(other.sync_),
      prepared_(other.prepared_), synced_(other.synced_), dataWaits_(other.dataWaits_),
      pending_(std::exchange(other.pending_, false)), size_(other.size_), handedToDisk_(other.handedToDisk_)
{
}

AtomicFile::~AtomicFile()
{
    discard();
}

AtomicFile AtomicFile::beside(const fs::path &target)
{
    return create(folderFor(target), target);
}

AtomicFile AtomicFile::beside(int folder, const fs::path &target)
{
    return create(duplicate(folder, target), target);
}

AtomicFile AtomicFile::besideFree(int folder, const fs::path &wanted)
{
    AtomicFile file = beside(folder, wanted);
    file.free_ = true;
    return file;
}

AtomicFile AtomicFile::create(Descriptor folder, const fs::path &target)
{
    Descriptor unnamed(::openat(folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, defaultMode));
    if (unnamed.valid())
        return {std::move(unnamed), std::move(folder), {}, target};
    if (!refusesUnnamedFiles(errno))
        throw FileError::writeFailed(target, errno);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hiddenName();
        if (name.empty())
            break;
        Descriptor fd(::openat(folder.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               defaultMode));
        if (fd.valid())
            return {std::move(fd), std::move(folder), std::move(name), target};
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

void AtomicFile::setPermissions(unsigned mode)
{
    mode_ = mode & 07777;
    // At once, so that the hidden file of the fallback is no more readable than the result.
    if (::fchmod(fd_.get(), mode_t(*mode_ | ownerAccess)) != 0)
        fail(errno);
}

void AtomicFile::copyPermissions(unsigned originalMode)
{
    setPermissions(originalMode & 0777 & ~unsigned(currentUmask()));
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
        return syncDescriptor(fd_.get());
    if (!FolderSyncs::current())
        return writeBack(fd_.get());
    // In a batch the record's data waits for the batch's one sync of the file system: starting it
    // for the disk here would cost a write to the device for each record.
    dataWaits_ = true;
    return 0;
}

bool AtomicFile::applyMode()
{
    return !mode_ || (*mode_ & ownerAccess) == ownerAccess || ::fchmod(fd_.get(), mode_t(*mode_)) == 0;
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
    std::map<dev_t, int> synced;
    for (AtomicFile *file : waiting) {
        struct stat st {};
        if (::fstat(file->fd_.get(), &st) == 0)
            file->synced_ = syncFileSystemOnce(synced, file->fd_.get(), st.st_dev) == 0;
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
    // The new entry itself reaches the disk with its folder, now or with the job's batch; data
    // left to a batch that cannot hold the folder is written back here.
    FolderSyncs *syncs = sync_ == Sync::none ? nullptr : FolderSyncs::current();
    const int dataError =
        syncs && !syncs->wait(folder_.get(), target_, dataWaits_) && dataWaits_ && fd_.valid()
            ? writeBack(fd_.get())
            : 0;
    if (fd_.valid() && !fd_.close() && errno != EINTR)
        throw FileError::writeFailed(target_, errno);
    if (dataError != 0)
        throw FileError::writeFailed(target_, dataError);
    if (sync_ == Sync::none || syncs)
        return;
    Descriptor folder(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) {
        if (const int error = syncFolder(folder.get()))
            throw FileError::writeFailed(target_, error);
    }
}

void AtomicFile::commit(std::string_view name)
{
    if (!commitUnlessTaken(name))
        throw FileError::writeFailed(folderOf(target_) / nameFor(name), EEXIST); // still pending
}

bool AtomicFile::commitUnlessTaken(std::string_view name)
{
    if (free_) {
        commitFree(name);
        return true;
    }
    if (!pending_)
        throw FileError::writeFailed(target_, EINVAL);
    const std::string wanted = nameFor(name);
    prepareForName();
    if (const int error = giveName(wanted)) {
        if (error == EEXIST)
            return false;
        target_ = folderOf(target_) / wanted;
        fail(error);
    }
    named(wanted);
    return true;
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

FolderSyncs::FolderSyncs() : outer_(std::exchange(batch, this)) {}

FolderSyncs::~FolderSyncs()
{
    batch = outer_;
    syncWaiting();
}

FolderSyncs *FolderSyncs::current()
{
    return batch;
}

std::uint64_t FolderSyncs::made()
{
    return folderSyncsMade;
}

bool FolderSyncs::wait(int folder, const fs::path &committed, bool dataToo)
{
    struct stat st {};
    if (::fstat(folder, &st) == 0) {
        for (Waiting &waiting : waiting_) {
            if (waiting.device == st.st_dev && waiting.inode == st.st_ino) {
                waiting.last = committed;
                waiting.dataToo = waiting.dataToo || dataToo;
                return true;
            }
        }
    }
    if (waiting_.size() >= waitingFolders)
        finish();
    Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable.valid())
        return false;
    waiting_.push_back({std::move(readable), st.st_dev, st.st_ino, committed, dataToo});
    return true;
}

std::optional<FileError> FolderSyncs::syncWaiting()
{
    std::optional<FileError> failed;
    const auto fail = [&](const Waiting &waiting, int error) {
        if (error != 0 && !failed)
            failed = FileError::writeFailed(waiting.last, error);
    };
    const std::vector<Waiting> waiting = std::exchange(waiting_, {});
    // Files whose data only started for the disk: one sync of each file system they are on.
    std::map<dev_t, int> synced;
    for (const Waiting &w : waiting) {
        if (w.dataToo)
            fail(w, syncFileSystemOnce(synced, w.folder.get(), w.device));
    }
    for (const Waiting &w : waiting)
        fail(w, syncFolder(w.folder.get()));
    return failed;
}

void FolderSyncs::finish()
{
    if (std::optional<FileError> failed = syncWaiting())
        throw *failed;
}

void replaceWholeFile(const fs::path &target, std::string_view bytes, unsigned mode)
{
    AtomicFile file = AtomicFile::beside(linkedFile(target));
    file.setPermissions(mode);
    file.write(bytes);
    file.commitReplacing();
}
