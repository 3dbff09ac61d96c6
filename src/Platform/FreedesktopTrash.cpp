#include "Platform/FreedesktopTrash.h"

#include "Core/ErrorText.h"
#include "Core/FilePath.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/Changes.h"
#include "Core/Files/Descriptor.h"
#include "Core/Files/FileError.h"
#include "Core/Files/RenameNoReplace.h"
#include "Core/Files/TrashFolder.h"
#include "Core/Localization.h"
#include "Platform/TrashNames.h"
#include "Platform/TrashPlaces.h"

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

// A name taken this often in a row by others while we look: the Trash is read again.
constexpr int triesBeforeRelisting = 16;
constexpr int mostTries = 1000;

// The item's device, after checking that it is there: the Trash it goes to depends on it.
dev_t deviceFor(int folder, const std::string &name, const fs::path &item)
{
    if (!isEntryName(name) || !item.is_absolute())
        failMove(item, EINVAL);
    struct stat st;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        failMove(item, errno);
    if (::fstat(folder, &st) != 0)
        failMove(item, errno);
    return st.st_dev;
}

// The Trash the item goes to, open for the move (the places' lock held).
OpenTrash openTrash(int folder, const std::string &name, const fs::path &item)
{
    const dev_t device = deviceFor(folder, name, item);
    OpenTrash trash;
    if (const int error = TrashPlaces::open(device, item, trash)) {
        if (error == ENODEV)
            throw Trash::Error(L("'%@' 항목이 있는 볼륨에 휴지통을 만들 수 없습니다.", nameOf(item)));
        failMove(item, error);
    }
    return trash;
}

std::string recordText(const TrashPlace &place, const fs::path &item)
{
    const std::string recorded =
        place.relativeBase.empty() ? item.native() : item.lexically_relative(place.relativeBase).native();
    return "[Trash Info]\nPath=" + escapePath(recorded) + "\nDeletionDate=" + deletionDate() + "\n";
}

// The record, written and not yet named: its name reserves the item's name in files/. It describes
// a file that stays in the Trash, so a power cut that loses it loses none of the user's data: its
// name waits for the folder's sync, not for a journal commit of its own.
AtomicFile newRecord(const OpenTrash &trash, const std::string &text, Changes &changes)
{
    AtomicFile record(changes, trash.info.get(), trash.place->folder / "info" / ".trashinfo",
                      FileMode::exactly(0600));
    record.syncLightly();
    record.write(text);
    return record;
}

// Names the record (the one written ahead, if any) under the first free name and moves the item
// there (the places' lock held). A name found taken is passed over: the first time, the Trash's
// names are read, and the search goes on from the number where the last one for the name ended.
fs::path moveInto(int folder, const std::string &name, const fs::path &item, OpenTrash &trash,
                  const std::string &text, std::optional<AtomicFile> &record, Changes &changes)
{
    TrashPlace &place = *trash.place;
    bool listed = place.seen.has_value();
    std::string candidate = listed ? place.names.next(name) : TrashNames::candidate(name, 1);
    int error = 0;
    for (int tries = 1;; ++tries) {
        const std::string recordName = candidate + ".trashinfo";
        bool named = false;
        try {
            if (!record)
                record.emplace(newRecord(trash, text, changes));
            TrashPlaces::tryingName();
            named = record->commitUnlessTaken(recordName);
        } catch (const FileError &failure) {
            record.reset();
            error = failure.error() != 0 ? failure.error() : EIO;
            break;
        }
        if (named) {
            record.reset();
            error = renameNoReplaceAt(folder, name.c_str(), trash.files.get(), candidate.c_str());
            if (error == 0)
                break;
            ::unlinkat(trash.info.get(), recordName.c_str(), 0);
            if (error != EEXIST)
                break;
        }
        if (tries == mostTries) {
            error = EEXIST;
            break;
        }
        if (!listed || tries % triesBeforeRelisting == 0) {
            place.names.clear();
            place.names.list(trash.files.get(), trash.info.get());
            listed = true;
        }
        place.names.take(candidate);
        candidate = place.names.next(name);
    }
    if (listed) {
        // What the Trash holds now is what the names say: the next move needs no listing.
        if (error == 0)
            place.names.take(candidate);
        TrashPlaces::look(trash);
        place.seen = trash.look;
    }
    if (error != 0) {
        TrashPlaces::unused(place);
        failMove(item, error);
    }
    TrashPlaces::used(place);
    return place.folder / "files" / candidate;
}

class PreparedMove final : public Trash::Move {
public:
    PreparedMove(int folder, std::string name, fs::path item, Changes &changes)
        : folder_(folder), name_(std::move(name)), item_(std::move(item)), changes_(changes)
    {
        const std::lock_guard guard(TrashPlaces::lock());
        OpenTrash trash = openTrash(folder_, name_, item_);
        place_ = trash.place;
        ++place_->preparing;
        infoFolder_ = {trash.look.device, trash.look.info};
        text_ = recordText(*place_, item_);
        try {
            record_.emplace(newRecord(trash, text_, changes_));
        } catch (...) {
            giveUp();
            throw;
        }
    }
    ~PreparedMove() override
    {
        if (place_) {
            record_.reset();
            const std::lock_guard guard(TrashPlaces::lock());
            giveUp();
        }
    }
    AtomicFile *record() override { return record_ ? &*record_ : nullptr; }
    fs::path finish() override
    {
        const std::lock_guard guard(TrashPlaces::lock());
        // The move's own outcome decides whether the folders made for it stay.
        TrashPlace *const prepared = std::exchange(place_, nullptr);
        if (prepared)
            --prepared->preparing;
        OpenTrash trash;
        try {
            trash = openTrash(folder_, name_, item_);
        } catch (const Trash::Error &) {
            if (prepared)
                TrashPlaces::unused(*prepared);
            throw;
        }
        // A record written ahead in a folder that has been replaced since is written again.
        if (std::pair(trash.look.device, trash.look.info) != infoFolder_)
            record_.reset();
        return moveInto(folder_, name_, item_, trash, text_, record_, changes_);
    }

private:
    // This move no longer holds the folders made for its place.
    void giveUp()
    {
        if (!place_)
            return;
        --place_->preparing;
        TrashPlaces::unused(*std::exchange(place_, nullptr));
    }

    int folder_;
    std::string name_;
    fs::path item_;
    Changes &changes_;
    TrashPlace *place_ = nullptr;
    std::pair<dev_t, ino_t> infoFolder_{};
    std::string text_;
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
    const std::lock_guard guard(TrashPlaces::lock());
    OpenTrash trash = openTrash(folder, name, item);
    std::optional<AtomicFile> record;
    return moveInto(folder, name, item, trash, recordText(*trash.place, item), record, changes);
}

std::unique_ptr<Trash::Move> FreedesktopTrash::prepareMoveAt(int folder, const std::string &name,
                                                             const fs::path &item, Changes &changes)
{
    // What fails here fails again, and is reported, when the move is made.
    try {
        return std::make_unique<PreparedMove>(folder, name, item, changes);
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
