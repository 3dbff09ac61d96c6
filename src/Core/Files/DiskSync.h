#pragma once

#include <map>
#include <sys/types.h>

// The calls that bring data to the disk, each answering 0 or the errno value; a file system that
// has nothing to sync (EINVAL, ENOSYS, EOPNOTSUPP, EROFS) answers 0.
namespace DiskSync {

// fsync of a file or of a folder (open for reading).
int descriptor(int fd);
// Writes the file's data to the disk and waits for it, without a journal commit.
int writeBack(int fd);

// Syncs each file system once, however many files on it ask.
class FileSystems {
public:
    // Syncs the file system `fd` (on `device`) is on the first time its device is met; later
    // calls for it answer what that one sync did.
    int syncOnce(int fd, dev_t device);

private:
    std::map<dev_t, int> done_;
};

} // namespace DiskSync
