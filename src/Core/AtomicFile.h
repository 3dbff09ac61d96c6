#pragma once

#include "Core/Descriptor.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The one way a file is written. The file is made without a name in its target's folder
// (O_TMPFILE; a hidden file created exclusively where the file system refuses that), written,
// synced, and only then given its name with linkat, which never replaces anything that stands
// there. A failure, the object's end or a kill before the commit leaves nothing under any name
// (only the hidden file of a file system without O_TMPFILE can outlive a kill).
//
// The folder is opened once, when the file is made, or given as a descriptor the caller reached
// safely; every later step acts relative to it, so the file can never land elsewhere. commit()
// and its kin take a name within that folder, never a path.
//
// Every failure throws FileError("쓰기 실패: <target>") with the C library's error number.
class FileError;
class FolderSyncs;

class AtomicFile {
public:
    // A new file for `target`, in the target's folder opened by its path (links followed). Its
    // permission bits are 0644 less the umask unless set otherwise.
    static AtomicFile beside(const std::filesystem::path &target);
    // The same in the folder open as `folder` (a descriptor the caller keeps): the file's name
    // there is the target's last component, and the target names it in errors and results.
    static AtomicFile beside(int folder, const std::filesystem::path &target);
    // The same, but commit() gives the file the first free name for `wanted` (the " N" rule) in a
    // folder the caller made itself, where only names it wrote can stand.
    static AtomicFile besideFree(int folder, const std::filesystem::path &wanted);

    AtomicFile(AtomicFile &&other) noexcept;
    AtomicFile &operator=(AtomicFile &&) = delete;
    AtomicFile(const AtomicFile &) = delete;
    ~AtomicFile();

    // Where the file is meant to end up, or ended up once committed: the path named in errors.
    const std::filesystem::path &target() const { return target_; }
    std::uint64_t size() const { return size_; }
    // The open descriptor (read and write), for libraries that write through one.
    int descriptor() const { return fd_.get(); }

    void write(std::span<const std::uint8_t> bytes);
    void write(std::string_view bytes);
    // Rewrites bytes written before, such as a header whose sizes become known afterwards.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Cuts the file back to `size` bytes; writing goes on from there.
    void truncate(std::uint64_t size);
    // Gives the file exactly these permission bits (the umask does not apply).
    void setPermissions(unsigned mode);
    // Gives the file the permission bits of the original it is made from, less the umask's, as
    // cp gives them to a copy.
    void copyPermissions(unsigned originalMode);
    // Tells how far the caller's own writes through descriptor() reached.
    void wroteThroughDescriptor(std::uint64_t size) { size_ = size; }
    // The commit names the file without waiting for its data to reach the disk: for files that
    // can be made again from what is still there (an archive's extracted entries).
    void skipSync() { sync_ = Sync::none; }
    // The data is written to the disk before the name, without waiting for the file system's
    // journal, which the folder's sync then writes: for a small record of something still there (a
    // Trash's info file). A power cut before that sync can lose the record, never leave it partial
    // on a journaling file system. In a batch the data is left to the batch, which syncs the file
    // system once for all such records before its folders: until then a power cut can also leave a
    // record named but empty.
    void syncLightly() { sync_ = Sync::light; }

    // Gives the file the name `name` in its folder (the target's own when empty) without replacing
    // anything there; a file made with besideFree takes the first free name for it instead. On
    // EEXIST the file stays uncommitted, so another name may be tried.
    void commit(std::string_view name = {});
    // The same, where a name already taken is an ordinary outcome: false, and the file stays
    // uncommitted for another name.
    bool commitUnlessTaken(std::string_view name = {});
    // Gives the file the first free name for `name` (the target's own when empty) in its folder;
    // returns the path it got, which target() then says too.
    std::filesystem::path commitFree(std::string_view name = {});
    // Gives the file the name `name` (the target's own when empty), replacing what stands there (a
    // file this program made).
    void commitReplacing(std::string_view name = {});
    // Removes the file now (the destructor does the same).
    void discard() noexcept;

    // Brings the data of these files to the disk together, with one sync of each file system they
    // are on instead of one per file (and one journal commit), so that a job making many small
    // files waits for the disk about once. Each file's commit then finds its data synced; where
    // the file system's sync fails, each commit syncs its own file and says which one failed.
    static void syncTogether(std::span<AtomicFile *const> files);

private:
    AtomicFile(Descriptor fd, Descriptor folder, std::string hidden, std::filesystem::path target);
    static AtomicFile create(Descriptor folder, const std::filesystem::path &target);
    [[noreturn]] void fail(int error);
    // The name asked for, checked to be one name in the folder; the target's when empty.
    std::string nameFor(std::string_view name);
    // Applies the permission bits and syncs the data: what comes before any name.
    void prepareForName();
    // Syncs the data as the file's kind of sync asks (unless synced with others): 0 or errno.
    int syncData();
    // Gives the file the permission bits asked for where they withhold the owner's own access
    // (else they are given with the name); false with errno set when that fails.
    bool applyMode();
    // Links the unnamed file (or moves the hidden one) to `name`: 0 or the errno value.
    int giveName(const std::string &name);
    // After the name: closes the descriptor and syncs the folder.
    void named(const std::string &name);

    Descriptor fd_;
    Descriptor folder_;  // the folder holding the file (O_PATH)
    std::string hidden_; // the hidden file's name where the file system refuses O_TMPFILE
    std::filesystem::path target_;
    std::optional<unsigned> mode_; // permission bits that commit gives
    bool free_ = false;            // commit() takes a free name
    enum class Sync { full, light, none };
    Sync sync_ = Sync::full;
    bool prepared_ = false;  // permissions applied and data synced, ready for a name
    bool synced_ = false;    // the data was synced with others (syncTogether)
    bool dataWaits_ = false; // a light sync left to the batch's sync of the file system
    bool pending_ = true;    // removed at the end unless committed
    std::uint64_t size_ = 0;
    std::uint64_t handedToDisk_ = 0; // what write() has already asked the disk to take
};

// While it lives, the files this thread commits leave their folders' syncs to it, so that a job
// writing many files syncs each folder once instead of after every file; finish() syncs them, and
// the job calls it before it says done. Every file's data is still synced before its name. Only so
// many folders wait at once (each holds a descriptor): the next one syncs those first.
class FolderSyncs {
public:
    FolderSyncs();
    // Syncs what still waits; a failure there goes unreported, so a job calls finish().
    ~FolderSyncs();
    FolderSyncs(const FolderSyncs &) = delete;
    FolderSyncs &operator=(const FolderSyncs &) = delete;

    // Syncs each waiting folder once; the first that fails throws FileError naming the last file
    // committed in it, after the others were synced.
    void finish();
    // How many folder syncs this process has made, for tests that count them.
    static std::uint64_t made();

private:
    friend class AtomicFile;
    struct Waiting {
        Descriptor folder;
        dev_t device;
        ino_t inode;
        std::filesystem::path last; // the last file committed in it, named if its sync fails
        bool dataToo;               // a file named in it waits for its data too (a light sync)
    };
    // The batch of this thread, if any.
    static FolderSyncs *current();
    // Leaves the folder's sync (and with `dataToo` its file system's) to the batch; false when
    // the folder cannot be held open for it.
    bool wait(int folder, const std::filesystem::path &committed, bool dataToo);
    // Syncs what waits and empties the list; the first failure, if any.
    std::optional<FileError> syncWaiting();

    std::vector<Waiting> waiting_;
    FolderSyncs *outer_;
};

// Puts a whole small file of the program's own (a desktop entry, a list) at `target` through the
// layer, replacing the one there; with `mode` its permission bits are exactly these. Where the user
// made `target` a symbolic link (dotfiles kept elsewhere), the file it points to is rewritten and
// the link stays.
void replaceWholeFile(const std::filesystem::path &target, std::string_view bytes, unsigned mode = 0644);

// Writes all bytes to a descriptor, retrying short writes; false when a write fails (errno set).
bool writeAll(int fd, std::span<const std::uint8_t> bytes);
