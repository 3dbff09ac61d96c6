/*
 * Owns one folder descriptor, opened by path, from another descriptor, or as a named child, either
 * readable or with O_PATH. A failed open records its errno value in place of a descriptor.
 */
#include "Core/Files/Folder.h"

#include "Core/Files/LongPath.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

Folder::~Folder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The moved-from folder loses its descriptor but keeps its error and listable flag.
Folder::Folder(Folder &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), listable_(other.listable_)
{
}

Folder &Folder::operator=(Folder &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        listable_ = other.listable_;
    }
    return *this;
}

int Folder::flags() const
{
    // Folders that need no listing use O_PATH, which also opens folders that can be searched but
    // not read.
    return (listable_ ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC;
}

Folder Folder::open(const std::filesystem::path &path, bool listable)
{
    Folder folder(-1, 0, listable);
    folder.fd_ = LongPath::open(path, folder.flags());
    folder.error_ = folder.fd_ < 0 ? errno : 0;
    return folder;
}

Folder Folder::at(int descriptor, bool listable)
{
    Folder folder(-1, 0, listable);
    folder.fd_ = ::openat(descriptor, ".", folder.flags());
    folder.error_ = folder.fd_ < 0 ? errno : 0;
    return folder;
}

Folder Folder::child(const std::string &name, bool followLinks) const
{
    // A child inherits its parent's listable mode; a parent that is not open gives EBADF without
    // any call.
    Folder folder(-1, 0, listable_);
    if (fd_ < 0) {
        folder.error_ = EBADF;
        return folder;
    }
    // With O_DIRECTORY and O_NOFOLLOW, a link as the name is refused rather than opened.
    folder.fd_ = ::openat(fd_, name.c_str(), flags() | (followLinks ? 0 : O_NOFOLLOW));
    folder.error_ = folder.fd_ < 0 ? errno : 0;
    return folder;
}

int Folder::lstat(const char *name, struct stat &st) const
{
    if (fd_ < 0)
        return EBADF;
    // Links are not followed, so a link's own status is reported.
    return ::fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}
