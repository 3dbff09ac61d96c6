/*
 * Splits one plain stream into chunks of chunkSize new bytes, each preceded by up to
 * dictionarySize bytes of the data before it, and compresses them on a worker pool with one zlib
 * stream per worker. The caller fills the current chunk through room() and commit(), or write().
 * submit() pushes the chunk into an ordered stream and starts the next one primed with its tail.
 * Compressed chunks return in order through deliver() on the calling thread, which folds in their
 * CRC, passes their bytes to the sink and keeps the chunk for reuse. finish() leaves no chunk
 * being filled, so room, commit and write are not called after it.
 */
#include "Archive/ChunkedDeflate.h"

#include "Archive/ArchiveFiles.h"
#include "Archive/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Room for the compressed form of a chunk whatever it holds: zlib's bound for one chunk, the
// sync flush's marker and slack.
std::size_t outputRoom()
{
    // Takes the larger of the two sizes, so the output fits whether compress() stores the chunk or
    // deflates it in one call.
    return std::max<std::size_t>(compressBound(uLong(ChunkedDeflate::chunkSize)),
                                 storedBlocksSize(ChunkedDeflate::chunkSize)) +
           64;
}

} // namespace

struct ChunkedDeflate::Chunk {
    // Up to dictionarySize priming bytes followed by one full chunk of new bytes.
    std::unique_ptr<std::uint8_t[]> input{new std::uint8_t[dictionarySize + chunkSize]};
    std::unique_ptr<std::uint8_t[]> output{new std::uint8_t[outputRoom()]};
    std::size_t primed = 0; // leading input bytes that only prime the compressor
    std::size_t filled = 0; // input bytes, priming included
    std::size_t produced = 0;
    // The CRC-32 of the new bytes only; the priming is excluded.
    std::uint32_t crc = 0;
    bool last = false;

    std::span<const std::uint8_t> data() const { return {input.get() + primed, filled - primed}; }
};

void ChunkedDeflate::StreamEnd::operator()(z_stream_s *zs) const
{
    deflateEnd(zs);
    delete zs;
}

std::size_t ChunkedDeflate::bytesPerChunk()
{
    return dictionarySize + chunkSize + outputRoom();
}

ChunkedDeflate::ChunkedDeflate(unsigned workers, std::size_t memory, Sink sink)
    : sink_(std::move(sink)), streams_(std::max(workers, 1u)),
      chunks_(workers,
              std::min(WorkerPool::window(workers), std::max<std::size_t>(memory / bytesPerChunk(), 3) - 1),
              [this](std::unique_ptr<Chunk> &chunk, unsigned worker) { compress(*chunk, worker); })
{
    filling_ = spareChunk();
}

ChunkedDeflate::~ChunkedDeflate() = default;

std::unique_ptr<ChunkedDeflate::Chunk> ChunkedDeflate::spareChunk()
{
    if (spare_.empty())
        return std::make_unique<Chunk>();
    auto chunk = std::move(spare_.back());
    spare_.pop_back();
    return chunk;
}

std::span<std::uint8_t> ChunkedDeflate::room()
{
    // A full chunk is submitted only when more room is asked for. finish() therefore still finds
    // the last chunk, even a full one, being filled and can mark it last.
    if (filling_->filled - filling_->primed == chunkSize)
        submit(false);
    // The span ends at primed + chunkSize, so every chunk holds exactly chunkSize new bytes before
    // it moves on.
    return {filling_->input.get() + filling_->filled, filling_->primed + chunkSize - filling_->filled};
}

void ChunkedDeflate::commit(std::size_t n)
{
    filling_->filled += n;
}

void ChunkedDeflate::write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const auto into = room();
        const std::size_t n = std::min(into.size(), bytes.size());
        std::memcpy(into.data(), bytes.data(), n);
        commit(n);
        bytes = bytes.subspan(n);
    }
}

void ChunkedDeflate::finish()
{
    if (finished_)
        return;
    // The last chunk may hold no new bytes; compress() still deflates it, which writes the final
    // block.
    submit(true);
    chunks_.drain([this](std::unique_ptr<Chunk> &&chunk) { deliver(std::move(chunk)); });
    finished_ = true;
}

void ChunkedDeflate::flush()
{
    if (finished_)
        return;
    // Submits only a chunk with new bytes. The drain then waits for every chunk in flight and
    // delivers each one.
    if (filling_->filled > filling_->primed)
        submit(false);
    chunks_.drain([this](std::unique_ptr<Chunk> &&chunk) { deliver(std::move(chunk)); });
}

void ChunkedDeflate::submit(bool last)
{
    auto next = last ? nullptr : spareChunk();
    if (next) {
        // The next chunk starts primed with the last 32 KiB before it.
        const std::size_t keep = std::min(dictionarySize, filling_->filled);
        std::memcpy(next->input.get(), filling_->input.get() + filling_->filled - keep, keep);
        next->primed = keep;
        next->filled = keep;
        next->last = false;
    }
    filling_->last = last;
    chunks_.push(std::exchange(filling_, std::move(next)),
                 [this](std::unique_ptr<Chunk> &&chunk) { deliver(std::move(chunk)); });
}

void ChunkedDeflate::compress(Chunk &chunk, unsigned worker)
{
    const auto data = chunk.data();
    // deliver() later joins this CRC to the running one by the chunk's length.
    chunk.crc = crc32Update(0, data);
    std::uint8_t *out = chunk.output.get();
    // Empty data skips the sampling, so an empty last chunk still reaches deflate and gets a final
    // block.
    if (!data.empty() && deflateWouldNotShrink(data)) {
        chunk.produced = storeBlocks(data, chunk.last, out);
        return;
    }
    auto &stream = streams_[worker];
    if (!stream) {
        auto zs = std::make_unique<z_stream_s>();
        // Negative window bits give raw DEFLATE with no zlib header or trailer, so the chunk
        // outputs can be joined end to end.
        if (deflateInit2(zs.get(), deflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
        stream.reset(zs.release());
    } else if (deflateReset(stream.get()) != Z_OK) {
        throw std::bad_alloc();
    }
    z_stream_s &zs = *stream;
    // The dictionary lets matches reach back into the previous chunk's bytes without writing those
    // bytes again.
    if (chunk.primed > 0 && deflateSetDictionary(&zs, chunk.input.get(), uInt(chunk.primed)) != Z_OK)
        throw std::bad_alloc();
    zs.next_in = const_cast<Bytef *>(data.data());
    zs.avail_in = uInt(data.size());
    zs.next_out = out;
    zs.avail_out = uInt(outputRoom());
    // A sync flush ends on a byte in a block that is not final, so the next chunk's output follows
    // directly; Z_FINISH writes the final block.
    const int result = ::deflate(&zs, chunk.last ? Z_FINISH : Z_SYNC_FLUSH);
    // The room holds any chunk's compressed form, so one call always takes all of it.
    if (zs.avail_in != 0 || zs.avail_out == 0 || result != (chunk.last ? Z_STREAM_END : Z_OK))
        throw std::logic_error("deflate did not finish a chunk");
    chunk.produced = outputRoom() - zs.avail_out;
}

void ChunkedDeflate::deliver(std::unique_ptr<Chunk> chunk)
{
    const std::size_t length = chunk->filled - chunk->primed;
    // Chunks arrive in stream order, so combining their CRCs one after another gives the CRC of
    // the whole stream.
    crc_ = crc32_combine(crc_, chunk->crc, z_off_t(length));
    plainSize_ += length;
    sink_({chunk->output.get(), chunk->produced});
    // spareChunk() hands these buffers out again before it allocates new ones.
    spare_.push_back(std::move(chunk));
}
