#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

// A folder held open by its descriptor. Its entries are listed, looked at, opened and renamed
// relative to it, so that a walk never hands the kernel a whole path again and goes as deep as the
// tree does, past PATH_MAX (FolderTrail walks below one).
class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder &&other) noexcept;
    Folder &operator=(Folder &&other) noexcept;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    // The folder at a path of any length (a link to a folder is followed). With `listable` false it
    // is opened with O_PATH: enough to look at and rename its entries, also where it may be searched
    // but not read.
    static Folder open(const std::filesystem::path &path, bool listable = true);
    // The folder open as `descriptor` (which the caller keeps), opened anew.
    static Folder at(int descriptor, bool listable = true);
    // The entry `name` of this folder, when it is a folder; a link is followed only when asked.
    Folder child(const std::string &name, bool followLinks = false) const;
    // No folder, for the reason `error`.
    static Folder unopened(int error) { return {-1, error, true}; }

    bool isOpen() const { return fd_ >= 0; }
    bool isListable() const { return listable_; }
    int descriptor() const { return fd_; }
    // The errno value of the open that failed.
    int error() const { return error_; }
    // lstat of the entry `name` (links not followed): 0, or the errno value.
    int lstat(const char *name, struct stat &st) const;

private:
    Folder(int fd, int error, bool listable) : fd_(fd), error_(error), listable_(listable) {}
    int flags() const;

    int fd_ = -1;
    int error_ = EBADF;
    bool listable_ = true;
};
