#pragma once

#include "Core/Files/Descriptor.h"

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
// and its kin take a name within that folder, never a path. The sync of that folder after the
// name is left to the job's Changes, which reports a failure of it; a commit never fails once the
// file has its name.
//
// Every failure throws FileError("쓰기 실패: <target>") with the C library's error number.
class Changes;
class FileError;

// The permission bits a new file is made with: asked for when it is created, so that a file system
// that refuses to change them later (FAT through FUSE, phones through MTP) still gives what it can.
struct FileMode {
    unsigned bits = 0644;
    bool exact = false; // these bits whatever the umask; else less the umask, as open(2) and cp give

    // The bits of the original a copy is made from, less the umask, as cp gives them.
    static FileMode copyOf(unsigned originalMode) { return {originalMode & 0777, false}; }
    // Exactly these bits (a file taking the place of one that had them).
    static FileMode exactly(unsigned bits) { return {bits & 07777, true}; }
};

class AtomicFile {
public:
    // A new file for `target`, in the target's folder opened by its path (links followed).
    static AtomicFile beside(Changes &changes, const std::filesystem::path &target, FileMode mode = {});
    // The same in the folder open as `folder` (a descriptor the caller keeps): the file's name
    // there is the target's last component, and the target names it in errors and results.
    static AtomicFile beside(Changes &changes, int folder, const std::filesystem::path &target,
                             FileMode mode = {});
    // The same, but commit() gives the file the first free name for `wanted` (the " N" rule) in a
    // folder the caller made itself, where only names it wrote can stand.
    static AtomicFile besideFree(Changes &changes, int folder, const std::filesystem::path &wanted);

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
    // Tells how far the caller's own writes through descriptor() reached.
    void wroteThroughDescriptor(std::uint64_t size) { size_ = size; }
    // The commit names the file without waiting for its data to reach the disk: for files that
    // can be made again from what is still there (an archive's extracted entries).
    void skipSync() { sync_ = Sync::none; }
    // The data is written to the disk before the name, without waiting for the file system's
    // journal, which the folder's sync then writes: for a small record of something still there (a
    // Trash's info file). A power cut before that sync can lose the record, never leave it partial
    // on a journaling file system. In a bulk job the data only starts for the disk before the name,
    // and the job's Changes syncs the file system once for all such records at its end.
    void syncLightly() { sync_ = Sync::light; }

    // Gives the file the name `name` in its folder (the target's own when empty) without replacing
    // anything there; a file made with besideFree takes the first free name for it instead. On
    // EEXIST the file stays uncommitted, so another name may be tried.
    void commit(std::string_view name = {});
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
    AtomicFile(Changes &changes, Descriptor fd, Descriptor folder, std::string hidden,
               std::filesystem::path target);
    static AtomicFile create(Changes &changes, Descriptor folder, const std::filesystem::path &target,
                             FileMode mode);
    [[noreturn]] void fail(int error);
    // The name asked for, checked to be one name in the folder; the target's when empty.
    std::string nameFor(std::string_view name);
    // Applies the permission bits and syncs the data: what comes before any name.
    void prepareForName();
    // Syncs the data as the file's kind of sync asks (unless synced with others): 0 or errno.
    int syncData();
    // Gives the file the permission bits asked for where they withhold the owner's own access
    // (which it keeps while being written); false with errno set when that fails.
    bool applyMode();
    // Links the unnamed file (or moves the hidden one) to `name`: 0 or the errno value.
    int giveName(const std::string &name);
    // After the name: closes the descriptor and leaves the folder's sync to the Changes.
    void named(const std::string &name);

    Changes *changes_;
    Descriptor fd_;
    Descriptor folder_;  // the folder holding the file (O_PATH)
    std::string hidden_; // the hidden file's name where the file system refuses O_TMPFILE
    std::filesystem::path target_;
    std::optional<unsigned> mode_; // permission bits that commit gives, where creation could not
    bool free_ = false;            // commit() takes a free name
    enum class Sync { full, light, none };
    Sync sync_ = Sync::full;
    bool prepared_ = false;  // permissions applied and data synced, ready for a name
    bool synced_ = false;    // the data was synced with others (syncTogether)
    bool dataWaits_ = false; // a light sync left to the Changes' sync of the file system
    bool pending_ = true;    // removed at the end unless committed
    std::uint64_t size_ = 0;
    std::uint64_t handedToDisk_ = 0; // what write() has already asked the disk to take
};

// Puts a whole small file of the program's own (a desktop entry, a list) at `target` through the
// layer, replacing the one there, whose permission bits it keeps; a new one gets exactly `mode`.
// Where the user made `target` a symbolic link (dotfiles kept elsewhere), the file it points to is
// rewritten and the link stays.
void replaceWholeFile(const std::filesystem::path &target, std::string_view bytes, unsigned mode = 0644);

// Whether `name` is the hidden name of a file this layer is writing where the file system refuses
// O_TMPFILE: only a kill leaves one behind, and no scan lists it and no archive packs it.
bool isWorkingFileName(std::string_view name);

// Writes all bytes to a descriptor, retrying short writes; false when a write fails (errno set).
bool writeAll(int fd, std::span<const std::uint8_t> bytes);
