#include "Features/ZipKorean/ResultFolder.h"

#include "Archive/ZipError.h"
#include "Core/Files/FolderTrail.h"
#include "Core/Files/FreeName.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

ZipError notCreated(const fs::path &path, int error)
{
    return ZipError::ioError(FileError::folderNotCreated(path, error));
}

bool sameItem(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names inside the folder open at `folder`, each with whether it is a folder (not a link).
std::vector<std::pair<std::string, bool>> entriesOf(int folder)
{
    std::vector<std::pair<std::string, bool>> entries;
    DIR *dir = ::fdopendir(::openat(folder, ".", folderFlags));
    if (dir == nullptr)
        return entries;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            isFolder = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.emplace_back(name, isFolder);
    }
    ::closedir(dir);
    return entries;
}

// The subfolders of the folder open at `folder`, once everything else in it is removed (a link
// is removed, never followed).
std::vector<std::string> clearFiles(int folder)
{
    std::vector<std::string> folders;
    for (auto &[name, isFolder] : entriesOf(folder)) {
        if (isFolder)
            folders.push_back(std::move(name));
        else
            ::unlinkat(folder, name.c_str(), 0);
    }
    return folders;
}

// Removes everything inside the folder open at `root`, depth first, holding a bounded number of
// descriptors whatever the depth.
void removeContents(int root)
{
    FolderTrail trail(Folder::at(root));
    // The subfolders still to remove in each folder of the trail.
    std::vector<std::vector<std::string>> left{clearFiles(root)};
    while (!left.empty()) {
        if (left.back().empty()) {
            left.pop_back();
            if (left.empty())
                break;
            const std::string emptied = trail.name(trail.depth() - 1);
            trail.truncate(trail.depth() - 1);
            const Folder *parent = trail.current();
            if (parent == nullptr)
                return; // what is left stays; the folder's own removal then fails as well
            ::unlinkat(parent->descriptor(), emptied.c_str(), AT_REMOVEDIR);
            continue;
        }
        const std::string name = std::move(left.back().back());
        left.back().pop_back();
        if (!trail.enter(name))
            continue;
        // A folder the archive made read-only is still emptied.
        const int inner = trail.current()->descriptor();
        ::fchmod(inner, 0700);
        left.push_back(clearFiles(inner));
    }
}

// Whether the folder open at `fd` can be the one just made in the folder open at `parent`: empty,
// and this user's own, or owned like its parent where the file system gives every item one owner
// (a FAT drive mounted for another user), whose owner could replace it anyway.
bool isFreshFolder(int fd, int parent)
{
    struct stat st {};
    struct stat above {};
    if (::fstat(fd, &st) != 0 || ::fstat(parent, &above) != 0)
        return false;
    return (st.st_uid == ::geteuid() || st.st_uid == above.st_uid) && entriesOf(fd).empty();
}

// Names made and then found taken over before giving up.
constexpr int raceTries = 16;

} // namespace

std::optional<ResultFolder> ResultFolder::create(const fs::path &wanted, const Hook &hook)
{
    Descriptor parent(::open(wanted.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid())
        throw notCreated(wanted, errno);
    // The failure names the last folder tried: the one the user would look for.
    fs::path tried = wanted;
    for (int tries = 0; tries < raceTries; ++tries) {
        const auto made = freeName(wanted, [&](const fs::path &candidate) {
            if (hook)
                hook(candidate, Step::making);
            if (::mkdirat(parent.get(), candidate.filename().c_str(), 0755) == 0)
                return false;
            if (errno != EEXIST)
                throw notCreated(candidate, errno);
            return true;
        });
        if (!made)
            return std::nullopt;
        tried = *made;
        if (hook)
            hook(*made, Step::opening);
        const std::string name = made->filename().native();
        // A link put in its place since then is refused, never followed.
        Descriptor folder(::openat(parent.get(), name.c_str(), folderFlags));
        if (folder.valid() && isFreshFolder(folder.get(), parent.get()))
            return ResultFolder(std::move(parent), std::move(folder), *made);
        // A folder just made is this user's and opens; one that refuses (EACCES) is another's.
        if (const int error = folder.valid() ? 0 : errno;
            error != 0 && error != ENOTDIR && error != ELOOP && error != ENOENT && error != EACCES) {
            ::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR); // only an empty folder goes
            throw notCreated(*made, error);
        }
        // Something else stands there now: it is left to whoever put it, and the next name taken.
    }
    // Every name made was taken over at once.
    throw notCreated(tried, EEXIST);
}

ResultFolder::ResultFolder(Descriptor parent, Descriptor folder, fs::path path)
    : parent_(std::move(parent)), folder_(std::move(folder)), path_(std::move(path))
{
}

ResultFolder::ResultFolder(ResultFolder &&other) noexcept
    : parent_(std::move(other.parent_)), folder_(std::move(other.folder_)), path_(std::move(other.path_)),
      kept_(std::exchange(other.kept_, true))
{
}

ResultFolder::~ResultFolder()
{
    if (!kept_)
        remove();
}

void ResultFolder::remove() noexcept
{
    if (!folder_.valid())
        return;
    try {
        removeContents(folder_.get());
    } catch (const std::bad_alloc &) {
        // What could not be listed stays; the folder's own removal below then fails as well.
    }
    // The name goes only while it still names this folder.
    struct stat mine {};
    struct stat there {};
    const std::string name = path_.filename().native();
    if (::fstat(folder_.get(), &mine) == 0 &&
        ::fstatat(parent_.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && sameItem(mine, there))
        ::unlinkat(parent_.get(), name.c_str(), AT_REMOVEDIR);
    folder_.reset();
}
