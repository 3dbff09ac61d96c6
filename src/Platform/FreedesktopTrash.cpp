#include "Platform/FreedesktopTrash.h"

#include "Core/ErrorText.h"
#include "Core/FilePath.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/Changes.h"
#include "Core/Files/Descriptor.h"
#include "Core/Files/FileError.h"
#include "Core/Files/FreeName.h"
#include "Core/Files/LongPath.h"
#include "Core/Files/RenameNoReplace.h"
#include "Core/Files/TrashFolder.h"
#include "Core/Localization.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

Trash *installedTrash = nullptr;

QString nameOf(const fs::path &path)
{
    return FilePath::display(path.filename());
}

[[noreturn]] void failMove(const fs::path &item, int error)
{
    throw Trash::moveFailed(item, error);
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

// Creates each missing folder of the path with mode 0700; 0 or errno.
int makeFolders(const fs::path &path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (path.has_relative_path() && path.parent_path() != path) {
        if (int error = makeFolders(path.parent_path()))
            return error;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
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

struct TrashPlace {
    fs::path folder;       // holds files/ and info/
    fs::path relativeBase; // Path= in .trashinfo is relative to this; empty for absolute paths
};

// The trash of a volume other than the home trash's, after the two forms the specification allows.
std::optional<TrashPlace> volumeTrash(const fs::path &top, dev_t device)
{
    const std::string uid = std::to_string(::getuid());
    struct stat st;
    const fs::path shared = top / ".Trash";
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const fs::path mine = shared / uid;
        if (::mkdir(mine.c_str(), 0700) == 0 || errno == EEXIST) {
            if (isOwnFolder(mine) && deviceOf(mine) == device)
                return TrashPlace{mine, top};
        }
    }
    const fs::path mine = top / (".Trash-" + uid);
    if (::mkdir(mine.c_str(), 0700) == 0 || errno == EEXIST) {
        if (isOwnFolder(mine) && deviceOf(mine) == device)
            return TrashPlace{mine, top};
    }
    return std::nullopt;
}

// Percent-encoding of the path bytes for the Path= key; "/" and unreserved characters stay.
std::string escapePath(const std::string &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string deletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The name in files/ for the n-th attempt: the item's name, then "name 2.ext", "name 3.ext", …,
// shortened so that the .trashinfo name still fits a file name.
std::string trashName(const std::string &name, int attempt)
{
    auto [stem, extension] = splitExtension(name);
    std::string suffix;
    if (attempt != 1)
        suffix.append(" ").append(std::to_string(attempt));
    const std::size_t limit = 255 - std::string(".trashinfo").size();
    if (stem.size() + suffix.size() + extension.size() > limit) {
        if (extension.size() + suffix.size() >= limit)
            extension.clear();
        stem.resize(limit - suffix.size() - extension.size());
        // Do not end inside a UTF-8 sequence.
        while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80)
            stem.pop_back();
        if (!stem.empty() && static_cast<unsigned char>(stem.back()) >= 0xC0)
            stem.pop_back();
    }
    return stem + suffix + extension;
}

// Whether `name` names one entry of a folder.
bool isEntryName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

Trash &Trash::shared()
{
    if (installedTrash)
        return *installedTrash;
    static FreedesktopTrash freedesktop;
    return freedesktop;
}

void Trash::install(Trash *trash)
{
    installedTrash = trash;
}

fs::path FreedesktopTrash::homeTrash()
{
    return TrashFolder::home();
}

Trash::Error Trash::moveFailed(const fs::path &item, int error)
{
    return Error(L("'%@' 항목을 휴지통으로 옮기지 못했습니다. (%@)", nameOf(item), errorText(error)));
}

namespace {

// Where a move goes: the Trash's files/ and info/ folders and the text of the item's record.
struct Destination {
    fs::path files;
    fs::path info;
    std::string record;
};

Destination destinationFor(int folder, const std::string &name, const fs::path &item)
{
    if (!isEntryName(name) || !item.is_absolute())
        failMove(item, EINVAL);
    struct stat st;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        failMove(item, errno);
    if (::fstat(folder, &st) != 0)
        failMove(item, errno);
    const dev_t device = st.st_dev;

    TrashPlace place;
    const fs::path home = FreedesktopTrash::homeTrash();
    if (deviceOf(home) == device) {
        place.folder = home;
    } else {
        const fs::path top = mountTop(item.parent_path(), device);
        auto volume = volumeTrash(top, device);
        if (!volume)
            throw Trash::Error(L("'%@' 항목이 있는 볼륨에 휴지통을 만들 수 없습니다.", nameOf(item)));
        place = *volume;
    }
    Destination to{place.folder / "files", place.folder / "info", {}};
    for (const fs::path &dir : {to.files, to.info}) {
        if (int error = makeFolders(dir))
            failMove(item, error);
    }
    const std::string recorded =
        place.relativeBase.empty() ? item.native() : item.lexically_relative(place.relativeBase).native();
    to.record = "[Trash Info]\nPath=" + escapePath(recorded) + "\nDeletionDate=" + deletionDate() + "\n";
    return to;
}

// The record, written and not yet named: its name reserves the item's name in files/. It describes
// a file that stays in the Trash, so a power cut that loses it loses none of the user's data: its
// name waits for the folder's sync, not for a journal commit of its own.
AtomicFile newRecord(const Destination &to, Changes &changes)
{
    AtomicFile record(changes,
                      Descriptor(::open(to.info.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)),
                      to.info / ".trashinfo", FileMode::exactly(0600));
    record.syncLightly();
    record.write(to.record);
    return record;
}

// Names the record (the one written ahead first) under the first free name and moves the item.
fs::path moveInto(int folder, const std::string &name, const fs::path &item, const Destination &to,
                  std::optional<AtomicFile> &record, Changes &changes)
{
    const Descriptor filesFolder(::open(to.files.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!filesFolder.valid())
        failMove(item, errno);
    for (int attempt = 1; attempt <= 10000; ++attempt) {
        const std::string candidate = trashName(name, attempt);
        const std::string recordName = candidate + ".trashinfo";
        try {
            if (!record)
                record.emplace(newRecord(to, changes));
            record->commit(AtomicFile::Naming::exact, recordName); // on EEXIST it stays unnamed
        } catch (const FileError &error) {
            if (error.error() == EEXIST)
                continue;
            failMove(item, error.error() != 0 ? error.error() : EIO);
        }
        record.reset();
        const int error = renameNoReplaceAt(folder, name.c_str(), filesFolder.get(), candidate.c_str());
        if (error == 0)
            return to.files / candidate;
        ::unlink((to.info / recordName).c_str());
        if (error != EEXIST)
            failMove(item, error);
    }
    failMove(item, EEXIST);
}

class PreparedMove final : public Trash::Move {
public:
    PreparedMove(int folder, std::string name, fs::path item, Destination to, Changes &changes)
        : folder_(folder), name_(std::move(name)), item_(std::move(item)), to_(std::move(to)),
          changes_(changes), record_(newRecord(to_, changes))
    {
    }
    AtomicFile *record() override { return record_ ? &*record_ : nullptr; }
    fs::path finish() override { return moveInto(folder_, name_, item_, to_, record_, changes_); }

private:
    int folder_;
    std::string name_;
    fs::path item_;
    Destination to_;
    Changes &changes_;
    std::optional<AtomicFile> record_;
};

// A move left whole to finish().
class LaterMove final : public Trash::Move {
public:
    LaterMove(Trash &trash, int folder, std::string name, fs::path item, Changes &changes)
        : trash_(trash), folder_(folder), name_(std::move(name)), item_(std::move(item)), changes_(changes)
    {
    }
    fs::path finish() override { return trash_.moveToTrashAt(folder_, name_, item_, changes_); }

private:
    Trash &trash_;
    int folder_;
    std::string name_;
    fs::path item_;
    Changes &changes_;
};

} // namespace

std::unique_ptr<Trash::Move> Trash::prepareMoveAt(int folder, const std::string &name, const fs::path &item,
                                                  Changes &changes)
{
    return std::make_unique<LaterMove>(*this, folder, name, item, changes);
}

fs::path FreedesktopTrash::moveToTrashAt(int folder, const std::string &name, const fs::path &item,
                                         Changes &changes)
{
    std::optional<AtomicFile> record;
    return moveInto(folder, name, item, destinationFor(folder, name, item), record, changes);
}

std::unique_ptr<Trash::Move> FreedesktopTrash::prepareMoveAt(int folder, const std::string &name,
                                                             const fs::path &item, Changes &changes)
{
    // What fails here fails again, and is reported, when the move is made.
    try {
        return std::make_unique<PreparedMove>(folder, name, item, destinationFor(folder, name, item),
                                              changes);
    } catch (const Trash::Error &) {
    } catch (const FileError &) {
    }
    return Trash::prepareMoveAt(folder, name, item, changes);
}

void FreedesktopTrash::restoreAt(const fs::path &trashed, int folder, const std::string &name,
                                 const fs::path &original)
{
    const int error =
        isEntryName(name) ? renameNoReplaceAt(AT_FDCWD, trashed.c_str(), folder, name.c_str()) : EINVAL;
    if (error != 0) {
        throw Trash::Error(
            L("'%@' 항목을 휴지통에서 되돌리지 못했습니다. (%@)", nameOf(original), errorText(error)));
    }
    const fs::path files = trashed.parent_path();
    if (files.filename() == "files") {
        const fs::path infoPath = files.parent_path() / "info" / (trashed.filename().native() + ".trashinfo");
        ::unlink(infoPath.c_str());
    }
}
