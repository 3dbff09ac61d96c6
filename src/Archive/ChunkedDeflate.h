#pragma once

#include "Core/WorkerPool.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

struct z_stream_s;

// Raw DEFLATE of one long stream on worker threads. The stream is cut into chunks of a fixed size;
// each is compressed on its own, primed with the 32 KiB of plain bytes before it and ended with a
// sync flush (the last one ends the stream), so the pieces join into one DEFLATE stream with
// hardly a byte more than one compressor would write. A chunk in which no sample shrinks is
// written as stored blocks. The output depends only on the bytes, never on the number of workers.
// The compressed bytes reach the sink on the calling thread, in order.
class ChunkedDeflate {
public:
    // Receives the compressed bytes; it may change them in place (encryption).
    using Sink = std::function<void(std::span<std::uint8_t>)>;

    static constexpr std::size_t chunkSize = std::size_t(1) << 20;
    static constexpr std::size_t dictionarySize = std::size_t(32) << 10;

    // The memory one chunk in flight holds (its plain bytes with their priming, and room for the
    // compressed ones).
    static std::size_t bytesPerChunk();

    // At most `memory` bytes of chunks in flight (at least two chunks' worth).
    ChunkedDeflate(unsigned workers, std::size_t memory, Sink sink);
    ~ChunkedDeflate();
    ChunkedDeflate(const ChunkedDeflate &) = delete;
    ChunkedDeflate &operator=(const ChunkedDeflate &) = delete;

    // Room for the next plain bytes (never empty); commit(n) takes the first n of them.
    std::span<std::uint8_t> room();
    void commit(std::size_t n);
    void write(std::span<const std::uint8_t> bytes);

    // Ends the stream: everything is compressed and handed to the sink.
    void finish();
    // Hands every byte so far to the sink, the last piece ended by a sync flush, so that a job
    // failing now meets what one compressor writing as it goes would have met first (a full disk).
    void flush();

    // The plain bytes so far: their CRC-32 and number.
    std::uint32_t crc() const { return crc_; }
    std::uint64_t plainSize() const { return plainSize_; }

private:
    struct Chunk;
    struct StreamEnd {
        void operator()(z_stream_s *zs) const;
    };

    // On a worker: compresses one chunk.
    void compress(Chunk &chunk, unsigned worker);
    // On the calling thread: hands a compressed chunk to the sink and keeps its buffers.
    void deliver(std::unique_ptr<Chunk> chunk);
    // Sends the chunk being filled off and starts the next, primed with its tail.
    void submit(bool last);
    std::unique_ptr<Chunk> spareChunk();

    Sink sink_;
    std::vector<std::unique_ptr<z_stream_s, StreamEnd>> streams_; // one per worker
    std::vector<std::unique_ptr<Chunk>> spare_;
    std::unique_ptr<Chunk> filling_;
    std::uint32_t crc_ = 0;
    std::uint64_t plainSize_ = 0;
    bool finished_ = false;
    // Last: its end stops the workers before the chunks and streams they use go.
    WorkerPool::OrderedStream<std::unique_ptr<Chunk>> chunks_;
};
