/*
 * Wraps fsync, sync_file_range and syncfs so each returns 0 or an errno value, retrying on EINTR
 * and taking a file system that cannot sync as success; FileSystems keeps each device's syncfs
 * result.
 */
#include "Core/Files/DiskSync.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace DiskSync {

namespace {

bool cannotSync(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EROFS;
}

} // namespace

int descriptor(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        return cannotSync(errno) ? 0 : errno;
    }
    return 0;
}

int writeBack(int fd)
{
    constexpr unsigned all = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    while (::sync_file_range(fd, 0, 0, all) != 0) {
        if (errno == EINTR)
            continue;
        // Pipes (ESPIPE), or files whose file system cannot sync them this way, fall back to a
        // full fsync.
        return cannotSync(errno) || errno == ESPIPE ? descriptor(fd) : errno;
    }
    return 0;
}

int FileSystems::syncOnce(int fd, dev_t device)
{
    // The first call for a device stores 0 and syncs; later calls return what was stored.
    const auto [at, first] = done_.try_emplace(device, 0);
    if (first && ::syncfs(fd) != 0)
        at->second = cannotSync(errno) ? 0 : errno;
    return at->second;
}

} // namespace DiskSync
