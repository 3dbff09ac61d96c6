#pragma once

#include "Core/Files/AtomicFile.h"
#include "Core/Files/Changes.h"
#include "Core/Files/Descriptor.h"
#include "Core/Files/FolderTrail.h"

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Places an extraction's entries in the folder it writes into. Every folder and file below it is
// made relative to its descriptor, one component at a time, and no symbolic link is followed on
// the way: a link planted anywhere below the root (by the archive or by anyone else) can never
// redirect a write. Entry paths come in as their components below the root, already checked to
// stay inside it.
// Only the deepest few folders of the path last entered stay open, so an archive of any depth
// needs a bounded number of descriptors. A folder whose name a file holds already (an entry
// written earlier, or one that was there) takes the first free name beside it, and every entry
// below that folder follows it there.
class EntryPlacer {
public:
    // `descriptor`: the root's open descriptor (kept by the caller); -1 opens `root` by path on
    // first use. `root` names the folder in messages either way.
    explicit EntryPlacer(std::filesystem::path root, int descriptor = -1);
    EntryPlacer(const EntryPlacer &) = delete;
    EntryPlacer &operator=(const EntryPlacer &) = delete;

    // Makes the folders parts[0], parts[0]/parts[1], … below the root (an existing folder counts,
    // a file there sends the folder to a free name, anything else fails). Throws
    // ZipError::ioError("폴더 생성 실패: <path> (<reason>)").
    void makeFolders(std::span<const std::string> parts);

    // A new file for the entry at `parts` (its folders made first), named by a commit with
    // Naming::freeInOwnFolder (the first free " N" name) or, to take the place of what this
    // extraction wrote there, Naming::replacing. A folder that cannot be made or entered throws
    // FileError("쓰기 실패: <path>") naming the file. Entries are never synced: their archive can
    // give them again.
    AtomicFile create(std::span<const std::string> parts);
    // Opens a file written below the root for reading (a link there is refused); -1 on failure.
    Descriptor openForReading(std::span<const std::string> parts);

    // The single-file target of an extraction: in the root under its last component when the
    // root came as a descriptor (the target then lies directly in it), else in the folder its
    // path names.
    AtomicFile createTarget(const std::filesystem::path &target);

    // The path of `parts` below the root, for messages and results: where its folders went.
    std::filesystem::path pathOf(std::span<const std::string> parts) const;

private:
    int rootDescriptor();
    // The descriptor of the folder parts[0, count), made where missing; -1 with errno set.
    int folder(std::span<const std::string> parts, std::size_t count);
    // Makes and opens the folder parts[index] inside `parent`, at a free name when a file holds
    // its own; unopened (with the reason) when it cannot.
    Folder enter(const Folder &parent, std::span<const std::string> parts, std::size_t index);
    // The name on disk of the folder parts[index].
    const std::string &nameOf(std::span<const std::string> parts, std::size_t index) const;
    // The folder of the file at `parts`; throws FileError("쓰기 실패: <path>") naming the file.
    int parentOf(std::span<const std::string> parts);

    std::filesystem::path root_;
    Changes changes_{Changes::Job::unsynced};
    int given_ = -1;
    Descriptor opened_;
    // The folders of the path last entered, by their names in the archive: consecutive entries
    // mostly share them.
    std::optional<FolderTrail> trail_;
    std::vector<std::string> entered_; // the archive's names of the trail's folders
    // Folders that went to a free name, by their path in the archive ("a/b").
    std::map<std::string, std::string> moved_;
    std::size_t failedAt_ = 0; // the component a failed folder() stopped at
};
