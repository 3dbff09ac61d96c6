#include "Core/Files/AtomicFile.h"

#include "Core/Files/Changes.h"
#include "Core/Files/DiskSync.h"
#include "Core/Files/FileError.h"
#include "Core/Files/FreeName.h"
#include "Core/Files/LongPath.h"
#include "Core/Files/RenameNoReplace.h"
#include "Core/Text.h"

#include <algorithm>
#include <array>
#include <atomic>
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

// Whether an unnamed file is linked by its descriptor (AT_EMPTY_PATH) until that is refused.
std::atomic<bool> linksDescriptors{true};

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

// Whether a name stands in a folder under no other spelling (ASCII, or bytes that are not UTF-8):
// the free-name rule then looks for it alone.
bool hasOneSpelling(std::string_view name)
{
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; }) ||
           !Text::isValidUtf8(name);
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

namespace {

std::shared_ptr<const SharedFolder> owned(Descriptor folder)
{
    if (!folder.valid())
        return nullptr;
    return std::make_shared<const SharedFolder>(SharedFolder{std::move(folder), std::nullopt});
}

} // namespace

AtomicFile::AtomicFile(Changes &changes, int folder, fs::path target, FileMode mode)
    : AtomicFile(
          changes,
          [&] {
              auto shared = changes.share(folder);
              return shared ? shared : SharedFolder::of(folder);
          }(),
          std::move(target), mode)
{
}

AtomicFile::AtomicFile(Changes &changes, Descriptor folder, fs::path target, FileMode mode)
    : AtomicFile(changes, owned(std::move(folder)), std::move(target), mode)
{
}

AtomicFile::AtomicFile(Changes &changes, std::shared_ptr<const SharedFolder> folder, fs::path target,
                       FileMode mode)
    : changes_(changes.syncs() ? &changes : nullptr), folder_(std::move(folder)), target_(std::move(target)),
      synced_(!changes.syncs())
{
    if (!folder_)
        throw FileError::writeFailed(target_, errno);
    const int folderFd = folder_->descriptor.get();
    // The owner keeps read and write while the file is made; bits that withhold them come at the
    // commit, and bits the umask would take away from exact ones right after the creation.
    const auto created = mode_t((mode.bits & 0777) | ownerAccess);
    fd_ = Descriptor(::openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, created));
    if (!fd_.valid() && !refusesUnnamedFiles(errno))
        throw FileError::writeFailed(target_, errno);
    for (int attempt = 0; !fd_.valid() && attempt < 100; ++attempt) {
        std::string name = hiddenName();
        if (name.empty())
            break;
        fd_ = Descriptor(
            ::openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, created));
        if (fd_.valid())
            hidden_ = std::move(name);
        else if (errno != EEXIST)
            throw FileError::writeFailed(target_, errno);
    }
    if (!fd_.valid())
        throw FileError::writeFailed(target_, EEXIST);
    if (mode.exact && !changeMode(fd_.get(), mode.bits | ownerAccess))
        fail(errno);
    if (mode.exact || (mode.bits & ownerAccess) != ownerAccess)
        mode_ = mode.bits;
}

AtomicFile::AtomicFile(AtomicFile &&other) noexcept
    : changes_(other.changes_), folder_(std::move(other.folder_)), fd_(std::move(other.fd_)),
      folderId_(std::move(other.folderId_)), hidden_(std::move(other.hidden_)),
      target_(std::move(other.target_)), mode_(other.mode_), synced_(other.synced_), light_(other.light_),
      dataWaits_(other.dataWaits_), prepared_(other.prepared_),
      pending_(std::exchange(other.pending_, false)), size_(other.size_), handedToDisk_(other.handedToDisk_)
{
}

AtomicFile::~AtomicFile()
{
    discard();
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
    if (!synced_ && !light_ && size_ - handedToDisk_ >= writebackStep) {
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
    if (!applyMode())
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
    if (synced_)
        return 0;
    if (!light_)
        return DiskSync::descriptor(fd_.get());
    if (!changes_->leavesDataToTheEnd())
        return DiskSync::writeBack(fd_.get());
    // In a bulk job the record's data waits for the job's one sync of the file system: starting it
    // for the disk here would cost a write to the device for each record.
    dataWaits_ = true;
    return 0;
}

bool AtomicFile::applyMode()
{
    if (!mode_ || (*mode_ & ownerAccess) == ownerAccess)
        return true;
    if (!changeMode(fd_.get(), *mode_))
        return false;
    mode_.reset();
    return true;
}

void AtomicFile::syncTogether(std::span<AtomicFile *const> files)
{
    // The permission bits are part of what reaches the disk before the name.
    std::vector<AtomicFile *> waiting;
    for (AtomicFile *file : files) {
        if (!file->prepared_ && !file->synced_ && file->fd_.valid() && file->applyMode())
            waiting.push_back(file);
    }
    if (waiting.size() < 2)
        return;
    // Each file system is synced once: its sync writes every file's data at once. A file's file
    // system is its folder's, which its commit looks up too.
    DiskSync::FileSystems fileSystems;
    for (AtomicFile *file : waiting)
        file->synced_ = fileSystems.syncOnce(file->fd_.get(), file->folderId().first) == 0;
}

int AtomicFile::giveName(const std::string &name)
{
    if (!hidden_.empty())
        return renameNoReplaceAt(folder(), hidden_.c_str(), name.c_str());
    // The descriptor itself is linked without a walk through /proc, where the process may
    // (CAP_DAC_READ_SEARCH; else ENOENT, and the /proc link is used from then on). The /proc link
    // reaches the unnamed file without privileges.
    const bool direct = linksDescriptors.load(std::memory_order_relaxed);
    if (direct) {
        if (::linkat(fd_.get(), "", folder(), name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT)
            return errno;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    if (::linkat(AT_FDCWD, self.c_str(), folder(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        if (direct)
            linksDescriptors.store(false, std::memory_order_relaxed);
        return 0;
    }
    if (errno != ENOENT || direct)
        return errno;
    // Where /proc is not mounted.
    return ::linkat(fd_.get(), "", folder(), name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

void AtomicFile::named(const std::string &name)
{
    pending_ = false;
    hidden_.clear();
    target_ = folderOf(target_) / name;
    // The new entry reaches the disk with its folder, which the Changes syncs; data left to it
    // that it cannot hold the folder for is written back here. Nothing fails the commit any more:
    // a failure now fails the file through the Changes.
    if (changes_ != nullptr) {
        const bool held = changes_->named(folder(), folderId(), target_, dataWaits_);
        if (const int error = !held && dataWaits_ && fd_.valid() ? DiskSync::writeBack(fd_.get()) : 0)
            changes_->fail(target_, error);
    }
    fd_.reset();
}

std::pair<dev_t, ino_t> AtomicFile::folderId()
{
    if (!folderId_ && folder_->id)
        folderId_ = folder_->id;
    if (!folderId_) {
        struct stat st {};
        folderId_ = ::fstat(folder(), &st) == 0 ? std::pair(st.st_dev, st.st_ino) : std::pair<dev_t, ino_t>{};
    }
    return *folderId_;
}

bool AtomicFile::commitUnlessTaken(std::string_view name)
{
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

fs::path AtomicFile::commit(Naming naming, std::string_view name)
{
    if (!pending_)
        throw FileError::writeFailed(target_, EINVAL);
    std::string wanted = nameFor(name);
    prepareForName();
    switch (naming) {
    case Naming::exact:
        if (!commitUnlessTaken(wanted))
            throw FileError::writeFailed(folderOf(target_) / wanted, EEXIST); // still unnamed
        return target_;
    case Naming::free:
    case Naming::freeInOwnFolder:
        wanted = takeFreeName(wanted, naming == Naming::freeInOwnFolder);
        break;
    case Naming::replacing:
        takeReplacing(wanted);
        break;
    }
    named(wanted);
    return target_;
}

std::string AtomicFile::takeFreeName(const std::string &wanted, bool ownFolder)
{
    const fs::path path = folderOf(target_) / wanted;
    // In a folder of the job's own a name that has no other spelling is free unless the link
    // finds it taken: no look first.
    if (ownFolder && hasOneSpelling(wanted)) {
        if (const int error = giveName(wanted); error == 0)
            return wanted;
        else if (error != EEXIST) {
            target_ = path;
            fail(error);
        }
    }
    // Another program may take the free name between the look and the link: look again. In a
    // folder of the job's own only its own names stand; elsewhere every spelling counts.
    FreeNames names;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = ownFolder ? freeName(folder(), path) : names.find(folder(), path);
        if (!candidate)
            break;
        std::string chosen = candidate->filename().native();
        const int error = giveName(chosen);
        if (error == 0)
            return chosen;
        if (error != EEXIST) {
            target_ = *candidate;
            fail(error);
        }
    }
    target_ = path;
    fail(EEXIST);
}

void AtomicFile::takeReplacing(const std::string &wanted)
{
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
    if (::renameat(folder(), hidden_.c_str(), folder(), wanted.c_str()) != 0) {
        target_ = folderOf(target_) / wanted;
        fail(errno);
    }
}

void AtomicFile::discard() noexcept
{
    fd_.reset();
    if (pending_ && !hidden_.empty() && folder_)
        ::unlinkat(folder(), hidden_.c_str(), 0);
    pending_ = false;
}

void replaceWholeFile(const fs::path &target, std::string_view bytes, unsigned mode)
{
    const fs::path file = linkedFile(target);
    struct stat st {};
    if (LongPath::stat(file, st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode;
    const Descriptor folder(LongPath::open(folderOf(file), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        throw FileError::writeFailed(file, errno);
    Changes changes;
    AtomicFile replacement(changes, folder.get(), file, FileMode::exactly(mode));
    replacement.write(bytes);
    replacement.commit(AtomicFile::Naming::replacing);
    changes.finishOrThrow();
}
