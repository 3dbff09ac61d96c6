#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

struct libdeflate_compressor;

// The DEFLATE level both writers compress at, with libdeflate for whole buffers and zlib for
// streams alike.
inline constexpr int deflateLevel = 6;

// This thread's libdeflate compressor at deflateLevel, made on first use and kept; null when it
// cannot be made.
libdeflate_compressor *deflateCompressor();

// Whether DEFLATE would not shrink an entry, judged by samples spread over it (the start always
// among them): when none shrinks at all, the data is random or already compressed, and DEFLATE
// over the whole entry would take as long as compressing it only to end stored. Small entries are
// never judged this way. The first form reads the entry's `size` bytes through `readAt`, which
// fills a sample from an offset and returns how many bytes it read; the second looks at bytes in
// memory.
bool deflateWouldNotShrink(std::uint64_t size,
                           const std::function<std::size_t(std::uint64_t, std::span<std::uint8_t>)> &readAt);
bool deflateWouldNotShrink(std::span<const std::uint8_t> content);

// DEFLATE in stored blocks, each beginning on a byte: the data as it is with a 5-byte header before
// every 65,535 bytes (one header for no data). The last block is final when `last`. `out` has room
// for storedBlocksSize(data.size()) bytes; returns the bytes written.
constexpr std::size_t storedBlocksSize(std::size_t size)
{
    return size + (size / 0xFFFF + 1) * 5;
}
std::size_t storeBlocks(std::span<const std::uint8_t> data, bool last, std::uint8_t *out);

// Raw DEFLATE of one piece of a longer stream, each piece compressed on its own (by libdeflate,
// without the bytes before it) and the pieces written one after another: every piece but the last
// ends on a byte in a block that is not final, the last one ends the stream. A piece that does not
// shrink is written as stored blocks. `out` has room for storedBlocksSize(piece.size()) bytes;
// returns the bytes written. The result depends only on the bytes.
std::size_t deflatePiece(std::span<const std::uint8_t> piece, bool last, std::span<std::uint8_t> out);
