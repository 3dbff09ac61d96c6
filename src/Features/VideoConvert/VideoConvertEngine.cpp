/*
 * Lists video files under dropped roots, reads each one's codec on one worker thread and converts
 * pending files to H.264 MP4 on another. Requests leave by signals carrying the item's QUuid and
 * its path as raw bytes. Answers come back to analyzed() and exported() on the engine's thread,
 * which look the item up by id and accept the result only if the item is still in the expected
 * status. Analysis and conversion each keep at most one request in flight, and each answer starts
 * the next request. A shared atomic stop flag, set in the destructor, makes both workers skip or
 * abandon their work.
 */
#include "Features/VideoConvert/VideoConvertEngine.h"

#include "Core/ErrorText.h"
#include "Core/FilePath.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/Changes.h"
#include "Core/Files/EntryType.h"
#include "Core/Files/FileError.h"
#include "Core/Localization.h"
#include "Core/Notify.h"
#include "Core/PathExtension.h"
#include "Core/ScanRoots.h"
#include "Core/ScanRows.h"
#include "Core/Text.h"
#include "Features/VideoConvert/VideoTranscoder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Keeps the native path bytes unchanged, so a name that is not valid UTF-8 survives the trip
// through a signal; pathOf() reverses it.
QByteArray bytes(const fs::path &path)
{
    return QByteArray::fromStdString(path.native());
}
fs::path pathOf(const QByteArray &bytes)
{
    return {bytes.toStdString()};
}

} // namespace

// Lowercase and without a dot, matched against lowerExtension(), so clip.MOV is accepted as well.
const std::vector<std::string> &VideoConvertEngine::videoExtensions()
{
    static const std::vector<std::string> extensions{"mov", "mp4", "m4v"};
    return extensions;
}

// Both workers share stop_ with the engine; each is moved to its own thread and deleted there once
// that thread finishes.
VideoConvertEngine::VideoConvertEngine(QObject *parent)
    : FileScanEngine(parent), stop_(std::make_shared<std::atomic<bool>>(false))
{
    analysisWorker_ = new VideoWorker(stop_);
    exportWorker_ = new VideoWorker(stop_);
    analysisWorker_->moveToThread(&analysisThread_);
    exportWorker_->moveToThread(&exportThread_);
    connect(&analysisThread_, &QThread::finished, analysisWorker_, &QObject::deleteLater);
    connect(&exportThread_, &QThread::finished, exportWorker_, &QObject::deleteLater);
    // The workers live on other threads, so these connections are queued: the engine's signals
    // return at once and the slots run on the worker threads.
    connect(this, &VideoConvertEngine::analyzeRequested, analysisWorker_, &VideoWorker::analyze);
    connect(this, &VideoConvertEngine::exportRequested, exportWorker_, &VideoWorker::exportVideo);
    connect(analysisWorker_, &VideoWorker::analyzed, this, &VideoConvertEngine::analyzed);
    connect(exportWorker_, &VideoWorker::exported, this, &VideoConvertEngine::exported);
    analysisThread_.start();
    exportThread_.start();
}

VideoConvertEngine::~VideoConvertEngine()
{
    // A running export notices the flag between packets, removes its file and ends.
    *stop_ = true;
    analysisThread_.quit();
    exportThread_.quit();
    // Joins both threads before the members go away; quit() only takes effect once a running slot
    // returns, which the stop flag hastens.
    analysisThread_.wait();
    exportThread_.wait();
}

std::int64_t VideoConvertEngine::count(Status::Kind kind) const
{
    return ScanSupport::countWithStatus(items_, kind);
}

// Linear search by id; the pointer stays valid only until items_ next changes.
VideoConvertEngine::Item *VideoConvertEngine::find(const QUuid &id)
{
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const Item &i) { return i.id == id; });
    return it == items_.end() ? nullptr : &*it;
}

void VideoConvertEngine::setWorking(bool working)
{
    Notify::assign(this, isWorking_, working, &VideoConvertEngine::isWorkingChanged);
}

void VideoConvertEngine::rescan()
{
    // Rebuilds the list through addFile() and then starts reading codecs for the new items.
    relistFiles(items_, true, [this](const fs::path &file, bool) { return addFile(file); });
    analyzeNext();
}

// Returns false for an unlisted extension, so the file is not added. New items start as analyzing
// with an empty written path.
bool VideoConvertEngine::addFile(const fs::path &path)
{
    const auto &known = videoExtensions();
    if (std::find(known.begin(), known.end(), lowerExtension(path)) == known.end())
        return false;
    items_.push_back(Item{QUuid::createUuid(), path, ScanSupport::entrySize(path), Status::analyzing(), {}});
    return true;
}

// One codec reading at a time: the next starts when the previous result is in, so a rescan
// never leaves stale readings queued behind a new list.
void VideoConvertEngine::analyzeNext()
{
    // Returning early here relies on analyzed() calling analyzeNext() again once the current
    // reading is answered.
    if (analysisInFlight_)
        return;
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [](const Item &i) { return i.status.kind == Status::Kind::analyzing; });
    // analysisFinished is emitted whenever the search finds no analyzing item, including for an
    // empty list.
    if (it == items_.end()) {
        emit analysisFinished();
        return;
    }
    analysisInFlight_ = it->id;
    emit analyzeRequested(it->id, bytes(it->url));
}

// The in-flight id is cleared first so the analyzeNext() at the end can start the next reading. An
// item that is gone or no longer analyzing keeps its status.
void VideoConvertEngine::analyzed(QUuid id, bool ok, const QString &code, const QString &name)
{
    analysisInFlight_.reset();
    if (Item *item = find(id); item && item->status.kind == Status::Kind::analyzing) {
        const auto extension = lowerExtension(item->url);
        // Only an .mp4 with codec code avc1 is already compatible; an avc1 .mov still becomes
        // pending, with a detail of the codec name followed by MOV.
        if (!ok)
            item->status = Status::failed(L("영상 정보를 읽을 수 없습니다"));
        else if (extension == "mp4" && code == "avc1")
            item->status = Status::alreadyOk(L("H.264 MP4 — 이미 호환"));
        else
            item->status = Status::pending(name + " · " + QString::fromStdString(extension).toUpper());
        emit itemsChanged();
    }
    analyzeNext();
}

// The queue takes every id, not just pending ones, and is reversed so convertNext() can pop from
// the back in list order. Items that are not pending when reached are skipped.
void VideoConvertEngine::convertAll()
{
    if (isWorking_)
        return;
    setWorking(true);
    conversionQueue_.clear();
    for (const auto &item : items_)
        conversionQueue_.push_back(item.id);
    std::reverse(conversionQueue_.begin(), conversionQueue_.end());
    convertNext();
}

void VideoConvertEngine::convertNext()
{
    // Removed and non-pending items are skipped without any signal, and the loop stops at the
    // first request it sends. An empty queue ends the run.
    while (!conversionQueue_.empty()) {
        const QUuid id = conversionQueue_.back();
        conversionQueue_.pop_back();
        Item *item = find(id);
        if (!item || item->status.kind != Status::Kind::pending)
            continue;
        item->status = Status::converting();
        emit itemsChanged();
        conversionInFlight_ = id;
        // The scanned root the file lies at or under is sent with the path, so the worker can
        // reach the folder from it; it may be empty.
        const std::string_view root = ScanSupport::rootOf(scannedRoots_, item->url.native());
        emit exportRequested(id, bytes(item->url), QByteArray(root.data(), qsizetype(root.size())));
        return;
    }
    setWorking(false);
    emit conversionFinished();
}

// As in analyzed(), the result counts only if the item is still converting, and convertNext() runs
// either way, which keeps the run going.
void VideoConvertEngine::exported(QUuid id, bool ok, const QString &text, const QByteArray &written)
{
    conversionInFlight_.reset();
    if (Item *item = find(id); item && item->status.kind == Status::Kind::converting) {
        item->status = ok ? Status::done(text) : Status::failed(text);
        if (ok)
            item->written = pathOf(written);
        emit itemsChanged();
    }
    convertNext();
}

// With the flag set nothing is emitted and the engine's in-flight id stays set; the flag is set
// only in the engine's destructor.
void VideoWorker::analyze(QUuid id, const QByteArray &path)
{
    if (*stop_)
        return;
    try {
        // Any exception from reading the codec is reported as a failed reading with empty code and
        // name.
        const auto [code, name] = VideoTranscoder::videoCodec(pathOf(path));
        emit analyzed(id, true, code, name);
    } catch (const std::exception &) {
        emit analyzed(id, false, {}, {});
    }
}

// A FileError's own description is sent as is; any other exception is wrapped in a FileError for
// its description.
void VideoWorker::exportVideo(QUuid id, const QByteArray &source, const QByteArray &root)
{
    if (*stop_)
        return;
    try {
        const auto written = convert(pathOf(source), *stop_, pathOf(root));
        emit exported(id, true, FilePath::display(written.filename()), bytes(written));
    } catch (const FileError &error) {
        emit exported(id, false, error.description(), {});
    } catch (const std::exception &error) {
        emit exported(id, false, FileError(QString::fromUtf8(error.what())).description(), {});
    }
}

fs::path VideoWorker::convert(const fs::path &source, const std::atomic<bool> &stop, const fs::path &root)
{
    // For example, clip.MOV wants clip.mp4, and clip.mp4 wants clip (H.264).mp4, so the output
    // never takes an mp4 source's own name.
    std::string base = source.filename().native();
    const auto extension = lowerExtension(source);
    // The cut is sized by the lowercased extension plus its dot; a name with no extension is kept
    // whole.
    if (!extension.empty())
        base.erase(base.size() - extension.size() - 1);
    base = Text::toNfc(base);
    if (extension == "mp4")
        base += " (H.264)";
    const fs::path wanted = source.parent_path() / (base + ".mp4");
    // Never through a link put in the place of a folder since the scan.
    Changes changes(Changes::Job::single,
                    root.empty() ? std::vector<fs::path>() : std::vector<fs::path>{root});
    // A negative descriptor means the folder could not be opened, and errno gives the reason.
    const int folder = changes.folderOf(source);
    if (folder < 0)
        throw FileError::folderFailed(errno);
    // The copy is as private as the original.
    struct stat st {};
    // fstatat() with flag 0 follows a link; if the source cannot be stat'ed, a default FileMode is
    // used.
    const FileMode mode =
        ::fstatat(folder, source.filename().c_str(), &st, 0) == 0 ? FileMode::copyOf(st.st_mode) : FileMode{};
    AtomicFile out(changes, folder, wanted, mode);
    VideoTranscoder::transcode(source, out, stop);
    // The final free name is taken only after transcode() has returned, and finishOrThrow() then
    // completes the change set or throws.
    fs::path written = out.commit(AtomicFile::Naming::free);
    changes.finishOrThrow();
    return written;
}
