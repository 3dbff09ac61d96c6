/*
 * Scans the dropped roots for names not in the chosen Unicode form, records one item per such
 * entry with its converted name, and renames those entries in place. Through links it keeps the
 * symbolic links below the roots pointing at their renamed targets. rescan visits each path once
 * and does not examine names inside package folders, though it still notes the links there, and it
 * counts the names already in form. applyAll hands the pending and done items to links, renames
 * each pending item inside its parent folder without replacing another entry, and reports every
 * rename to links. windowsPreview and brokenExample show how decomposed names look on Windows.
 */
#include "Features/HangulFilename/HangulRenameEngine.h"

#include "Core/Files/EntryType.h"
#include "Core/Files/FreeName.h"
#include "Core/Files/RenameNoReplace.h"
#include "Core/Files/TreeWalk.h"
#include "Core/Localization.h"
#include "Core/Notify.h"
#include "Core/PendingRenames.h"
#include "Core/ScanPaths.h"
#include "Core/ScanRoots.h"
#include "Core/ScanRows.h"
#include "Core/Text.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Folders that the Finder shows as one document: listed themselves, never entered.
bool isPackage(std::string_view name)
{
    // Compared against a lowercased copy of the extension, so "Foo.APP" matches "app".
    static const std::array<std::string_view, 40> extensions = {
        "app",           "appex",        "bundle",    "component",     "docset",       "framework",
        "kext",          "mdimporter",   "mpkg",      "pkg",           "plugin",       "prefpane",
        "qlgenerator",   "saver",        "service",   "wdgt",          "xpc",          "rtfd",
        "pages",         "numbers",      "key",       "photoslibrary", "photolibrary", "aplibrary",
        "imovielibrary", "musiclibrary", "tvlibrary", "fcpbundle",     "logicx",       "band",
        "scptd",         "playground",   "xcodeproj", "xcworkspace",   "xcarchive",    "dsym",
        "sparsebundle",  "vst",          "vst3",      "mlpackage"};
    const auto dot = name.rfind('.');
    // No dot, a dot only at the start (a hidden name such as ".app") or a dot at the end means
    // there is no extension; for "a.b.app" the extension is "app".
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return false;
    std::string extension(name.substr(dot + 1));
    for (char &c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// Grapheme clusters of a text.
std::vector<QString> characters(const QString &text)
{
    std::vector<QString> out;
    // Grapheme boundaries keep a decomposed syllable, made of a leading, a vowel and a trailing
    // jamo, together as one character, and keep a base letter together with its combining accents.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.push_back(text.mid(start, end - start));
        start = end;
    }
    return out;
}

} // namespace

QString HangulRenameEngine::toString(Form form)
{
    // Any value other than nfc maps to "nfd".
    return form == Form::nfc ? QStringLiteral("nfc") : QStringLiteral("nfd");
}

std::optional<HangulRenameEngine::Form> HangulRenameEngine::formFromString(std::string_view raw)
{
    if (raw == "nfc")
        return Form::nfc;
    if (raw == "nfd")
        return Form::nfd;
    // Only the exact lowercase texts match, so "NFC" gives no form.
    return std::nullopt;
}

QString HangulRenameEngine::label(Form form)
{
    return form == Form::nfc ? L("Windows용 · 완성형 (NFC)") : L("옛 Mac 방식 · 분리형 (NFD)");
}

// Roots are standardized, not resolved: the entry dropped is the one renamed, a link included.
HangulRenameEngine::HangulRenameEngine(QObject *parent) : ScanEngine(parent, ScanSupport::standardized) {}

void HangulRenameEngine::setForm(Form form)
{
    // rescan runs even when the form did not change.
    Notify::assign(this, form_, form, &HangulRenameEngine::formChanged);
    rescan();
}

void HangulRenameEngine::rescan()
{
    // The count is gathered in counted_ and published once at the end, so
    // alreadyNormalizedCountChanged fires at most once per scan.
    counted_ = 0;
    links.beginScan(scannedRoots_);
    // Names inside a package are never examined, but its links may reach what is renamed.
    const auto noteLinksIn = [this](const auto &package) {
        // A separate scan object, so folders walked inside a package do not add to the scan's own
        // counts.
        DirectoryScan quiet; // its folders are not the scan's to count
        ScanSupport::walkBelow(quiet, package, [this](const ScanSupport::WalkEntry &entry) {
            links.note(entry);
            // Descends into every folder of the package, so links at any depth are noted.
            return entry.type().isDirectory;
        });
    };
    // Shared across all roots, so a path reached through two overlapping roots is examined only
    // once.
    ScanSupport::WalkedSet walked(scannedRoots_.size());
    relist(items_, [&](const fs::path &root) {
        if (!walked.firstVisit(root))
            return;
        // The root itself is examined too, so a dropped file or folder with a decomposed name is
        // renamed as well.
        const bool isDirectory = ScanSupport::pathType(root).isDirectory;
        const std::string_view name = ScanSupport::lastComponent(root.native());
        examine(root.native(), name, isDirectory);
        links.noteRoot(root);
        if (!isDirectory)
            return;
        // A package root has its own name examined, but nothing below it is examined.
        if (isPackage(name)) {
            noteLinksIn(root.native());
            return;
        }
        ScanSupport::walkBelow(scan, root.native(), [&](const ScanSupport::WalkEntry &entry) {
            // A path seen before is neither examined again nor descended into.
            if (!walked.firstVisit(entry.path))
                return false;
            const auto type = entry.type();
            if (type.error == ENOENT)
                return false; // gone since the listing
            examine(entry.path, entry.name(), type.isDirectory);
            links.note(entry);
            // A nested package is listed and its links noted, but the walk does not descend into
            // it.
            if (type.isDirectory && isPackage(entry.name())) {
                noteLinksIn(entry);
                return false;
            }
            // Returning true asks the walk to descend, which is done only for folders.
            return type.isDirectory;
        });
    });
    setAlreadyNormalizedCount(counted_);
}

void HangulRenameEngine::examine(const std::string &path, std::string_view name, bool isDirectory)
{
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Normalising a lossy decoding would destroy the bytes of a name that is not UTF-8.
    if (!ascii && !Text::isValidUtf8(name))
        return;
    // ASCII is in both forms.
    if (ascii || (form_ == Form::nfc ? Text::isNfc(name) : Text::isNfd(name))) {
        ++counted_;
        return;
    }
    // For example, a decomposed 한 (U+1112 U+1161 U+11AB) becomes the single syllable U+D55C under
    // NFC.
    std::string target = form_ == Form::nfc ? Text::toNfc(name) : Text::toNfd(name);
    // The new item starts pending, with the full path and only the converted last component.
    items_.push_back(Item{ScanSupport::newId(), path, std::move(target), isDirectory, {}});
}

namespace {

// Renames inside the folder of an item, reached from its root, while neighbouring items are
// renamed.
class FolderRenamer {
public:
    explicit FolderRenamer(const std::vector<fs::path> &roots) : changes_(Changes::Job::bulk, roots) {}

    // Opens the folder that holds `item`: 0, or the errno value.
    int open(std::string_view item)
    {
        // A negative descriptor means the folder could not be opened, and errno then holds the
        // reason.
        folder_ = changes_.folderOf(item);
        return folder_ < 0 ? errno : 0;
    }

    int rename(const std::string &from, const std::string &to)
    {
        // Renames relative to the opened folder and fails instead of replacing an existing entry.
        return renameNoReplaceAt(folder_, from.c_str(), to.c_str());
    }

    // True when both names lead to one entry: the file system treats the two spellings alike.
    bool sameEntry(const std::string &a, const std::string &b) const
    {
        struct stat first, second;
        // AT_SYMLINK_NOFOLLOW compares the links themselves, not their targets, so a link that
        // points at the other spelling is not taken for the same entry.
        return ::fstatat(folder_, a.c_str(), &first, AT_SYMLINK_NOFOLLOW) == 0 &&
               ::fstatat(folder_, b.c_str(), &second, AT_SYMLINK_NOFOLLOW) == 0 &&
               first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }

private:
    Changes changes_;
    int folder_ = -1;
};

} // namespace

void HangulRenameEngine::applyAll()
{
    links.startPass(scannedRoots_);
    // links gets the current path of each pending item and the new name of each done item, and
    // nothing for rows in any other state.
    links.prepare(scannedRoots_,
                  {items_.size(),
                   [this](std::size_t i) -> std::optional<std::string_view> {
                       if (items_[i].status.kind != Item::Status::Kind::pending)
                           return std::nullopt;
                       return items_[i].url;
                   },
                   [this](std::size_t i) -> std::optional<std::string_view> {
                       if (items_[i].status.kind != Item::Status::Kind::done)
                           return std::nullopt;
                       return items_[i].newName;
                   }},
                  true);
    FolderRenamer renamer(scannedRoots_);
    const auto rename = [&renamer](const Item &item) {
        const std::string_view name = ScanSupport::lastComponent(item.url);
        // parent keeps its trailing separator: for "/a/b/한.txt", name is "한.txt" and parent is
        // "/a/b/".
        const std::string_view parent = std::string_view(item.url).substr(0, item.url.size() - name.size());
        const std::string oldName(name);

        // When the folder cannot be opened, its errno is what the item reports, and no rename is
        // attempted.
        int error = renamer.open(item.url);
        if (error == 0)
            error = renamer.rename(oldName, item.newName);
        if (error == EEXIST && renamer.sameEntry(oldName, item.newName)) {
            // A file system that takes both spellings for one name: go through a temporary name.
            const std::string temp =
                ".brindlow-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
            // Two steps: the entry first takes a hidden name made from a fresh UUID, then the
            // target name. If the second step fails, the code tries to give back the old name and
            // reports the second step's error.
            error = renamer.rename(oldName, temp);
            if (error == 0) {
                error = renamer.rename(temp, item.newName);
                if (error != 0)
                    renamer.rename(temp, oldName);
            }
        }
        // EEXIST otherwise: another entry has the target name (Linux keeps both forms apart);
        // the entry keeps its own name.
        std::string to;
        // The new path is filled only on success; a failed rename returns an empty one.
        if (error == 0) {
            to.reserve(parent.size() + item.newName.size());
            to.append(parent).append(item.newName);
        }
        return ScanSupport::Renamed{error, std::move(to)};
    };
    // Each link is rewritten right after every rename it follows.
    renamePending(items_, rename, [this](int index) { links.treated(std::size_t(index)); });
    // itemsChanged is emitted here only when links.finish returns true.
    if (links.finish())
        emit itemsChanged();
}

void HangulRenameEngine::leaveOut(const std::function<bool(const std::string &path)> &gone)
{
    // Links are pruned first, by the same test.
    links.leaveOut(gone);
    // Only pending rows can be dropped; done and failed rows stay listed whatever gone says.
    const auto left = std::remove_if(items_.begin(), items_.end(), [&](const Item &item) {
        return item.status.kind == Item::Status::Kind::pending && gone(item.url);
    });
    // No signal when nothing was removed.
    if (left == items_.end())
        return;
    items_.erase(left, items_.end());
    emit itemsChanged();
}

std::optional<QString> HangulRenameEngine::brokenExample() const
{
    for (const auto &item : items_) {
        if (item.status.kind != Item::Status::Kind::pending)
            continue;
        // Only the base name is searched, so the extension never becomes the example.
        const QString base = Text::fromUtf8(splitExtension(item.newName).first);
        for (const QString &piece :
             base.split(QRegularExpression(QStringLiteral("[ _-]")), Qt::SkipEmptyParts)) {
            const std::vector<QString> chars = characters(piece);
            // A word qualifies when any of its characters changes under NFD. In NFD mode the new
            // names are already decomposed, so nothing qualifies and the result is nullopt.
            const bool decomposes = std::any_of(chars.begin(), chars.end(), [](const QString &c) {
                const std::string bytes = Text::utf8(c);
                return Text::toNfd(bytes) != bytes;
            });
            if (!decomposes)
                continue;
            QString text;
            // Long words are cut to 12 grapheme clusters plus an ellipsis, so a word of 15
            // characters shows its first 12 followed by "…".
            if (chars.size() <= 12) {
                text = piece;
            } else {
                for (std::size_t i = 0; i < 12; ++i)
                    text += chars[i];
                text += QChar(0x2026);
            }
            // The first pending item that has a qualifying word supplies the example.
            return windowsPreview(text);
        }
    }
    return std::nullopt;
}

int HangulRenameEngine::count(Item::Status::Kind kind) const
{
    using LinkKind = LinkRepair::Row::Status::Kind;
    // Guards the cast below: a status kind is converted to the link kind by its number, so both
    // enums must keep the same order.
    static_assert(int(LinkKind::pending) == int(Item::Status::Kind::pending) &&
                  int(LinkKind::done) == int(Item::Status::Kind::done) &&
                  int(LinkKind::failed) == int(Item::Status::Kind::failed));
    // Link rows are added to the items, so the page's counts include links.
    return int(ScanSupport::countWithStatus(items_, kind)) + links.count(LinkKind(kind));
}

void HangulRenameEngine::setAlreadyNormalizedCount(std::int64_t value)
{
    Notify::assign(this, alreadyNormalizedCount_, value, &HangulRenameEngine::alreadyNormalizedCountChanged);
}

QString windowsPreview(const QString &name)
{
    // The three tables follow the Unicode order of the conjoining jamo, so the offset from the
    // start of each range indexes them: U+1100 gives leading[0]. Their 19, 21 and 27 letters match
    // the sizes of the three ranges.
    static const char16_t leading[] = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
    static const char16_t vowels[] = u"ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ";
    static const char16_t trailing[] = u"ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ";
    static const std::pair<char32_t, char32_t> spacing[] = {
        {0x0300, 0x0060}, {0x0301, 0x00B4}, {0x0302, 0x02C6}, {0x0303, 0x02DC}, {0x0304, 0x00AF},
        {0x0306, 0x02D8}, {0x0307, 0x02D9}, {0x0308, 0x00A8}, {0x030A, 0x02DA}, {0x030B, 0x02DD},
        {0x030C, 0x02C7}, {0x0327, 0x00B8}, {0x0328, 0x02DB}, {0x0342, 0x1FC0}, {0x0345, 0x037A},
        {0x3099, 0x309B}, {0x309A, 0x309C}};

    // Decomposing first means composed syllables are split as well: 한 becomes U+1112 U+1161 U+11AB
    // and is shown as ㅎㅏㄴ.
    const QString decomposed = Text::fromUtf8(Text::toNfd(Text::utf8(name)));
    QString out;
    out.reserve(decomposed.size());
    for (char32_t scalar : decomposed.toUcs4()) {
        if (scalar >= 0x1100 && scalar <= 0x1112) {
            out += QChar(leading[scalar - 0x1100]);
        } else if (scalar >= 0x1161 && scalar <= 0x1175) {
            out += QChar(vowels[scalar - 0x1161]);
        } else if (scalar >= 0x11A8 && scalar <= 0x11C2) {
            out += QChar(trailing[scalar - 0x11A8]);
        } else {
            // A scalar that is not a jamo is looked up among the combining marks. A mark found
            // there is replaced by its spacing form, and any other scalar is kept as it is.
            const auto *hit = std::find_if(std::begin(spacing), std::end(spacing),
                                           [scalar](const auto &pair) { return pair.first == scalar; });
            const char32_t shown = hit != std::end(spacing) ? hit->second : scalar;
            // fromUcs4 also handles scalars above U+FFFF, which a single QChar cannot hold.
            out += QString::fromUcs4(&shown, 1);
        }
    }
    return out;
}
