#include "Features/TextEncoding/TextEncodingEngine.h"

#include "Core/ErrorText.h"
#include "Core/FilePath.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/Descriptor.h"
#include "Core/Files/DescriptorLimit.h"
#include "Core/Files/FileError.h"
#include "Core/Files/FreeName.h"
#include "Core/Files/LongPath.h"
#include "Core/Localization.h"
#include "Core/Notify.h"
#include "Core/PathExtension.h"
#include "Core/ScanRoots.h"
#include "Core/ScanRows.h"
#include "Core/Text.h"
#include "Features/TextEncoding/TextDetector.h"
#include "Features/TextEncoding/TextFile.h"
#include "Features/TextEncoding/TextTranscoder.h"
#include "Platform/Trash.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

FileError ioError(const char *key)
{
    return FileError(L(key));
}

// The file cannot be read, for the C library's reason `error`; 0: it is no regular file.
FileError unreadable(int error)
{
    return FileError(L("파일을 읽을 수 없습니다 (%@)",
                       error != 0 ? errorText(error) : FileError::reason(FileError::ReadFault::notRegular)),
                     error);
}

FileError changedSinceScan()
{
    return ioError("목록에 올린 뒤 파일이 바뀌어 그대로 두었습니다");
}

// What a row's conversion replaces: the row's own entry, or for a symbolic link to a file within
// the dropped roots that file, converted in its place so that the link keeps pointing to it
// (nullopt, with errno set, when it cannot be found). A link that leads outside the roots is replaced itself,
// as any other entry, and the file it points to stays as it is: nothing outside the roots changes through a
// link found below them.
struct Rewrite {
    fs::path file;
    bool link = false; // the entry replaced is the row's link itself
};
std::optional<Rewrite> rewriteOf(const fs::path &url, const std::vector<fs::path> &roots)
{
    struct stat st {};
    if (LongPath::lstat(url, st) != 0 || !S_ISLNK(st.st_mode))
        return Rewrite{url};
    auto real = FilePath::realPath(url);
    if (!real)
        return std::nullopt;
    if (ScanSupport::rootOf(roots, real->native()).empty())
        return Rewrite{url, true};
    return Rewrite{std::move(*real)};
}

// The identity of the regular file the path leads to (links followed).
std::optional<FileIdentity> identityThrough(const fs::path &path)
{
    struct stat st {};
    if (LongPath::stat(path, st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity::of(st);
}

// The entry at `path` when it is a symbolic link: its device and inode.
std::optional<std::pair<dev_t, ino_t>> linkAt(const fs::path &path)
{
    struct stat st {};
    if (LongPath::lstat(path, st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    return std::pair(st.st_dev, st.st_ino);
}

} // namespace

QString TextEncodingEngine::toString(TargetEncoding t)
{
    return t == TargetEncoding::utf8 ? "utf8" : "cp949";
}

std::optional<TextEncodingEngine::TargetEncoding> TextEncodingEngine::targetFromString(const QString &raw)
{
    for (auto t : allTargets)
        if (toString(t) == raw)
            return t;
    return std::nullopt;
}

QString TextEncodingEngine::label(TargetEncoding t)
{
    return t == TargetEncoding::utf8 ? L("UTF-8 (맥·요즘 표준)") : L("CP949 (옛 Windows 프로그램용)");
}

QString TextEncodingEngine::toString(LineEndingChoice c)
{
    switch (c) {
    case LineEndingChoice::keep:
        return "keep";
    case LineEndingChoice::lf:
        return "lf";
    case LineEndingChoice::crlf:
        return "crlf";
    }
    return {};
}

std::optional<TextEncodingEngine::LineEndingChoice>
TextEncodingEngine::lineEndingFromString(const QString &raw)
{
    for (auto c : allLineEndings)
        if (toString(c) == raw)
            return c;
    return std::nullopt;
}

QString TextEncodingEngine::label(LineEndingChoice c)
{
    switch (c) {
    case LineEndingChoice::keep:
        return L("그대로 두기");
    case LineEndingChoice::lf:
        return L("LF (맥·리눅스)");
    case LineEndingChoice::crlf:
        return L("CRLF (Windows 메모장)");
    }
    return {};
}

QString TextEncodingEngine::toString(DetectedEncoding d)
{
    switch (d) {
    case DetectedEncoding::utf8:
        return "UTF-8";
    case DetectedEncoding::utf8bom:
        return "UTF-8 (BOM)";
    case DetectedEncoding::utf16:
        return "UTF-16";
    case DetectedEncoding::cp949:
        return "CP949/EUC-KR";
    case DetectedEncoding::binary:
        return "binary";
    case DetectedEncoding::unknown:
        return "unknown";
    }
    return {};
}

QString TextEncodingEngine::label(DetectedEncoding d)
{
    if (d == DetectedEncoding::binary)
        return L("바이너리");
    if (d == DetectedEncoding::unknown)
        return L("알 수 없음");
    return toString(d);
}

QString TextEncodingEngine::label(LineEndingKind k)
{
    switch (k) {
    case LineEndingKind::lf:
        return "LF";
    case LineEndingKind::crlf:
        return "CRLF";
    case LineEndingKind::mixed:
        return L("혼합");
    case LineEndingKind::none:
        return L("없음");
    case LineEndingKind::notApplicable:
        return QString::fromUtf8("\u2014");
    }
    return {};
}

const std::vector<std::string> &TextEncodingEngine::textExtensions()
{
    static const std::vector<std::string> extensions{
        "txt", "smi", "srt", "sub", "ass", "vtt",  "csv", "tsv",  "md",  "log", "json", "xml", "html",
        "htm", "js",  "css", "ini", "cfg", "conf", "yml", "yaml", "tex", "sql", "sh",   "py",  "bat"};
    return extensions;
}

TextEncodingEngine::TextEncodingEngine(QObject *parent) : FileScanEngine(parent) {}

void TextEncodingEngine::setTarget(TargetEncoding target)
{
    Notify::assign(this, target_, target, &TextEncodingEngine::targetChanged);
    reevaluate();
}

void TextEncodingEngine::setLineEnding(LineEndingChoice choice)
{
    Notify::assign(this, lineEnding_, choice, &TextEncodingEngine::lineEndingChanged);
    reevaluate();
}

std::int64_t TextEncodingEngine::count(Status::Kind kind) const
{
    return ScanSupport::countWithStatus(items_, kind);
}

void TextEncodingEngine::rescan()
{
    // A file given by itself is read whatever its extension; inside folders only text extensions.
    relistFiles(items_, true,
                [this](const fs::path &file, bool insideFolder) { return addFile(file, insideFolder); });
}

bool TextEncodingEngine::addFile(const fs::path &path, bool requireTextExtension)
{
    if (requireTextExtension) {
        const auto ext = lowerExtension(path);
        const auto &known = textExtensions();
        if (std::find(known.begin(), known.end(), ext) == known.end())
            return false;
    }
    // One pass over the file in pieces; memory stays the same whatever its size.
    FileReader reader(path);
    TextDetector detector;
    bool empty = true;
    while (reader.isOpen() && !detector.settled()) {
        const auto piece = reader.next();
        if (!piece)
            return false;
        if (piece->empty())
            break;
        empty = false;
        detector.feed(*piece);
    }
    if (empty)
        return false;
    auto found = detector.finish();
    if (found.encoding == DetectedEncoding::binary || found.encoding == DetectedEncoding::unknown)
        return false;
    Item item;
    item.id = QUuid::createUuid();
    item.url = path;
    item.detected = found.encoding;
    item.lineEndingKind = found.lineEnding;
    item.lineEnding = label(item.lineEndingKind);
    item.preview = previewLine(found.head.value_or(std::string()));
    item.status = needsConversion(item) ? Status::pending() : Status::alreadyOk();
    item.identity = reader.identity();
    items_.push_back(std::move(item));
    return true;
}

std::pair<TextEncodingEngine::DetectedEncoding, std::optional<std::string>>
TextEncodingEngine::detect(std::string_view bytes)
{
    TextDetector detector;
    detector.feed(bytes);
    const auto encoding = detector.finish().encoding;
    return {encoding, decode(bytes, encoding)};
}

std::optional<std::string> TextEncodingEngine::decode(std::string_view bytes, DetectedEncoding as)
{
    TextDecoder decoder(as, true);
    std::string text;
    if (!decoder.feed(bytes, text) || !decoder.finished())
        return std::nullopt;
    return text;
}

TextEncodingEngine::LineEndingKind TextEncodingEngine::lineEndingKind(std::string_view bytes,
                                                                      DetectedEncoding encoding)
{
    if (encoding == DetectedEncoding::utf16)
        return LineEndingKind::notApplicable;
    LineEndingScan scan;
    scan.feed(bytes);
    return scan.kind();
}

QString TextEncodingEngine::previewLine(const std::string &text)
{
    // A lone LF or a CR LF ends the first line; the CR of the pair goes with the trimming.
    const auto end = text.find('\n');
    QString line = Text::fromUtf8(std::string_view(text).substr(0, end)).trimmed();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    int characters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++characters == 50)
            return line.left(finder.position());
    }
    return line;
}

std::string TextEncodingEngine::rewriteLineEndings(std::string text, LineEndingChoice choice)
{
    if (choice == LineEndingChoice::keep)
        return text;
    LineEndingRewriter rewriter(choice);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    rewriter.feed(text, out);
    rewriter.finish(out);
    return out;
}

bool TextEncodingEngine::needsConversion(const Item &item) const
{
    const bool encodingMatches =
        (target_ == TargetEncoding::cp949 && item.detected == DetectedEncoding::cp949) ||
        (target_ == TargetEncoding::utf8 && item.detected == DetectedEncoding::utf8);
    bool lineEndingsMatch = false;
    switch (lineEnding_) {
    case LineEndingChoice::keep:
        lineEndingsMatch = true;
        break;
    case LineEndingChoice::lf:
        lineEndingsMatch =
            item.lineEndingKind == LineEndingKind::lf || item.lineEndingKind == LineEndingKind::none;
        break;
    case LineEndingChoice::crlf:
        lineEndingsMatch =
            item.lineEndingKind == LineEndingKind::crlf || item.lineEndingKind == LineEndingKind::none;
        break;
    }
    return !encodingMatches || !lineEndingsMatch;
}

void TextEncodingEngine::reevaluate()
{
    bool changed = false;
    for (auto &item : items_) {
        if (item.status.kind != Status::Kind::pending && item.status.kind != Status::Kind::alreadyOk)
            continue;
        auto next = needsConversion(item) ? Status::pending() : Status::alreadyOk();
        if (next != item.status) {
            item.status = std::move(next);
            changed = true;
        }
    }
    if (changed)
        emit itemsChanged();
}

struct TextEncodingEngine::Converted {
    std::size_t row = 0;
    Item item;
    fs::path file;
    // The row's own link, replaced itself (its device and inode), when it leads outside the roots.
    std::optional<std::pair<dev_t, ino_t>> link;
    AtomicFile text; // made in the file's folder as reached from its root, which it holds open
    std::unique_ptr<Trash::Move> trashing; // the original's move, its record written ahead
};

void TextEncodingEngine::convertAll()
{
    // Rows that reach one file (a link and the file it points to) share its one conversion: a
    // second would find the file changed by the first.
    std::map<fs::path, Status> outcomes;
    // Each folder's new names reach the disk once, before the pass ends.
    Changes changes(Changes::Job::bulk, scannedRoots_);
    std::vector<std::pair<std::size_t, fs::path>> converted;
    // Files are converted a group at a time, and the group's new texts (and the Trash's records
    // of their originals) reach the disk together before any original goes to the Trash: one wait
    // for the disk instead of one per file.
    // Each file of a group holds three descriptors until its group ends (its folder's is shared):
    // a group takes at most a sixteenth of what the process may open, and the list shows each
    // group's results as it ends.
    const std::size_t groupSize = std::clamp<std::size_t>(descriptorLimit() / 16, 8, 256);
    std::vector<Converted> group;
    group.reserve(groupSize);
    const auto settle = [&](std::size_t row, const fs::path *file, Status status) {
        if (file)
            outcomes.emplace(*file, status);
        if (status.kind == Status::Kind::done && file)
            converted.emplace_back(row, *file);
        items_[row].status = std::move(status);
    };
    const auto finishGroup = [&] {
        if (group.empty())
            return;
        std::vector<AtomicFile *> files;
        files.reserve(2 * group.size());
        for (Converted &c : group) {
            files.push_back(&c.text);
            if (AtomicFile *record = c.trashing->record())
                files.push_back(record);
        }
        AtomicFile::syncTogether(files);
        for (Converted &c : group) {
            Status status = Status::done();
            try {
                replace(c);
            } catch (const FileError &error) {
                status = Status::failed(error.description());
            }
            settle(c.row, &c.file, std::move(status));
        }
        group.clear();
        emit itemsChanged();
    };
    const auto count = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (items_[i].status.kind != Status::Kind::pending)
            continue;
        const Item copy = items_[i];
        const auto rewrite = rewriteOf(copy.url, scannedRoots_);
        const int unresolved = rewrite ? 0 : errno; // why the link's target was not found
        const std::optional<fs::path> file = rewrite ? std::optional(rewrite->file) : std::nullopt;
        if (file &&
            std::any_of(group.begin(), group.end(), [&](const Converted &c) { return c.file == *file; }))
            finishGroup();
        if (const auto known = file ? outcomes.find(*file) : outcomes.end(); known != outcomes.end()) {
            settle(i, &known->first, known->second);
            emit itemsChanged();
            continue;
        }
        try {
            if (!file)
                throw unreadable(unresolved);
            group.push_back(convert(copy, *file, rewrite->link, changes));
            group.back().row = i;
        } catch (const FileError &error) {
            settle(i, file ? &*file : nullptr, Status::failed(error.description()));
            emit itemsChanged();
        }
        if (group.size() == groupSize)
            finishGroup();
    }
    finishGroup();
    finishChanges(changes, items_, converted);
}

// The converted bytes go to a hidden file beside the original first; only once they are all
// written does the original go to the Trash, and the new file then takes its name without
// replacing anything that appeared meanwhile. Any failure after the Trash step puts the original
// back. `file` is the entry replaced (see rewriteOf); with `link` it is the row's link, read
// through. Both steps act in the file's folder as reached from its root, never through a link put
// in a folder's place since the scan.
TextEncodingEngine::Converted TextEncodingEngine::convert(const Item &item, const fs::path &file, bool link,
                                                          Changes &changes)
{
    const int folder = changes.folderOf(file);
    if (folder < 0)
        throw FileError::folderFailed(errno);
    const auto ownLink = link ? linkAt(file) : std::nullopt;
    if (link && !ownLink)
        throw changedSinceScan();
    FileReader reader(file);
    if (!reader.isOpen())
        throw unreadable(reader.error());
    // The scan's findings hold only for the file it read; an edit since must not be replaced by
    // the converted old text.
    if (reader.identity() != item.identity)
        throw changedSinceScan();

    std::optional<AtomicFile> converted;
    // The scan checked a plain UTF-8 text whole, so an unchanged one needs no second check; a
    // byte-order mark was taken at its word, so the bytes after it are checked here.
    TextTranscoder transcoder(item.detected, lineEnding_, target_,
                              item.detected == DetectedEncoding::utf8bom);
    std::string out;
    // The new file is made once the first piece converted, so a text that cannot be converted
    // fails for that before anything is written.
    const auto flush = [&] {
        if (!converted) {
            converted.emplace(changes, folder, file, FileMode::exactly(reader.permissions()));
        }
        converted->write(out);
        out.clear();
    };
    for (;;) {
        const auto piece = reader.next();
        if (!piece)
            throw unreadable(reader.error());
        if (piece->empty())
            break;
        transcoder.feed(*piece, out);
        flush();
    }
    if (reader.bytesRead() != std::uint64_t(item.identity.size))
        throw changedSinceScan();
    transcoder.finish(out);
    flush();
    auto trashing =
        Trash::shared().prepareMoveAt(converted->folder(), file.filename().native(), file, changes);
    return Converted{0, item, file, ownLink, std::move(*converted), std::move(trashing)};
}

// The original goes to the Trash and the converted text takes its name.
void TextEncodingEngine::replace(Converted &converted)
{
    const Item &item = converted.item;
    const fs::path &file = converted.file;
    const int folder = converted.text.folder();
    // Whether the entry at `path` is the one the conversion read: the file, or the row's link
    // (which need not lead anywhere from the Trash).
    const auto isOriginal = [&](const fs::path &path) {
        return converted.link ? linkAt(path) == converted.link : FileIdentity::at(path) == item.identity;
    };
    // Checked again right before the move: an edit made while the conversion ran would go to the
    // Trash otherwise.
    if (!isOriginal(file) || (converted.link && identityThrough(file) != item.identity))
        throw changedSinceScan();

    std::optional<fs::path> trashed;
    try {
        trashed = converted.trashing->finish();
    } catch (const std::exception &) {
        if (pathIsTaken(file))
            throw ioError("원본을 휴지통으로 옮기지 못했습니다");
    }
    const auto putBack = [&] {
        if (!trashed)
            return;
        try {
            Trash::shared().restoreAt(*trashed, folder, file.filename().native(), file);
        } catch (const std::exception &) {
            // The original stays in the Trash; the failure still reports the item.
        }
    };
    // An edit made between the last look and the move went to the Trash with the file: it comes
    // back, and the converted old text is not put in its place.
    if (trashed && !isOriginal(*trashed)) {
        putBack();
        throw changedSinceScan();
    }

    try {
        converted.text.commit();
    } catch (const FileError &error) {
        putBack();
        throw FileError::writeFailed(file, error.error());
    }
}
