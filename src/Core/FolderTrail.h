#pragma once

#include "Core/Descriptor.h"

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The folders along one path below a root folder, entered one component at a time. Only the
// deepest few stay open: a folder given back is reached again through ".." from the nearest open
// one below it, or else from the nearest open one above it one component at a time without
// following a link, and is taken only while it is still the folder first entered. So a walk of
// any depth holds a bounded number of descriptors.
class FolderTrail {
public:
    // At most this many folders of the trail are open at once (the root aside).
    static constexpr std::size_t heldFolders = 8;

    // `root`: an open folder, borrowed. `flags`: how each folder is opened again (O_PATH or
    // O_RDONLY; O_DIRECTORY, O_NOFOLLOW and O_CLOEXEC are added).
    FolderTrail(int root, int flags);

    std::size_t depth() const { return names_.size(); }
    // The name the folder at `level` (0: the first below the root) was entered under.
    const std::string &name(std::size_t level) const { return names_[level]; }

    // Leaves the folders below the first `depth` ones.
    void truncate(std::size_t depth);
    // The deepest folder entered (the root at depth 0), opened again when it was given back; -1
    // with errno set when it cannot be reached as the same folder any more. The descriptor is
    // the trail's: valid until the trail next changes.
    int current();
    // Enters `folder`, opened by the caller inside current() under `name`.
    void enter(std::string name, Descriptor folder);

private:
    struct Open {
        std::size_t depth; // of the folder: 1 for the first below the root
        Descriptor fd;
    };
    Descriptor reopen(std::size_t depth) const;
    bool isEntered(int fd, std::size_t depth) const;
    void hold(std::size_t depth, Descriptor fd);

    int root_;
    int flags_;
    std::vector<std::string> names_;
    std::vector<std::pair<dev_t, ino_t>> ids_;
    // The open folders, by depth; after truncate() also some below the trail, to climb back from.
    std::vector<Open> open_;
};
