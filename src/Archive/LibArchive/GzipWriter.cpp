/*
 * Wraps ChunkedDeflate in one gzip member: the first write, flush or finish emits the header,
 * compressed output goes straight to the sink, and finish appends the CRC-32 and length trailer.
 */
#include "Archive/LibArchive/GzipWriter.h"

#include <array>

namespace {

// Little-endian, as gzip stores its numbers.
void put32(std::uint8_t *at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

} // namespace

// sink_ is declared before deflate_, so it is already built when deflate_'s callback may first
// call it.
GzipWriter::GzipWriter(unsigned workers, std::size_t memory, std::time_t modified, Sink sink)
    : sink_(std::move(sink)), modified_(modified),
      deflate_(workers, memory, [this](std::span<std::uint8_t> bytes) { sink_(bytes); })
{
}

void GzipWriter::header()
{
    // The header is written once; finish() with no data before it still writes a complete, empty
    // member.
    if (started_)
        return;
    started_ = true;
    // Magic, DEFLATE, no flags, the time, no extra flags, Unix.
    std::array<std::uint8_t, 10> bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    // The time fills header bytes 4 to 7, cut to 32 bits.
    put32(bytes.data() + 4, std::uint32_t(modified_));
    sink_(bytes);
}

void GzipWriter::write(std::span<const std::uint8_t> bytes)
{
    header();
    deflate_.write(bytes);
}

void GzipWriter::finish()
{
    header();
    deflate_.finish();
    std::array<std::uint8_t, 8> trailer{};
    put32(trailer.data(), deflate_.crc());
    // The length is stored modulo 2^32, as the gzip trailer holds it.
    put32(trailer.data() + 4, std::uint32_t(deflate_.plainSize()));
    sink_(trailer);
}

void GzipWriter::flush()
{
    header();
    deflate_.flush();
}
