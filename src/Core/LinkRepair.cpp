#include "Core/LinkRepair.h"

#include "Core/ErrorText.h"
#include "Core/Files/Descriptor.h"
#include "Core/Files/Folder.h"
#include "Core/Files/LinkText.h"
#include "Core/Files/TreeWalk.h"
#include "Core/Localization.h"
#include "Core/ScanPaths.h"
#include "Core/ScanRoots.h"
#include "Core/ScanRows.h"
#include "Core/Text.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Entry = LinkRepair::Entry;

constexpr std::string_view temporaryPrefix = ".brindlow-link-";

Entry entryOf(const struct stat &st)
{
    return {st.st_dev, st.st_ino, 0};
}

// The entry `name` in the open folder (a link at its end not followed), with its birth time: 0,
// or the errno value.
int look(int folder, const char *name, Entry &entry, mode_t *mode = nullptr)
{
    struct statx sx {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0)
        return errno;
    entry = {makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino,
             (sx.stx_mask & STATX_BTIME) != 0
                 ? std::int64_t(sx.stx_btime.tv_sec) * 1'000'000'000 + sx.stx_btime.tv_nsec
                 : 0};
    if (mode != nullptr)
        *mode = sx.stx_mode;
    return 0;
}

// The folder holding an absolute path ("" for "/").
std::string_view holderOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return path.substr(0, slash == std::string_view::npos ? 0 : slash);
}

// A hidden name of our own for a new link in the making.
std::string temporaryName()
{
    return std::string(temporaryPrefix) +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

bool isTemporaryName(std::string_view name)
{
    if (!name.starts_with(temporaryPrefix) || name.size() != temporaryPrefix.size() + 36)
        return false;
    const std::string_view id = name.substr(temporaryPrefix.size());
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

std::uint64_t hashOf(std::string_view bytes)
{
    return std::hash<std::string_view>{}(bytes);
}

std::uint64_t hashOf(Entry folder, std::string_view name)
{
    return hashOf(name) ^ (std::uint64_t(folder.inode) * 0x9E3779B97F4A7C15ULL) ^
           std::uint64_t(folder.device);
}

// The name in its other spelling (composed or decomposed) when that is in the folder.
std::optional<std::string> otherSpelling(int folder, std::string_view name)
{
    if (!Text::isValidUtf8(name))
        return std::nullopt;
    for (std::string other : {Text::toNfc(name), Text::toNfd(name)}) {
        struct stat st {};
        if (other != name && ::fstatat(folder, other.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return other;
    }
    return std::nullopt;
}

// A name of a link's text and the folder it is looked up in.
struct Part {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    Entry folder;
};

struct Resolved {
    std::string text;        // the text, healed names in their other spelling
    std::vector<Part> parts; // every name of `text`
    bool complete = false;   // every name was found
    bool healed = false;     // some name was found only in its other spelling
};

// Follows a link's text name by name from the open folder holding the link, as the kernel does (a
// link met on the way is followed, ".." leads to the real parent). With `within` (the roots), a
// name that is not there is looked for in its other spelling, below the roots (`at`: the path of
// the folder holding the link; "." and ".." are followed by the words of the text).
Resolved resolve(int folder, std::string_view text, std::string at, const std::vector<fs::path> *within)
{
    Resolved out;
    out.text.reserve(text.size());
    const bool absolute = text.starts_with('/');
    if (absolute)
        at.clear();
    Descriptor held(
        ::openat(absolute ? AT_FDCWD : folder, absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    // The folder held, looked at when a name needs it (a flag, not an optional: GCC's -O1 takes an
    // optional's payload for uninitialised here).
    Entry here;
    bool hereKnown = false;
    for (std::size_t start = 0;;) {
        if (!held.valid())
            return out;
        const auto slash = text.find('/', start);
        const std::string_view word =
            text.substr(start, slash == std::string_view::npos ? slash : slash - start);
        const bool more = slash != std::string_view::npos && text.find_first_not_of('/', slash) != slash;
        if (word == "..") {
            held = Descriptor(::openat(held.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            hereKnown = false;
            at.resize(holderOf(at).size());
            out.text += word;
        } else if (!word.empty() && word != ".") {
            struct stat st {};
            if (!hereKnown) {
                if (::fstat(held.get(), &st) != 0)
                    return out;
                here = entryOf(st);
                hereKnown = true;
            }
            std::string name(word);
            if (::fstatat(held.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                auto other = errno == ENOENT && within ? otherSpelling(held.get(), word) : std::nullopt;
                if (!other || ScanSupport::rootOf(*within, at + "/" + *other).empty())
                    return out;
                name = std::move(*other);
                out.healed = true;
            }
            out.parts.push_back({std::uint32_t(out.text.size()), std::uint32_t(name.size()), here});
            out.text += name;
            at.append("/").append(name);
            if (more) {
                held = Descriptor(::openat(held.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                hereKnown = false;
            }
        } else {
            out.text += word;
        }
        if (slash == std::string_view::npos)
            break;
        out.text += '/';
        start = slash + 1;
    }
    out.complete = true;
    return out;
}

// `text` with each use's bytes replaced by the name newName(row) gives, where it gives one.
template <typename Use, typename NewName>
std::string respelled(const std::string &text, const std::vector<Use> &uses, NewName &&newName)
{
    std::string out = text;
    // From the last use back, so that the offsets before it hold.
    for (auto use = uses.rbegin(); use != uses.rend(); ++use)
        if (const auto name = newName(use->row))
            out.replace(use->offset, use->length, *name);
    return out;
}

QString changedText()
{
    return L("목록에 올린 뒤 파일이 바뀌어 그대로 두었습니다");
}

} // namespace

void LinkRepair::clear()
{
    scanRoots_.clear();
    links_.clear();
    leftovers_.clear();
    rows_.clear();
}

void LinkRepair::beginScan(const std::vector<fs::path> &roots)
{
    clear();
    scanRoots_ = roots;
}

void LinkRepair::note(const ScanSupport::WalkEntry &entry)
{
    if (entry.entry.type != DT_LNK && entry.entry.type != DT_UNKNOWN)
        return;
    struct stat st {};
    if (entry.entry.type == DT_UNKNOWN && (entry.lstat(st) != 0 || !S_ISLNK(st.st_mode)))
        return;
    noteAt(entry.folder.descriptor(), entry.path, entry.name());
}

void LinkRepair::noteRoot(const fs::path &root)
{
    struct stat st {};
    const std::string name = root.filename().native();
    const Folder folder = Folder::open(root.parent_path(), false);
    if (!name.empty() && folder.isOpen() && folder.lstat(name.c_str(), st) == 0 && S_ISLNK(st.st_mode))
        noteAt(folder.descriptor(), root.native(), name);
}

void LinkRepair::noteAt(int folder, const std::string &path, const std::string &name)
{
    if (isTemporaryName(name)) {
        leftovers_.push_back(path);
        return;
    }
    links_.push_back({path});
    const auto text = linkText(folder, name.c_str());
    struct stat st {};
    if (!text || ::fstatat(folder, text->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return;
    // Reaching nothing: healed when only the spelling of a name below the roots is off.
    Resolved healed = resolve(folder, *text, std::string(holderOf(path)), &scanRoots_);
    if (!healed.complete || !healed.healed ||
        ::fstatat(folder, healed.text.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    links_.back().row = std::int32_t(rows_.size());
    rows_.push_back({ScanSupport::newId(), path, *text, std::move(healed.text), {}});
}

int LinkRepair::folderOf(std::string_view path)
{
    if (!folders_)
        folders_.emplace(Changes::Job::single, roots_ ? *roots_ : std::vector<fs::path>{});
    return folders_->folderOf(path);
}

void LinkRepair::startPass(const std::vector<fs::path> &roots)
{
    replaced_.clear();
    roots_ = &roots;
    folders_.reset();
    // A rewrite cut short left its new link, or the old one it swapped out, under a hidden name.
    for (const std::string &path : leftovers_) {
        const int folder = folderOf(path);
        const std::string name(ScanSupport::lastComponent(path));
        struct stat st {};
        if (folder >= 0 && ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode))
            ::unlinkat(folder, name.c_str(), 0);
    }
    leftovers_.clear();
    folders_.reset();
    roots_ = nullptr;
}

void LinkRepair::prepare(const std::vector<fs::path> &roots, Step step, bool heal)
{
    roots_ = &roots;
    step_ = std::move(step);
    folders_.reset();
    active_.clear();
    byRow_.clear();
    deferred_.clear();
    changed_ = false;
    const bool healing = heal && count(Row::Status::Kind::pending) > 0;
    if (links_.empty())
        return;

    // The rows the step renames, by their paths and by their names in the folders holding them.
    struct Named {
        std::uint64_t hash;
        std::uint32_t row;
        Entry folder;
    };
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byPath;
    std::vector<Named> byName;
    std::string lastFolder;
    std::optional<Entry> lastEntry;
    for (std::size_t i = 0; i < step_.rows; ++i) {
        const auto path = step_.pendingPath(i);
        if (!path)
            continue;
        byPath.emplace_back(hashOf(*path), std::uint32_t(i));
        if (const std::string_view holder = holderOf(*path); holder != lastFolder || !lastEntry) {
            lastFolder = holder;
            lastEntry.reset();
            struct stat st {};
            if (const int folder = folderOf(*path); folder >= 0 && ::fstat(folder, &st) == 0)
                lastEntry = entryOf(st);
        }
        if (lastEntry)
            byName.push_back(
                {hashOf(*lastEntry, ScanSupport::lastComponent(*path)), std::uint32_t(i), *lastEntry});
    }
    if (byPath.empty() && !healing)
        return;
    std::sort(byPath.begin(), byPath.end());
    std::sort(byName.begin(), byName.end(), [](const Named &a, const Named &b) { return a.hash < b.hash; });

    for (std::uint32_t k = 0; k < links_.size(); ++k) {
        Noted &link = links_[k];
        const bool healRow =
            heal && link.row >= 0 && rows_[std::size_t(link.row)].status.kind == Row::Status::Kind::pending;
        const auto healFailed = [&](int error) {
            if (!healRow)
                return;
            rows_[std::size_t(link.row)].status = {Row::Status::Kind::failed, errorText(error)};
            changed_ = true;
        };
        const int folder = folderOf(link.path);
        const std::string name(ScanSupport::lastComponent(link.path));
        Active active;
        mode_t mode = 0;
        std::optional<std::string> text;
        if (const int error = folder < 0 ? errno : look(folder, name.c_str(), active.entry, &mode)) {
            healFailed(error);
            continue;
        }
        if (!S_ISLNK(mode) || !(text = linkText(folder, name.c_str()))) {
            healFailed(ENOENT);
            continue;
        }
        active.link = k;
        active.since = replaced_.size();
        active.text = std::move(*text);
        active.original = active.text;

        // Its folders, or itself, that the step renames.
        for (std::size_t end = 1; end <= link.path.size(); ++end) {
            if (end != link.path.size() && link.path[end] != '/')
                continue;
            const std::string_view prefix = std::string_view(link.path).substr(0, end);
            const std::string_view last = ScanSupport::lastComponent(prefix);
            auto at = std::lower_bound(byPath.begin(), byPath.end(),
                                       std::make_pair(hashOf(prefix), std::uint32_t(0)));
            for (; at != byPath.end() && at->first == hashOf(prefix); ++at)
                if (step_.pendingPath(at->second) == prefix)
                    active.inPath.push_back(
                        {std::uint32_t(end - last.size()), std::uint32_t(last.size()), at->second});
        }

        // The names of its text that the step renames.
        Resolved resolved;
        if (look(folder, active.text.c_str(), active.target) == 0) {
            if (healRow) {
                // Reaching its entry again: nothing is left to heal.
                rows_[std::size_t(link.row)].status = {Row::Status::Kind::done, {}};
                rows_[std::size_t(link.row)].newText = active.text;
                changed_ = true;
            }
            if (!byName.empty())
                resolved = resolve(folder, active.text, std::string(holderOf(link.path)), nullptr);
            active.base = active.text;
        } else if (healRow) {
            resolved = resolve(folder, active.text, std::string(holderOf(link.path)), roots_);
            if (!resolved.complete || !resolved.healed ||
                look(folder, resolved.text.c_str(), active.target) != 0) {
                healFailed(ENOENT);
                resolved = {};
            } else {
                active.base = resolved.text;
            }
        }
        if (resolved.complete) {
            for (const Part &part : resolved.parts) {
                const std::string_view word =
                    std::string_view(resolved.text).substr(part.offset, part.length);
                const std::uint64_t hash = hashOf(part.folder, word);
                auto at = std::lower_bound(byName.begin(), byName.end(), hash,
                                           [](const Named &n, std::uint64_t h) { return n.hash < h; });
                for (; at != byName.end() && at->hash == hash; ++at)
                    if (at->folder == part.folder &&
                        ScanSupport::lastComponent(*step_.pendingPath(at->row)) == word)
                        active.inText.push_back({part.offset, part.length, at->row});
            }
        }

        const bool rewrites = !active.base.empty() && (!active.inText.empty() || active.base != active.text);
        if (!rewrites && active.inPath.empty())
            continue;
        active.written = !rewrites;
        active.waiting = std::uint32_t(active.inText.size());
        for (const Use &use : active.inText)
            byRow_.emplace_back(use.row, std::uint32_t(active_.size()));
        active_.push_back(std::move(active));
    }
    std::sort(byRow_.begin(), byRow_.end());
    // What waits on no rename (a healed text) is written now.
    for (std::uint32_t i = 0; i < active_.size(); ++i)
        if (!active_[i].written && active_[i].waiting == 0)
            rewrite(i, Pass::last);
}

void LinkRepair::treated(std::size_t row)
{
    // A folder may have moved: reached afresh from its root.
    folders_.reset();
    const bool renamed = step_.newName(row).has_value();
    auto at =
        std::lower_bound(byRow_.begin(), byRow_.end(), std::make_pair(std::uint32_t(row), std::uint32_t(0)));
    for (; at != byRow_.end() && at->first == row; ++at) {
        Active &active = active_[at->second];
        if (active.written || active.waiting == 0)
            continue;
        // Kept reaching its entry after every rename it follows, not only after the last.
        if (--active.waiting == 0)
            rewrite(at->second, Pass::last);
        else if (renamed)
            rewrite(at->second, Pass::along);
    }
}

bool LinkRepair::finish()
{
    folders_.reset();
    // A link still waiting was not told of some rename (one that failed): it is written with what
    // was renamed. Then those whose new text did not reach their entry yet, which may have gone
    // through a link rewritten since.
    for (std::uint32_t i = 0; i < active_.size(); ++i)
        if (!active_[i].written && active_[i].waiting > 0)
            rewrite(i, Pass::last);
    for (const std::uint32_t index : deferred_) // a last try defers nothing more
        if (!active_[index].written)
            rewrite(index, Pass::lastTry);
    for (const Active &active : active_) {
        Noted &link = links_[active.link];
        link.path = currentPath(active);
        if (link.row >= 0)
            rows_[std::size_t(link.row)].path = link.path;
    }
    active_.clear();
    byRow_.clear();
    deferred_.clear();
    step_ = {};
    folders_.reset();
    roots_ = nullptr;
    return std::exchange(changed_, false);
}

std::string LinkRepair::currentPath(const Active &active) const
{
    return respelled(links_[active.link].path, active.inPath, step_.newName);
}

std::size_t LinkRepair::Replacements::add(Entry before, Entry after)
{
    byBefore_[{before.device, before.inode}].push_back(list_.size());
    list_.emplace_back(before, after);
    return list_.size() - 1;
}

void LinkRepair::Replacements::clear()
{
    list_.clear();
    byBefore_.clear();
}

std::optional<LinkRepair::Entry> LinkRepair::Replacements::standing(Entry entry, std::size_t from) const
{
    std::optional<Entry> now;
    for (;;) {
        const auto found = byBefore_.find({entry.device, entry.inode});
        if (found == byBefore_.end())
            return now;
        auto next = std::lower_bound(found->second.begin(), found->second.end(), from);
        while (next != found->second.end() && !(list_[*next].first == entry))
            ++next; // another entry of the same number, one born at another time
        if (next == found->second.end())
            return now;
        now = entry = list_[*next].second;
        from = *next + 1;
    }
}

LinkRepair::Row &LinkRepair::rowOf(Noted &link, const std::string &text)
{
    if (link.row < 0) {
        link.row = std::int32_t(rows_.size());
        rows_.push_back({ScanSupport::newId(), link.path, text, text, {}});
    }
    return rows_[std::size_t(link.row)];
}

void LinkRepair::rewrite(std::uint32_t index, Pass pass)
{
    Active &active = active_[index];
    const std::string newText = respelled(active.base, active.inText, step_.newName);
    const std::string path = currentPath(active);
    if (newText != active.text) {
        const int folder = folderOf(path);
        // The new text must name the very entry the old one did: 0, else the errno value of the
        // look, or -1 for another entry.
        Entry reached;
        int unreached = folder < 0 ? errno : look(folder, newText.c_str(), reached);
        if (unreached == 0 &&
            reached != replaced_.standing(active.target, active.since).value_or(active.target))
            unreached = -1;
        Retargeted made;
        if (unreached == 0)
            made = retarget(folder, std::string(ScanSupport::lastComponent(path)), active.entry, active.text,
                            newText);
        // Along the way a failure is left to the last rename it waits on, which tries again; a new
        // text that reaches nothing yet may go through a link that is rewritten later.
        if (!made.made && pass == Pass::along)
            return;
        if (unreached != 0 && folder >= 0 && pass == Pass::last) {
            deferred_.push_back(index);
            return;
        }
        Row &row = rowOf(links_[active.link], active.original);
        row.path = path;
        row.newText = newText;
        changed_ = true;
        if (made.made) {
            row.status = {Row::Status::Kind::done, {}};
            active.before.push_back(active.entry);
            replaced_.add(active.entry, *made.made);
            active.entry = *made.made;
            active.text = newText;
        } else {
            const int error = unreached != 0 ? unreached : made.error;
            row.status = {Row::Status::Kind::failed, error > 0 ? errorText(error) : changedText()};
        }
    }
    if (pass == Pass::along)
        return;
    if (newText == active.text && links_[active.link].row >= 0) {
        // A link to heal whose text the renames made right.
        Row &row = rows_[std::size_t(links_[active.link].row)];
        if (row.status.kind == Row::Status::Kind::pending) {
            Entry reached;
            const int folder = folderOf(path);
            const int error = folder < 0 ? errno : look(folder, newText.c_str(), reached);
            row.status = error == 0 ? Row::Status{Row::Status::Kind::done, {}}
                                    : Row::Status{Row::Status::Kind::failed, errorText(error)};
            row.newText = newText;
            changed_ = true;
        }
    }
    active.written = true;
    if (!active.before.empty() && watcher_)
        watcher_(Rewrite{path, active.original, active.text, active.before, active.entry});
}

void LinkRepair::leaveOut(const std::function<bool(const std::string &path)> &gone)
{
    std::vector<std::int32_t> renumbered(rows_.size(), -1);
    std::vector<Noted> kept;
    for (Noted &link : links_) {
        if (gone(link.path))
            continue;
        if (link.row >= 0) {
            renumbered[std::size_t(link.row)] = 0;
        }
        kept.push_back(std::move(link));
    }
    std::vector<Row> rows;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (renumbered[i] < 0)
            continue;
        renumbered[i] = std::int32_t(rows.size());
        rows.push_back(std::move(rows_[i]));
    }
    for (Noted &link : kept)
        if (link.row >= 0)
            link.row = renumbered[std::size_t(link.row)];
    links_ = std::move(kept);
    rows_ = std::move(rows);
    std::erase_if(leftovers_, gone);
}

int LinkRepair::count(Row::Status::Kind kind) const
{
    return int(std::count_if(rows_.begin(), rows_.end(),
                             [kind](const Row &row) { return row.status.kind == kind; }));
}

LinkRepair::Retargeted LinkRepair::retarget(int folder, const std::string &name, Entry link,
                                            std::string_view text, const std::string &newText)
{
    // Whether `entry` is the link `inode` with the text `expected`.
    const auto holds = [&](const std::string &entry, Entry inode, std::string_view expected) {
        Entry found;
        mode_t mode = 0;
        return look(folder, entry.c_str(), found, &mode) == 0 && S_ISLNK(mode) && found == inode &&
               linkText(folder, entry.c_str()) == expected;
    };
    const std::string temporary = temporaryName();
    if (::symlinkat(newText.c_str(), folder, temporary.c_str()) != 0)
        return {std::nullopt, errno};
    Entry created;
    if (const int error = look(folder, temporary.c_str(), created))
        return {std::nullopt, error};
    const auto dropCreated = [&] {
        if (holds(temporary, created, newText))
            ::unlinkat(folder, temporary.c_str(), 0);
    };

    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0) {
        // What was swapped out must be the link: anything else goes back.
        if (!holds(temporary, link, text)) {
            ::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE);
            dropCreated();
            return {};
        }
        ::unlinkat(folder, temporary.c_str(), 0);
        return {created, 0};
    }
    // A file system that cannot swap two names: look, then replace.
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) {
        dropCreated();
        return {std::nullopt, error};
    }
    if (!holds(name, link, text)) {
        dropCreated();
        return {};
    }
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        const int failed = errno;
        dropCreated();
        return {std::nullopt, failed};
    }
    return {created, 0};
}
