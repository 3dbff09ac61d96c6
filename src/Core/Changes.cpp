/*
 * Gathers the folders files were named in, so each folder is synced once for a batch instead of
 * once per file. named() files a path under its folder, matched by device and inode. syncWaiting()
 * syncs the file system of each folder flagged dataToo, then every folder, and records a failure
 * for each file of a folder whose sync failed. finish() returns and clears those failures; the
 * destructor syncs what still waits and never reports.
 */
#include "Core/Changes.h"

#include "Core/DiskSync.h"

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::atomic<std::uint64_t> folderSyncs{0};
std::atomic<Changes::FolderSync> installedSync{nullptr};
// Folders waiting at once, each holding a descriptor.
constexpr std::size_t waitingFolders = 64;

int syncFolder(int folder)
{
    ++folderSyncs;
    // Read once per sync, so a later installFolderSync only changes later syncs; with none
    // installed the folder goes to DiskSync::descriptor.
    const Changes::FolderSync sync = installedSync;
    return sync ? sync(folder) : DiskSync::descriptor(folder);
}

} // namespace

Changes::~Changes()
{
    syncWaiting();
}

std::uint64_t Changes::folderSyncsMade()
{
    return folderSyncs;
}

void Changes::installFolderSync(FolderSync sync)
{
    installedSync = sync;
}

bool Changes::named(int folder, const fs::path &file, bool dataToo)
{
    struct stat st {};
    // When fstat fails, st stays zeroed and the folder gets a new entry with device and inode 0.
    if (::fstat(folder, &st) == 0) {
        for (Waiting &waiting : waiting_) {
            if (waiting.device == st.st_dev && waiting.inode == st.st_ino) {
                waiting.files.push_back(file);
                waiting.dataToo = waiting.dataToo || dataToo;
                return true;
            }
        }
    }
    // At 64 waiting folders, all of them are synced before another is held open.
    if (waiting_.size() >= waitingFolders)
        syncWaiting();
    Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // When the folder cannot be reopened readable, nothing is recorded and false is returned.
    if (!readable.valid())
        return false;
    waiting_.push_back({std::move(readable), st.st_dev, st.st_ino, {file}, dataToo});
    return true;
}

void Changes::fail(const fs::path &file, int error)
{
    failed_.push_back({file, FileError::writeFailed(file, error)});
}

void Changes::syncWaiting()
{
    // The list is taken whole first, so the waiting list is empty again once this returns.
    const std::vector<Waiting> waiting = std::exchange(waiting_, {});
    // Records whose data was left to the end: one sync of each file system they are on.
    DiskSync::FileSystems fileSystems;
    for (const Waiting &w : waiting) {
        int error = w.dataToo ? fileSystems.syncOnce(w.folder.get(), w.device) : 0;
        // The folder is synced even after its file system's sync failed; the earlier error wins.
        if (const int folderError = syncFolder(w.folder.get()); error == 0)
            error = folderError;
        if (error != 0)
            for (const fs::path &file : w.files)
                fail(file, error);
    }
}

std::vector<Changes::Failed> Changes::finish()
{
    syncWaiting();
    return std::exchange(failed_, {});
}

void Changes::finishOrThrow()
{
    const std::vector<Failed> failed = finish();
    if (!failed.empty())
        throw failed.front().error;
}
