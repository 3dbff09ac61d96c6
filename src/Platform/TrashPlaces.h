#pragma once

#include "Core/Files/Descriptor.h"
#include "Platform/TrashNames.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <vector>

// A Trash folder that items go to (the home Trash, or the one of a volume) as this process knows
// it. No descriptor is kept between moves, so a volume can always be unmounted.
struct TrashPlace {
    std::filesystem::path folder;       // holds files/ and info/
    std::filesystem::path relativeBase; // a record's Path= is relative to this; empty: absolute
    bool home = false;
    dev_t device = 0;

    // How files/ and info/ stood after this process's last change to them.
    struct Look {
        dev_t device;
        ino_t files, info;
        timespec filesModified, filesChanged, infoModified, infoChanged;
        bool operator==(const Look &other) const;
    };
    // While the folders still look so, `names` knows every name in them; none: nothing is known.
    std::optional<Look> seen;
    TrashNames names;

    // Folders made for this place that nothing has been moved into yet, outermost first.
    std::vector<std::filesystem::path> made;
    // Moves prepared into it and neither made nor given up yet.
    int preparing = 0;
};

// A place with its files/ and info/ folders open for one move.
struct OpenTrash {
    TrashPlace *place = nullptr;
    Descriptor files;
    Descriptor info;
    TrashPlace::Look look{}; // how the folders look now
};

namespace TrashPlaces {

// Guards the places and what they know; held for the whole of a move.
std::mutex &lock();

// Opens the Trash for an item on `device` whose path is `item`: the home Trash when it lies on that
// device, else the volume's own ($topdir/.Trash/$uid or $topdir/.Trash-$uid), making the folders
// that are missing. Names known of a place that changed since are forgotten. 0, or the errno value
// (ENODEV: the volume has no Trash to be had).
int open(dev_t device, const std::filesystem::path &item, OpenTrash &out);

// Reads how the open folders look now (after a change of this process's own).
void look(OpenTrash &trash);

// Something was moved into the place: the folders made for it stay.
void used(TrashPlace &place);
// A move into it failed or was given up: the folders made for it are removed again once no
// prepared move may still use them (only empty ones go, whatever came in meanwhile stays).
void unused(TrashPlace &place);

// Counts a name tried for a move (a link of its record), and tells how many were, for tests that
// count them.
void tryingName();
std::uint64_t namesTried();

} // namespace TrashPlaces
