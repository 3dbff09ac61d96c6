#include "Archive/LibArchive/XzStream.h"

#include "Archive/LibArchive/LibArchive.h"
#include "Core/Localization.h"
#include "Core/WorkerPool.h"

#include <array>
#include <limits>
#include <new>
#include <unistd.h>

namespace {

constexpr std::size_t inputSize = std::size_t(1) << 20;
// As libarchive's own filter gives them: the bytes are still in the cache when libarchive reads
// them.
constexpr std::size_t outputSize = std::size_t(64) << 10;

LibArchive::ArchiveError damaged()
{
    return LibArchive::ArchiveError::failed(L("xz 해제 실패"));
}

} // namespace

bool XzStream::available()
{
    return Liblzma::Library::shared().decodesXzThreaded();
}

XzStream::XzStream(Descriptor file, std::filesystem::path path, unsigned threads)
    : file_(std::move(file)), path_(std::move(path)), stream_(Liblzma::Library::shared()), in_(inputSize),
      out_(outputSize)
{
    Liblzma::ThreadedOptions options;
    options.flags = Liblzma::concatenated;
    options.threads = threads;
    // The blocks decoded ahead and the threads' dictionaries stay within the budget, however many
    // cores there are; a block that needs more alone is decoded on the calling thread. No limit
    // stops a stream: one dictionary is what any decoder needs.
    options.memlimitThreading = WorkerPool::decodingBudget;
    options.memlimitStop = std::numeric_limits<std::uint64_t>::max();
    const int result = Liblzma::Library::shared().streamDecoderThreaded(stream_.start(), &options);
    if (result == Liblzma::memError)
        throw std::bad_alloc();
    if (result != Liblzma::ok)
        throw damaged();
}

bool XzStream::blocksCarrySizes(const Descriptor &file)
{
    // The stream header (12 bytes), then the first block header: its size byte (0 where the
    // index follows at once: no block) and its flags, of which 0x40 and 0x80 say that the
    // compressed and the uncompressed size follow.
    std::array<std::uint8_t, 14> start{};
    if (::pread(file.get(), start.data(), start.size(), 0) != ssize_t(start.size()))
        return false;
    return start[12] != 0 && (start[13] & 0xC0) == 0xC0;
}

QString XzStream::cutShort() const
{
    return L("xz 데이터 잘림");
}

void XzStream::fill()
{
    const std::size_t n = readInput(file_.get(), in_, path_);
    inputEnded_ = n == 0;
    stream_->nextIn = in_.data();
    stream_->availIn = n;
}

std::span<const std::uint8_t> XzStream::next()
{
    const Liblzma::Library &lzma = Liblzma::Library::shared();
    while (!finished_) {
        if (stream_->availIn == 0 && !inputEnded_)
            fill();
        stream_->nextOut = out_.data();
        stream_->availOut = out_.size();
        const int result = lzma.code(&*stream_, inputEnded_ ? Liblzma::finish : Liblzma::run);
        const std::size_t produced = out_.size() - stream_->availOut;
        if (result == Liblzma::streamEnd) {
            finished_ = true;
        } else if (result == Liblzma::bufError) {
            // No progress is possible: the file ended inside a stream.
            truncated_ = finished_ = true;
        } else if (result == Liblzma::memError) {
            throw std::bad_alloc();
        } else if (result != Liblzma::ok) {
            throw damaged();
        }
        if (produced > 0)
            return {out_.data(), produced};
    }
    return {};
}
