#pragma once

#include "Archive/SevenZip/SevenZipCoders.h"

#include <cstdint>
#include <optional>
#include <span>

namespace SevenZip {

// A piece of an LZMA2 stream that a decoder of its own can decode: it starts with a chunk that
// resets the dictionary (and with it the state and the properties), so nothing before it is
// needed, and ends before the next such chunk (or at the end of the stream).
struct Lzma2Run {
    std::uint64_t offset = 0;       // of its first chunk in the stream
    std::uint64_t packedSize = 0;   // its chunks, headers included
    std::uint64_t unpackedSize = 0; // what they decode to (said by their headers)
    bool operator==(const Lzma2Run &) const = default;
};

// Cuts an LZMA2 stream into runs from its chunk headers alone: each header gives its chunk's
// sizes and whether the dictionary is reset there, so the compressed data is never read. Runs are
// at least `minimum` bytes long when decoded (short ones are joined to the next), except the last.
// The scan stops at the end marker, at the end of the input (inside a chunk too), once `wanted`
// bytes are covered (the size the stream is known to decode to), or at the first header that
// cannot be right.
class Lzma2Runs {
public:
    Lzma2Runs(const RandomSource &stream, std::uint64_t wanted, std::uint64_t minimum);

    // The next run; nullopt once the scan has stopped.
    std::optional<Lzma2Run> next();

    enum class End { open, marker, input, enough, damaged };
    // Why the scan stopped (open while it goes on). After `damaged` the runs returned hold only
    // the chunks before the bad one: what a decoder would have decoded before failing.
    End end() const { return end_; }
    // The bytes the runs returned so far decode to.
    std::uint64_t covered() const { return covered_; }

private:
    struct Chunk {
        std::uint64_t packed = 0; // header included, as far as the input holds it
        std::uint64_t unpacked = 0;
        bool resetsDictionary = false;
        bool cutOff = false; // by the end of the input
    };
    // The chunk whose header (as far as the input holds it) starts at position_; nullopt for a
    // header that cannot be right or is cut off.
    std::optional<Chunk> chunkAt(std::span<const std::uint8_t> header) const;

    const RandomSource &stream_;
    std::uint64_t wanted_;
    std::uint64_t minimum_;
    std::uint64_t position_ = 0;
    std::uint64_t covered_ = 0;
    End end_ = End::open;
};

} // namespace SevenZip
