#include "Platform/TrashPlaces.h"

#include "Core/Files/LongPath.h"
#include "Core/Files/TrashFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The places met so far; never removed, so a prepared move can hold on to its own.
std::atomic<std::uint64_t> tries{0};

std::vector<std::unique_ptr<TrashPlace>> &places()
{
    static std::vector<std::unique_ptr<TrashPlace>> known;
    return known;
}

// The device of the path, or of its nearest existing ancestor (the home trash may not exist yet).
dev_t deviceOf(fs::path path)
{
    struct stat st;
    while (::stat(path.c_str(), &st) != 0) {
        if (!path.has_relative_path())
            return 0;
        path = path.parent_path();
    }
    return st.st_dev;
}

// Creates each missing folder of the path with mode 0700, noting in `made` those at or below
// `from`; 0 or errno.
int makeFolders(const fs::path &path, const fs::path &from, std::vector<fs::path> &made)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (path.has_relative_path() && path.parent_path() != path) {
        if (int error = makeFolders(path.parent_path(), from, made))
            return error;
    }
    if (::mkdir(path.c_str(), 0700) == 0) {
        const auto [end, at] = std::mismatch(from.begin(), from.end(), path.begin(), path.end());
        if (end == from.end())
            made.push_back(path);
        return 0;
    }
    return errno == EEXIST ? 0 : errno;
}

// A trash folder of our own on a volume: a real folder (not a link) owned by us.
bool isOwnFolder(const fs::path &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The top folder of the mount that holds `folder` (whose device is `device`).
fs::path mountTop(fs::path folder, dev_t device)
{
    while (folder.has_relative_path()) {
        const fs::path parent = folder.parent_path();
        struct stat st;
        if (LongPath::stat(parent, st) != 0 || st.st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

// The folder `mine`, made when missing (and then noted in `made`), when it is usable as our trash
// on the device.
bool ownTrashFolder(const fs::path &mine, dev_t device, std::vector<fs::path> &made)
{
    if (::mkdir(mine.c_str(), 0700) == 0)
        made.push_back(mine);
    else if (errno != EEXIST)
        return false;
    return isOwnFolder(mine) && deviceOf(mine) == device;
}

// The trash of a volume other than the home trash's, after the two forms the specification allows.
std::optional<fs::path> volumeTrash(const fs::path &top, dev_t device, std::vector<fs::path> &made)
{
    const std::string uid = std::to_string(::getuid());
    struct stat st;
    const fs::path shared = top / ".Trash";
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        if (fs::path mine = shared / uid; ownTrashFolder(mine, device, made))
            return mine;
    }
    if (fs::path mine = top / (".Trash-" + uid); ownTrashFolder(mine, device, made))
        return mine;
    return std::nullopt;
}

void removeMade(std::vector<fs::path> &made)
{
    // Innermost first; a folder something came into meanwhile is not empty and stays.
    for (; !made.empty(); made.pop_back())
        ::rmdir(made.back().c_str());
}

// Opens the place's files/ and info/ and reads how they look; false when they are not there.
bool openFolders(TrashPlace &place, OpenTrash &out)
{
    constexpr int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    out.files = Descriptor(LongPath::open(place.folder / "files", flags));
    if (!out.files.valid())
        return false;
    out.info = Descriptor(LongPath::open(place.folder / "info", flags));
    if (!out.info.valid())
        return false;
    out.place = &place;
    TrashPlaces::look(out);
    return true;
}

// The folders of a place (re)built just now, made where missing. The names known of it go.
int build(TrashPlace &place, std::vector<fs::path> made, OpenTrash &out)
{
    place.seen.reset();
    place.names.clear();
    place.made = std::move(made);
    for (const char *sub : {"files", "info"}) {
        if (int error = makeFolders(place.folder / sub, place.folder, place.made)) {
            TrashPlaces::unused(place);
            return error;
        }
    }
    if (!openFolders(place, out)) {
        const int error = errno;
        out = {};
        TrashPlaces::unused(place);
        return error;
    }
    return 0;
}

// A place already known, opened as it stands: the names it knows hold while it looks as this
// process left it.
int reopened(TrashPlace &place, const OpenTrash &out)
{
    if (place.seen && !(*place.seen == out.look)) {
        place.seen.reset();
        place.names.clear();
    }
    return 0;
}

TrashPlace &placeWhere(bool home, const fs::path &folder, dev_t device)
{
    for (const auto &place : places()) {
        if (place->home == home && (home ? place->folder == folder : place->device == device))
            return *place;
    }
    places().push_back(std::make_unique<TrashPlace>());
    TrashPlace &place = *places().back();
    place.home = home;
    place.folder = folder;
    place.device = device;
    return place;
}

} // namespace

bool TrashPlace::Look::operator==(const Look &other) const
{
    return device == other.device && files == other.files && info == other.info &&
           sameTime(filesModified, other.filesModified) && sameTime(filesChanged, other.filesChanged) &&
           sameTime(infoModified, other.infoModified) && sameTime(infoChanged, other.infoChanged);
}

namespace TrashPlaces {

std::mutex &lock()
{
    static std::mutex mutex;
    return mutex;
}

void look(OpenTrash &trash)
{
    struct stat files {};
    struct stat info {};
    ::fstat(trash.files.get(), &files);
    ::fstat(trash.info.get(), &info);
    trash.look = {files.st_dev,  files.st_ino, info.st_ino, files.st_mtim,
                  files.st_ctim, info.st_mtim, info.st_ctim};
}

int open(dev_t device, const fs::path &item, OpenTrash &out)
{
    out = {};
    const fs::path homeFolder = TrashFolder::home();
    TrashPlace &home = placeWhere(true, homeFolder, 0);
    bool homeHere = false;
    if (openFolders(home, out)) {
        if (out.look.device == device) {
            home.device = device;
            return reopened(home, out);
        }
        out = {};
    } else {
        out = {};
        homeHere = deviceOf(homeFolder) == device;
    }
    if (homeHere) {
        home.device = device;
        return build(home, {}, out);
    }

    TrashPlace &volume = placeWhere(false, {}, device);
    if (!volume.folder.empty() && openFolders(volume, out) && out.look.device == device)
        return reopened(volume, out);
    out = {};
    const fs::path top = mountTop(item.parent_path(), device);
    std::vector<fs::path> made;
    const auto folder = volumeTrash(top, device, made);
    if (!folder) {
        removeMade(made);
        return ENODEV;
    }
    volume.folder = *folder;
    volume.relativeBase = top;
    return build(volume, std::move(made), out);
}

void used(TrashPlace &place)
{
    place.made.clear();
}

void unused(TrashPlace &place)
{
    if (place.preparing > 0 || place.made.empty())
        return;
    removeMade(place.made);
    place.seen.reset();
    place.names.clear();
}

void tryingName()
{
    ++tries;
}

std::uint64_t namesTried()
{
    return tries;
}

} // namespace TrashPlaces
