#include "Archive/LibArchive/LibArchiveReadHandle.h"

#include "Archive/LibArchive/GzipStream.h"
#include "Archive/LibArchive/LibArchiveConstants.h"
#include "Archive/LibArchive/OwnedHandle.h"
#include "Archive/LibArchive/XzStream.h"
#include "Core/FilePath.h"
#include "Core/Files/FileError.h"
#include "Core/Files/FreeName.h"
#include "Core/PathExtension.h"
#include "Core/WorkerPool.h"

#include <cerrno>
#include <fcntl.h>

using namespace LibArchiveSupport;
namespace fs = std::filesystem;

namespace {

constexpr int filterGzip = 1;
constexpr int filterXz = 6;

// Whether the name says the plain bytes are a tar ("x.tar.gz", "x.tgz"): then anything else
// inside is damage, not a bare compressed file.
bool promisesTar(const fs::path &path)
{
    const auto [stem, extension] = splitExtension(path.filename().native());
    const std::string last = lowerExtension(extension);
    if (last == "tgz" || last == "tbz" || last == "tbz2" || last == "txz")
        return true;
    return lowerExtension(splitExtension(stem).second) == "tar";
}

} // namespace

// The plain bytes of a compressed archive, block by block.
class LibArchive::ReadHandle::Stream {
public:
    // Bytes the bridge decodes itself.
    Stream(const LibArchive &bridge, std::unique_ptr<DecodedStream> decoded)
        : bridge_(bridge), decoded_(std::move(decoded))
    {
    }
    // Takes over a handle that reads the file as one bare stream through libarchive's filters.
    Stream(const LibArchive &bridge, struct archive *filtered) : bridge_(bridge), filtered_(filtered) {}
    // A stream whose plain content is empty.
    explicit Stream(const LibArchive &bridge) : bridge_(bridge) {}
    ~Stream()
    {
        if (filtered_ != nullptr)
            bridge_.readFree(filtered_);
    }
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // The next block; empty at the end.
    std::span<const std::uint8_t> next()
    {
        if (ended_)
            return {};
        std::span<const std::uint8_t> block;
        if (decoded_)
            block = decoded_->next();
        else if (filtered_ != nullptr)
            block = nextFiltered();
        ended_ = block.empty();
        return block;
    }

    // Everything left, read and dropped; then a stream cut short is damage too. A failure met
    // while libarchive read comes first.
    void drain()
    {
        if (error)
            std::rethrow_exception(error);
        while (!next().empty()) {
        }
        if (decoded_ && decoded_->truncated())
            throw Error::failed(decoded_->cutShort());
    }

    std::exception_ptr error;

private:
    std::span<const std::uint8_t> nextFiltered()
    {
        for (;;) {
            const void *block = nullptr;
            std::size_t size = 0;
            std::int64_t offset = 0;
            const int result = bridge_.readDataBlock(filtered_, &block, &size, &offset);
            if (result == archiveEof)
                return {};
            if (result != archiveOk && result != archiveWarn)
                throw interpret(bridge_.lastError(filtered_));
            if (size > 0)
                return {static_cast<const std::uint8_t *>(block), size};
        }
    }

    const LibArchive &bridge_;
    std::unique_ptr<DecodedStream> decoded_;
    struct archive *filtered_ = nullptr;
    bool ended_ = false;
};

LibArchive::ReadHandle::ReadHandle(const LibArchive &bridge, fs::path path, QString password)
    : bridge_(bridge), path_(std::move(path)), password_(std::move(password))
{
    if (!bridge_.isAvailable_)
        throw Error::unavailable();
    // A constructor that throws runs no destructor: the handle is released here.
    try {
        openChecked();
    } catch (...) {
        close();
        throw;
    }
}

void LibArchive::ReadHandle::openChecked()
{
    open(false);
    const bool mayBeBare = stream_ && bridge_.supportFormatRaw && !promisesTar(path_);
    if (!mayBeBare)
        return;
    const int format = bridge_.archiveFormat ? bridge_.archiveFormat(handle_) & formatBaseMask : 0;
    // A compressed file whose plain content is empty holds one empty file, as a compressor makes
    // of one. Nothing is taken for it until the stream has passed every check it carries.
    if (firstResult_ == archiveEof && format == formatEmpty) {
        stream_->drain();
        if (makeEmptyEntry())
            return;
    }
    // Text whose lines look like file names (a compressed word list, say) is taken for an mtree
    // manifest, which carries no data: every "file" would come out empty. And content that holds
    // no entry at all (a disk image starting with zeros reads as an empty tar) is no archive
    // either. Such a stream is read as the bare compressed file it is.
    const bool isManifest =
        (firstResult_ == archiveOk || firstResult_ == archiveWarn) && format == formatMtree;
    const bool holdsNothing = firstResult_ == archiveEof && format != formatRaw;
    if (isManifest || holdsNothing)
        open(true);
}

bool LibArchive::ReadHandle::makeEmptyEntry()
{
    if (!bridge_.entryNew || !bridge_.entryFree || !bridge_.entrySetPathname || !bridge_.entrySetFiletype ||
        !bridge_.entrySetSize)
        return false;
    emptyEntry_ = bridge_.entryNew();
    if (emptyEntry_ == nullptr)
        throw std::bad_alloc();
    // The name libarchive gives the one stream of a bare compressed file.
    bridge_.entrySetPathname(emptyEntry_, "data");
    bridge_.entrySetFiletype(emptyEntry_, typeRegular);
    bridge_.entrySetSize(emptyEntry_, 0);
    firstEntry_ = emptyEntry_;
    firstResult_ = archiveOk;
    return true;
}

LibArchive::ReadHandle::~ReadHandle()
{
    close();
}

void LibArchive::ReadHandle::close()
{
    if (handle_ != nullptr)
        bridge_.readFree(handle_);
    handle_ = nullptr;
    stream_.reset();
    if (emptyEntry_ != nullptr)
        bridge_.entryFree(emptyEntry_);
    emptyEntry_ = nullptr;
}

void LibArchive::ReadHandle::open(bool asBareStream)
{
    close();
    // Which compression filters the file carries, as libarchive's bidders see it, over a handle
    // that takes any bytes as one bare stream.
    Owned probe(bridge_.readNew(), bridge_.readFree);
    if (probe.get() == nullptr)
        throw Error::failed(QStringLiteral("초기화"));
    bridge_.supportFilterAll(probe.get());
    if (bridge_.supportFormatRaw) {
        bridge_.supportFormatRaw(probe.get());
        // A stream whose plain content is empty, which the raw format refuses.
        if (bridge_.supportFormatEmpty)
            bridge_.supportFormatEmpty(probe.get());
    } else {
        bridge_.supportFormatAll(probe.get());
    }
    const int probed = bridge_.readOpenFilename(probe.get(), path_.c_str(), blockSize);
    const int filters = bridge_.filterCount(probe.get());
    if (filters < 1) // the file itself could not be opened
        throw interpret(bridge_.lastError(probe.get()));
    const bool compressed = filters > 1;

    handle_ = bridge_.readNew();
    if (handle_ == nullptr)
        throw Error::failed(QStringLiteral("초기화"));
    const auto check = [&](int result) {
        if (result != archiveOk && result != archiveWarn)
            throw interpret(bridge_.lastError(handle_));
    };
    if (!asBareStream)
        check(bridge_.supportFormatAll(handle_));
    if (bridge_.supportFormatRaw && compressed && !promisesTar(path_))
        check(bridge_.supportFormatRaw(handle_));
    if (!password_.isEmpty() && bridge_.addPassphrase)
        check(bridge_.addPassphrase(handle_, password_.toUtf8().constData()));

    if (!compressed) {
        if (bridge_.readOpenFilename(handle_, path_.c_str(), blockSize) != archiveOk)
            fail();
    } else {
        const int filter = filters == 2 ? bridge_.filterCode(probe.get(), 0) : -1;
        // gzip is decoded here, to check its trailer, which libarchive does not look at; xz written
        // in blocks that say their sizes on the worker threads.
        Descriptor file;
        if (filter == filterGzip || filter == filterXz) {
            file = Descriptor(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
            if (!file.valid()) {
                const int error = errno;
                throw Error::failed(FileError::readFailed(FilePath::display(path_), error).detail());
            }
        }
        const bool xzThreaded = filter == filterXz && WorkerPool::threads() > 1 && XzStream::available() &&
                                XzStream::blocksCarrySizes(file);
        if (filter == filterGzip || xzThreaded) {
            probe.reset();
            std::unique_ptr<DecodedStream> decoded;
            if (filter == filterGzip)
                decoded = std::make_unique<GzipStream>(std::move(file), path_);
            else
                decoded = std::make_unique<XzStream>(std::move(file), path_, WorkerPool::threads());
            stream_ = std::make_unique<Stream>(bridge_, std::move(decoded));
        } else {
            struct archive_entry *bare = nullptr;
            if (probed != archiveOk || !bridge_.supportFormatRaw)
                throw interpret(bridge_.lastError(probe.get()));
            const int result = bridge_.nextHeader(probe.get(), &bare);
            const bool empty = result == archiveEof && bridge_.archiveFormat &&
                               (bridge_.archiveFormat(probe.get()) & formatBaseMask) == formatEmpty;
            if (empty) // the filter has read its stream to a sound end
                stream_ = std::make_unique<Stream>(bridge_);
            else if (result != archiveOk && result != archiveWarn)
                throw interpret(bridge_.lastError(probe.get()));
            else
                stream_ = std::make_unique<Stream>(bridge_, probe.release());
        }
        if (bridge_.readOpen(handle_, stream_.get(), nullptr, &ReadHandle::read, nullptr) != archiveOk)
            fail();
    }
    firstResult_ = bridge_.nextHeader(handle_, &firstEntry_);
    firstTaken_ = false;
}

ssize_t LibArchive::ReadHandle::read(struct archive *, void *data, const void **buffer)
{
    auto *stream = static_cast<Stream *>(data);
    // Nothing may be thrown through libarchive: the failure waits for the bridge to pick it up.
    try {
        const auto block = stream->next();
        *buffer = block.data();
        return ssize_t(block.size());
    } catch (...) {
        stream->error = std::current_exception();
        return -1;
    }
}

void LibArchive::ReadHandle::fail() const
{
    if (stream_ && stream_->error)
        std::rethrow_exception(stream_->error);
    throw interpret(bridge_.lastError(handle_));
}

int LibArchive::ReadHandle::next(struct archive_entry **entry)
{
    int result = firstResult_;
    if (firstTaken_ && emptyEntry_ != nullptr)
        result = archiveEof; // the empty file was the one entry
    else if (firstTaken_)
        result = bridge_.nextHeader(handle_, entry);
    else
        *entry = firstEntry_;
    firstTaken_ = true;
    // Anything but OK, WARN or the end (RETRY included, a damaged header) means the archive
    // cannot be read on: stopping there would pass a part off as the whole.
    if (result != archiveEof && result != archiveOk && result != archiveWarn)
        fail();
    return result;
}

std::size_t LibArchive::ReadHandle::readData(void *buffer, std::size_t size)
{
    if (emptyEntry_ != nullptr)
        return 0;
    const ssize_t n = bridge_.readData(handle_, buffer, size);
    if (n < 0)
        fail();
    return std::size_t(n);
}

void LibArchive::ReadHandle::skipData()
{
    // Skipping reads through the data as well: a truncated or damaged stream shows here.
    if (bridge_.dataSkip == nullptr || emptyEntry_ != nullptr)
        return;
    const int result = bridge_.dataSkip(handle_);
    if (result != archiveOk && result != archiveWarn)
        fail();
}

void LibArchive::ReadHandle::finish()
{
    if (stream_)
        stream_->drain();
}
