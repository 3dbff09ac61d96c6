#include "Archive/SevenZip/Lzma2Runs.h"

#include <array>

namespace SevenZip {

namespace {

// Control bytes of LZMA2 chunks.
constexpr std::uint8_t endMarker = 0x00;
constexpr std::uint8_t storedWithReset = 0x01;
constexpr std::uint8_t stored = 0x02;
constexpr std::uint8_t compressed = 0x80;          // and above: LZMA data
constexpr std::uint8_t newProperties = 0xC0;       // and above: a properties byte follows
constexpr std::uint8_t compressedWithReset = 0xE0; // and above: the dictionary is reset too

std::uint64_t bigEndian16(std::uint8_t high, std::uint8_t low)
{
    return std::uint64_t(high) << 8 | low;
}

} // namespace

Lzma2Runs::Lzma2Runs(const RandomSource &stream, std::uint64_t wanted, std::uint64_t minimum)
    : stream_(stream), wanted_(wanted), minimum_(minimum)
{
}

std::optional<Lzma2Runs::Chunk> Lzma2Runs::chunkAt(std::span<const std::uint8_t> header) const
{
    const std::uint8_t control = header[0];
    const std::size_t got = header.size();
    Chunk chunk;
    if (control == storedWithReset || control == stored) {
        if (got < 3)
            return std::nullopt;
        chunk.unpacked = bigEndian16(header[1], header[2]) + 1;
        chunk.packed = 3 + chunk.unpacked;
        chunk.resetsDictionary = control == storedWithReset;
    } else if (control >= compressed) {
        const std::size_t headerSize = control >= newProperties ? 6 : 5;
        if (got < headerSize)
            return std::nullopt;
        chunk.unpacked = (std::uint64_t(control & 0x1F) << 16 | bigEndian16(header[1], header[2])) + 1;
        chunk.packed = headerSize + bigEndian16(header[3], header[4]) + 1;
        chunk.resetsDictionary = control >= compressedWithReset;
    } else {
        return std::nullopt;
    }
    if (chunk.packed > stream_.size() - position_) {
        chunk.packed = stream_.size() - position_;
        chunk.cutOff = true;
    }
    return chunk;
}

std::optional<Lzma2Run> Lzma2Runs::next()
{
    Lzma2Run run{position_, 0, 0};
    while (end_ == End::open) {
        if (covered_ >= wanted_) {
            end_ = End::enough;
            break;
        }
        std::array<std::uint8_t, 6> header{};
        const std::size_t got = position_ < stream_.size() ? stream_.readAt(position_, header) : 0;
        if (got == 0) {
            end_ = End::input;
            break;
        }
        if (header[0] == endMarker) {
            end_ = End::marker;
            break;
        }
        const auto chunk = chunkAt(std::span(header).first(got));
        // The stream must start with a dictionary of its own.
        if (!chunk || (position_ == 0 && !chunk->resetsDictionary)) {
            end_ = End::damaged;
            break;
        }
        if (chunk->resetsDictionary && run.unpackedSize >= minimum_ && run.packedSize > 0)
            return run; // the next run starts with this chunk
        run.packedSize += chunk->packed;
        run.unpackedSize += chunk->unpacked;
        covered_ += chunk->unpacked;
        position_ += chunk->packed;
        // A decoder of the run gets as far into the chunk as one decoder of the stream would.
        if (chunk->cutOff)
            end_ = End::input;
    }
    if (run.packedSize == 0)
        return std::nullopt;
    return run;
}

} // namespace SevenZip
