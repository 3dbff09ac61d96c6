/*
 * Reaches the folder that holds each item of a job through one FolderTrail, opened from the
 * deepest root the item lies below, and queues each folder that took new names so its fsync
 * happens later, merged by device and inode. folderOf() moves the trail and records the descriptor
 * it gave, so share() hands out only that folder. named() queues a folder and syncs the whole
 * queue first once 64 wait. syncWaiting() turns failed syncs into per-file failures, which
 * finish() returns. A process-wide counter and an installable function pointer let tests count or
 * replace the folder fsync.
 */
#include "Core/Files/Changes.h"

#include "Core/Files/DiskSync.h"
#include "Core/ScanRoots.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Shared by every Changes object in the process; atomic, so jobs on several threads may count and
// read it.
std::atomic<std::uint64_t> folderSyncs{0};
std::atomic<Changes::FolderSync> installedSync{nullptr};
// Folders waiting at once, each holding a descriptor.
constexpr std::size_t waitingFolders = 64;

int syncFolder(int folder)
{
    ++folderSyncs;
    // Read once into a local, so an install on another thread cannot change it between the test
    // and the call.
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

int Changes::folderOf(std::string_view path)
{
    // Cleared first, so a call that fails leaves share() refusing the descriptor an earlier call
    // gave.
    handedOut_ = -1;
    // The deepest root the item lies below: the fewest folders to enter.
    std::string_view root = ScanSupport::rootOf(roots_, path);
    // An item that is itself a root counts as lying below none, so its base becomes its parent
    // path: "/a/b" gives "/a", "/x" gives "/" and "name" gives ".".
    if (root.size() == path.size())
        root = {};
    const std::size_t slash = path.rfind('/');
    std::string_view base = root;
    std::string_view below; // the folders from the base to the item's own
    if (root.empty()) {
        base = slash == std::string_view::npos ? std::string_view(".")
               : slash == 0                    ? std::string_view("/")
                                               : path.substr(0, slash);
    } else {
        // Skips the root and its slash. For root "/r" and path "/r/x/y/f", start is 3 and slash is
        // 6, so below is "x/y". For "/r/f", the min with slash gives start 2 and an empty below.
        const std::size_t start = std::min(root.size() + (root.back() == '/' ? 0 : 1), slash);
        below = path.substr(start, slash - start);
    }
    // The base is reopened only when it changes; Folder::open follows a link at the base itself.
    if (!trail_ || base_ != base) {
        base_ = base;
        trail_.emplace(Folder::open(fs::path(base_), false));
    }

    std::size_t level = 0;
    bool same = true; // the trail's folders so far are the item's
    for (std::size_t at = 0; at < below.size();) {
        const std::size_t end = std::min(below.find('/', at), below.size());
        const std::string_view name = below.substr(at, end - at);
        at = end + 1;
        if (name.empty())
            continue;
        // Leading names that match the trail's reuse its open folders; at the first one that
        // differs, the trail is cut there and the rest are entered anew.
        if (same && level < trail_->depth() && trail_->name(level) == name) {
            ++level;
            continue;
        }
        if (same)
            trail_->truncate(level);
        same = false;
        // A failed enter leaves the trail cut partway and handedOut_ at -1.
        if (!trail_->enter(std::string(name)))
            return -1;
        ++level;
    }
    // All names matched: deeper folders left from an earlier item are dropped. A trail x/y/z with
    // an item in x/y is cut to 2.
    if (same)
        trail_->truncate(level);
    const Folder *folder = trail_->current();
    handedOut_ = folder ? folder->descriptor() : -1;
    return handedOut_;
}

std::shared_ptr<const SharedFolder> Changes::share(int folder)
{
    // Only folderOf() moves the trail: the folder it gave last is still its current one.
    return trail_ && folder >= 0 && folder == handedOut_ ? trail_->shared() : nullptr;
}

bool Changes::named(int folder, std::pair<dev_t, ino_t> id, const fs::path &file, bool dataToo)
{
    // A linear search is enough, since at most 64 folders wait.
    for (Waiting &waiting : waiting_) {
        if (waiting.device == id.first && waiting.inode == id.second) {
            waiting.files.push_back(file);
            waiting.dataToo = waiting.dataToo || dataToo;
            return true;
        }
    }
    // Syncs the queue before adding, so no more than 64 descriptors are held at once.
    if (waiting_.size() >= waitingFolders)
        syncWaiting();
    // fsync does not accept the trail's O_PATH descriptor, so the folder gets a readable
    // descriptor of its own that outlives the trail.
    Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable.valid())
        return false;
    waiting_.push_back({std::move(readable), id.first, id.second, {file}, dataToo});
    return true;
}

void Changes::fail(const fs::path &file, int error)
{
    failed_.push_back({file, FileError::writeFailed(file, error)});
}

void Changes::syncWaiting()
{
    // The list is taken out first, so waiting_ is empty while it is synced; the descriptors close
    // when the local goes.
    const std::vector<Waiting> waiting = std::exchange(waiting_, {});
    // Records whose data was left to the end: one sync of each file system they are on.
    DiskSync::FileSystems fileSystems;
    for (const Waiting &w : waiting) {
        int error = w.dataToo ? fileSystems.syncOnce(w.folder.get(), w.device) : 0;
        // The folder is synced even when its file system's sync failed; that earlier error is the
        // one kept.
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
    // Failures are handed over and cleared, so a second call reports only newer ones.
    return std::exchange(failed_, {});
}

void Changes::finishOrThrow()
{
    const std::vector<Failed> failed = finish();
    // Only the first failure is thrown; the rest are dropped.
    if (!failed.empty())
        throw failed.front().error;
}
