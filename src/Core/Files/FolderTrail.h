#pragma once

#include "Core/Files/Folder.h"
#include "Core/Files/SharedFolder.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The one way below a root folder: the folders along one path, entered one component at a time
// and never through a symbolic link unless asked. Only the deepest few stay open: a folder given
// back is reached again through ".." from the nearest open one below it, or else from the nearest
// open one above it one component at a time, and is taken only while it is still the folder first
// entered. So a walk of any depth holds a bounded number of descriptors, and a folder swapped for
// a link or another folder since is refused rather than followed. Scans, extraction and every
// change made below a dropped root reach their folders through it.
class FolderTrail {
public:
    // At most this many folders of the trail are open at once (the root aside).
    static constexpr std::size_t heldFolders = 8;

    // `root`: the open folder the trail starts at; the folders below are opened as it was
    // (listable with O_RDONLY, else O_PATH).
    explicit FolderTrail(Folder root);

    std::size_t depth() const { return entered_.size(); }
    // The name the folder at `level` (0: the first below the root) was entered under.
    const std::string &name(std::size_t level) const { return entered_[level].name; }

    // Leaves the folders below the first `depth` ones.
    void truncate(std::size_t depth);
    // The deepest folder entered (the root at depth 0), opened again when it was given back; null
    // with errno set when it cannot be reached as the same folder any more. The folder is the
    // trail's: valid until the trail next changes.
    const Folder *current();
    // The same folder as a descriptor of its own for the files made in it, its device and inode
    // known: opened once and handed to each caller until the trail moves; null with errno set
    // when current() has none.
    std::shared_ptr<const SharedFolder> shared();
    // Opens the entry `name` of current() and enters it; false with errno set (nothing entered)
    // when it is no folder, or a link and `followLink` is false.
    bool enter(const std::string &name, bool followLink = false);
    // Enters `folder`, opened by the caller inside current() under `name` (`followed`: through a
    // link of that name).
    void enter(std::string name, Folder folder, bool followed = false);

private:
    struct Entered {
        std::string name;
        dev_t device;
        ino_t inode;
        bool followed;
    };
    struct Held {
        std::size_t depth; // of the folder: 1 for the first below the root
        Folder folder;
    };
    Folder reopen(std::size_t depth) const;
    bool isEntered(const Folder &folder, std::size_t depth) const;
    void hold(std::size_t depth, Folder folder);

    Folder root_;
    std::optional<std::pair<dev_t, ino_t>> rootId_;
    std::shared_ptr<const SharedFolder> shared_; // of the current folder, once asked for
    std::vector<Entered> entered_;
    // The open folders, by depth; after truncate() also some below the trail, to climb back from.
    std::vector<Held> held_;
};
