#pragma once

#include "Core/Files/Descriptor.h"
#include "Core/Files/SharedFolder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// The one way a file is written, whoever writes it (a converter, an archive, an extraction, the
// Trash's records, the program's own settings):
//
//     Changes changes(Changes::Job::bulk, roots);       // the job's: see Changes.h
//     const int folder = changes.folderOf(item);       // or a folder the writer made and holds open
//     AtomicFile file(changes, folder, target, mode);  // in that folder, without a name
//     file.write(bytes);                               // or through descriptor() for a library
//     file.commit();                                   // synced, then named; see Naming
//     ...
//     changes.finish();                                // each folder that took a name, synced once
//
// The file is made without a name in the folder (O_TMPFILE; a hidden file created exclusively
// where the file system refuses that), written, its data brought to the disk, and only then given
// its name with linkat, which never replaces anything that stands there. A failure, the object's
// end or a kill before the commit leaves nothing under any name (only the hidden file of a file
// system without O_TMPFILE can outlive a kill; no scan lists it). Every step acts relative to the
// folder's descriptor, and commit() takes a name within it, never a path, so the file never lands
// elsewhere.
//
// Data reaches the disk before the name: each file's own (fsync), or with syncTogether() many
// files' with one sync of their file system. A record (syncLightly) leaves it to the job's end
// instead, and a job of extracted entries (Changes::Job::unsynced) never syncs. The name reaches
// the disk with its folder, which the job's Changes syncs: a commit never fails once the file has
// its name, and a folder whose sync fails fails, through Changes::finish(), the files named in it.
//
// Every failure throws FileError("쓰기 실패: <target> (<reason>)") with the C library's error
// number, before the name. A taken name leaves the file unnamed to try another: commit() says it
// with EEXIST, commitUnlessTaken() as the ordinary outcome of a search of its own (false).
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
    // How commit() names the file.
    enum class Naming {
        // The name asked for, never replacing anything there: a taken one throws EEXIST and leaves
        // the file unnamed, so that another may be tried.
        exact,
        // The first free name for it (" 2", " 3", … before the last extension), a name that is the
        // same after NFC counting as taken.
        free,
        // The same in a folder the job made itself, where only names it wrote stand.
        freeInOwnFolder,
        // The name asked for, replacing what stands there (a file of the program's own).
        replacing,
    };

    // A new file for `target` in the folder open as `folder` (the file keeps a descriptor of its
    // own, shared with the other files made there when it is the one changes.folderOf() gave
    // last), its syncs left to `changes`: its name there is the target's last component unless
    // commit() is given another, and the target names it in errors and results.
    AtomicFile(Changes &changes, int folder, std::filesystem::path target, FileMode mode = {});
    // The same in the folder `folder` opened for it (an invalid one fails with errno).
    AtomicFile(Changes &changes, Descriptor folder, std::filesystem::path target, FileMode mode = {});
    // The same in a folder shared with other files (null fails with errno).
    AtomicFile(Changes &changes, std::shared_ptr<const SharedFolder> folder, std::filesystem::path target,
               FileMode mode = {});
    AtomicFile(AtomicFile &&other) noexcept;
    AtomicFile &operator=(AtomicFile &&) = delete;
    AtomicFile(const AtomicFile &) = delete;
    ~AtomicFile();

    // Where the file is meant to end up, or ended up once committed: the path named in errors.
    const std::filesystem::path &target() const { return target_; }
    std::uint64_t size() const { return size_; }
    // The open descriptor (read and write), for libraries that write through one.
    int descriptor() const { return fd_.get(); }
    // The folder the file is made in (O_PATH), for a step beside it.
    int folder() const { return folder_->descriptor.get(); }

    void write(std::span<const std::uint8_t> bytes);
    void write(std::string_view bytes);
    // Rewrites bytes written before, such as a header whose sizes become known afterwards.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Cuts the file back to `size` bytes; writing goes on from there.
    void truncate(std::uint64_t size);
    // A small record of something still there (a Trash's info file): its data is written to the
    // disk before the name without waiting for the file system's journal, which the folder's sync
    // then writes. A power cut before that can lose the record, never leave it partial on a
    // journaling file system. In a bulk job the data is left to the job's end, which syncs the file
    // system once for all such records before their folders: until then a power cut can also
    // leave a record named but empty.
    void syncLightly() { light_ = true; }

    // Gives the file its name in its folder: `name`, or the target's own when empty, as `naming`
    // says. Returns the path it got, which target() then says too.
    std::filesystem::path commit(Naming naming = Naming::exact, std::string_view name = {});
    // The same with Naming::exact, where a name already taken is an ordinary outcome (a search of
    // the caller's own for a free name): false, and the file stays unnamed for another name.
    bool commitUnlessTaken(std::string_view name);
    // Removes the file now (the destructor does the same).
    void discard() noexcept;

    // Brings the data of these files to the disk together, with one sync of each file system they
    // are on instead of one per file (and one journal commit), so that a job making many small
    // files waits for the disk about once. Each file's commit then finds its data synced; where
    // the file system's sync fails, each commit syncs its own file and says which one failed.
    static void syncTogether(std::span<AtomicFile *const> files);

private:
    [[noreturn]] void fail(int error);
    // The name asked for, checked to be one name in the folder; the target's when empty.
    std::string nameFor(std::string_view name);
    // Applies the permission bits and syncs the data: what comes before any name.
    void prepareForName();
    // Syncs the data as the file's kind of sync asks (unless synced with others): 0 or errno.
    int syncData();
    // Gives the file the permission bits asked for where they withhold the owner's own access
    // (which it keeps while being written), once; false with errno set when that fails.
    bool applyMode();
    // Links the unnamed file (or moves the hidden one) to `name`: 0 or the errno value.
    int giveName(const std::string &name);
    // The first free name for `wanted` it can be given; EEXIST when every one is taken.
    std::string takeFreeName(const std::string &wanted, bool ownFolder);
    // A name replacing what stands at `wanted`.
    void takeReplacing(const std::string &wanted);
    // After the name: closes the descriptor and leaves the folder's sync to the Changes.
    void named(const std::string &name);
    // The folder's device and inode, looked up once.
    std::pair<dev_t, ino_t> folderId();

    Changes *changes_;                           // none where the job never syncs
    std::shared_ptr<const SharedFolder> folder_; // the folder holding the file (O_PATH)
    Descriptor fd_;
    std::optional<std::pair<dev_t, ino_t>> folderId_;
    std::string hidden_; // the hidden file's name where the file system refuses O_TMPFILE
    std::filesystem::path target_;
    std::optional<unsigned> mode_; // permission bits that commit gives, where creation could not
    bool synced_ = false;          // the data was brought to the disk, alone or with others
    bool light_ = false;           // see syncLightly()
    bool dataWaits_ = false;       // a light sync left to the Changes' sync of the file system
    bool prepared_ = false;        // permissions applied and data synced, ready for a name
    bool pending_ = true;          // removed at the end unless committed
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
