#include "Archive/Deflate.h"

#include "Archive/DeflateBlocks.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr std::size_t sampleSize = std::size_t(64) << 10;
constexpr int sampleCount = 4;

struct CompressorFree {
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};

// Whether no sample of an entry of `size` bytes shrinks; `sampleAt` gives the sample at an offset,
// shorter than sampleSize when it could not all be read.
template <typename SampleAt> bool noSampleShrinks(std::uint64_t size, SampleAt sampleAt)
{
    if (size < std::uint64_t(sampleCount) * sampleSize * 4)
        return false;
    libdeflate_compressor *compressor = deflateCompressor();
    if (!compressor)
        throw std::bad_alloc();
    // One byte short of the sample: libdeflate gives up as soon as the output would not shrink.
    std::vector<std::uint8_t> packed(sampleSize - 1);
    for (int i = 0; i < sampleCount; ++i) {
        const std::span<const std::uint8_t> sample =
            sampleAt((size - sampleSize) / (sampleCount - 1) * std::uint64_t(i));
        if (sample.size() != sampleSize)
            return false;
        if (libdeflate_deflate_compress(compressor, sample.data(), sample.size(), packed.data(),
                                        packed.size()) > 0)
            return false;
    }
    return true;
}

// A stored block holds at most this many bytes.
constexpr std::size_t storedBlockMax = 0xFFFF;
// The empty stored block that ends a piece on a byte: its 3 header bits (not final, stored) go
// where the last block ended, then the bits up to the byte, then LEN and NLEN.
constexpr std::array<std::uint8_t, 4> emptyStoredLengths{0x00, 0x00, 0xFF, 0xFF};

// Makes a complete raw DEFLATE stream of `size` bytes in `out` continue: the final bit of its last
// block is cleared and an empty stored block follows it. The new size, or 0 when `out` has no room
// for it or the stream cannot be read.
std::size_t continueStream(std::span<std::uint8_t> out, std::size_t size)
{
    const std::optional<FinalBlock> last = findFinalBlock(out.first(size));
    if (!last)
        return 0;
    const std::uint64_t end = last->end;
    const auto headerEnd = std::size_t((end + 3 + 7) / 8);
    if (headerEnd + emptyStoredLengths.size() > out.size())
        return 0;
    out[std::size_t(last->start / 8)] &= std::uint8_t(~(1u << (last->start % 8)));
    // Zero bits after the end: the empty block's header and the padding to the byte.
    out[std::size_t(end / 8)] &= std::uint8_t((1u << (end % 8)) - 1);
    std::fill(out.begin() + std::ptrdiff_t(end / 8 + 1), out.begin() + std::ptrdiff_t(headerEnd), 0);
    std::memcpy(out.data() + headerEnd, emptyStoredLengths.data(), emptyStoredLengths.size());
    return headerEnd + emptyStoredLengths.size();
}

} // namespace

libdeflate_compressor *deflateCompressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(deflateLevel));
    return compressor.get();
}

bool deflateWouldNotShrink(std::uint64_t size,
                           const std::function<std::size_t(std::uint64_t, std::span<std::uint8_t>)> &readAt)
{
    std::vector<std::uint8_t> sample;
    return noSampleShrinks(size, [&](std::uint64_t at) {
        sample.resize(sampleSize);
        return std::span<const std::uint8_t>(sample).first(readAt(at, sample));
    });
}

bool deflateWouldNotShrink(std::span<const std::uint8_t> content)
{
    return noSampleShrinks(content.size(),
                           [&](std::uint64_t at) { return content.subspan(std::size_t(at), sampleSize); });
}

std::size_t storeBlocks(std::span<const std::uint8_t> data, bool last, std::uint8_t *out)
{
    std::size_t at = 0;
    std::size_t done = 0;
    do {
        const std::size_t n = std::min(storedBlockMax, data.size() - done);
        const bool final = last && done + n == data.size();
        out[at++] = final ? 1 : 0;
        out[at++] = std::uint8_t(n);
        out[at++] = std::uint8_t(n >> 8);
        out[at++] = std::uint8_t(~n);
        out[at++] = std::uint8_t(~n >> 8);
        std::memcpy(out + at, data.data() + done, n);
        at += n;
        done += n;
    } while (done < data.size());
    return at;
}

std::size_t deflatePiece(std::span<const std::uint8_t> piece, bool last, std::span<std::uint8_t> out)
{
    // Shorter than the piece by the empty block that may follow, so that it also shrinks.
    const std::size_t room = std::min(out.size(), piece.size());
    libdeflate_compressor *compressor = deflateCompressor();
    if (compressor && room > 2 * emptyStoredLengths.size()) {
        std::size_t n = libdeflate_deflate_compress(compressor, piece.data(), piece.size(), out.data(),
                                                    room - 2 * emptyStoredLengths.size());
        if (n > 0 && !last)
            n = continueStream(out.first(room), n);
        if (n > 0)
            return n;
    }
    return storeBlocks(piece, last, out.data());
}
