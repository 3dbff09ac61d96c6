#pragma once

#include "Core/Files/Descriptor.h"
#include "Core/Files/FileError.h"
#include "Core/Files/FolderTrail.h"
#include "Core/Files/SharedFolder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// What one job changes in the user's files: the folders it reaches below the dropped roots, and
// what it brings to the disk there before it says done.
//
// Every folder is reached from its root through one FolderTrail, never through a link, with a
// bounded number of descriptors at any depth: a folder swapped for a link since the scan is
// refused (ENOTDIR or ELOOP), so nothing outside the roots is changed through it.
//
// Every file the job commits (AtomicFile) leaves the sync of its folder here, so each folder that
// took names is synced once. In a bulk job a record's data is left to the end too, and synced
// with one sync of its file system for all of them. Nothing here throws: a folder whose sync
// fails fails the files committed in it, each with the system's reason, when finish() reports
// them. Only so many folders wait at once (each holds a descriptor): the next one has those synced
// first.
class Changes {
public:
    // A job of one file or a few; a bulk job of many (its records wait for its end too); a job of
    // files that can be made again from what is still there (an archive's extracted entries),
    // which never syncs them.
    enum class Job { single, bulk, unsynced };
    // `roots`: the dropped roots the job's items lie below.
    explicit Changes(Job job = Job::single, std::vector<std::filesystem::path> roots = {})
        : job_(job), roots_(std::move(roots))
    {
    }
    // Syncs what still waits; its failures go unreported, so a job calls finish().
    ~Changes();
    Changes(const Changes &) = delete;
    Changes &operator=(const Changes &) = delete;

    // The open folder (O_PATH) that holds `item`, reached from the deepest root it lies below;
    // valid until the next call; -1 with errno set. An item that is a root itself, or lies below
    // none, is in the folder its path names. Only the folders on the way to it are kept, so an
    // entry of it renamed or moved away since is never taken for a folder on a later item's way.
    int folderOf(std::string_view item);
    int folderOf(const std::filesystem::path &item) { return folderOf(std::string_view(item.native())); }
    // Folders may have been renamed by their paths since: each is reached anew.
    void forgetFolders()
    {
        trail_.reset();
        handedOut_ = -1;
    }

    struct Failed {
        std::filesystem::path file; // as committed
        FileError error;
    };
    // Syncs every folder that still waits; returns each file committed in a folder whose sync
    // failed (also earlier in the job), with the reason.
    std::vector<Failed> finish();
    // The same for a job of one file: throws the first failure.
    void finishOrThrow();

    // How many folder syncs this process has made, for tests that count them.
    static std::uint64_t folderSyncsMade();
    // A seam for tests: stands in for the fsync of a folder (0 or an errno value); null restores
    // the real one.
    using FolderSync = int (*)(int folder);
    static void installFolderSync(FolderSync sync);

private:
    friend class AtomicFile;
    bool syncs() const { return job_ != Job::unsynced; }
    // Whether a record's data waits for the end.
    bool leavesDataToTheEnd() const { return job_ == Job::bulk; }
    // The folder open as `folder` shared with the other files made in it, where it is the one
    // folderOf() gave last; else null.
    std::shared_ptr<const SharedFolder> share(int folder);
    // The folder open as `folder` (its device and inode) took the name of `file`; with `dataToo`
    // the file's data was left to the end as well. False when the folder cannot be held for its
    // sync.
    bool named(int folder, std::pair<dev_t, ino_t> id, const std::filesystem::path &file, bool dataToo);
    // The file failed after its name was given.
    void fail(const std::filesystem::path &file, int error);
    // Syncs what waits and empties the list.
    void syncWaiting();

    struct Waiting {
        Descriptor folder;
        dev_t device;
        ino_t inode;
        std::vector<std::filesystem::path> files; // committed in it since its last sync
        bool dataToo;
    };
    Job job_;
    std::vector<std::filesystem::path> roots_;
    std::string base_;                 // the path the trail's first folder was opened by
    std::optional<FolderTrail> trail_; // the folders on the way to the last item
    int handedOut_ = -1;               // what folderOf() gave last, while the trail stays
    std::vector<Waiting> waiting_;
    std::vector<Failed> failed_;
};
