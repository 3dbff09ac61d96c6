// LZMA2 streams are cut where their dictionary is reset, from the chunk headers alone.
#include "Archive/SevenZip/Lzma2Runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace SevenZip;
using End = Lzma2Runs::End;

namespace {

// A RandomSource over a byte buffer it owns; readAt copies at most out.size() bytes from offset
// and returns how many, fewer when the buffer ends first.
class Memory : public RandomSource {
public:
    explicit Memory(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override
    {
        const std::size_t n = std::min<std::size_t>(out.size(), bytes_.size() - std::size_t(offset));
        std::memcpy(out.data(), bytes_.data() + offset, n);
        return n;
    }

private:
    Bytes bytes_;
};

// A chunk as the stream holds it. Only the headers matter here; the data is filler.
struct Chunk {
    // The four LZMA kinds must stay consecutive and in this order, because stream() turns kind
    // minus lzma into the reset mode 0 to 3. Raw chunks let a case append malformed bytes as they
    // stand.
    enum Kind { storedReset, stored, lzma, lzmaStateReset, lzmaProperties, lzmaReset, marker, raw };
    Kind kind;
    std::uint32_t unpacked = 0;
    std::uint32_t packed = 0; // LZMA data bytes
    Bytes bytes = {};         // raw: as they stand
};

// Encodes each chunk's header as LZMA2 lays it out, with filler data. For example, resetA (3000
// unpacked, 100 packed) becomes 0xE0 0x0B 0xB7 0x00 0x63 0x5D and then 100 bytes, 106 in all.
Bytes stream(const std::vector<Chunk> &chunks)
{
    Bytes out;
    for (const Chunk &c : chunks) {
        // Both sizes are stored minus one; for marker and raw chunks this value is not used.
        const std::uint32_t u = c.unpacked - 1;
        switch (c.kind) {
        case Chunk::storedReset:
        case Chunk::stored:
            // Control 1 resets the dictionary and 2 keeps it; a 16-bit size follows, then the
            // bytes themselves.
            out.insert(out.end(), {std::uint8_t(c.kind == Chunk::storedReset ? 1 : 2), std::uint8_t(u >> 8),
                                   std::uint8_t(u)});
            out.insert(out.end(), c.unpacked, 0xAB);
            break;
        case Chunk::marker:
            out.push_back(0);
            break;
        case Chunk::raw:
            out.insert(out.end(), c.bytes.begin(), c.bytes.end());
            break;
        default: {
            // With mode 3, the control byte's top bits are 0x80 | 3 << 5 = 0xE0, and the unpacked
            // size's bits 16 to 20 fill the rest.
            const int mode = c.kind - Chunk::lzma; // 0 nothing reset, 1 state, 2 properties, 3 all
            const std::uint32_t p = c.packed - 1;
            out.insert(out.end(), {std::uint8_t(0x80 | mode << 5 | u >> 16), std::uint8_t(u >> 8),
                                   std::uint8_t(u), std::uint8_t(p >> 8), std::uint8_t(p)});
            // Only modes 2 and 3 carry a properties byte, which makes a 6-byte header instead of
            // 5.
            if (mode >= 2)
                out.push_back(0x5D);
            out.insert(out.end(), c.packed, 0xCD);
        }
        }
    }
    return out;
}

} // namespace

TEST(Lzma2Runs, CutsAtDictionaryResetsOnly)
{
    // Header sizes: stored 3, LZMA 5, LZMA with new properties 6.
    const Chunk resetA{Chunk::lzmaReset, 3000, 100};    // 106 bytes
    const Chunk resetB{Chunk::lzmaReset, 5000, 200};    // 206 bytes
    const Chunk more{Chunk::lzma, 70000, 300};          // 305 bytes
    const Chunk state{Chunk::lzmaStateReset, 1000, 50}; // 55 bytes, state reset: no cut
    const Chunk props{Chunk::lzmaProperties, 1000, 50}; // 56 bytes, new properties: no cut
    const Chunk storedA{Chunk::storedReset, 10};        // 13 bytes
    const Chunk storedB{Chunk::stored, 20};             // 23 bytes
    const Chunk marker{Chunk::marker};
    const struct {
        const char *what;
        std::vector<Chunk> chunks;
        std::uint64_t wanted;
        std::uint64_t minimum;
        // Each run is its offset in the stream, its packed length and its unpacked size. In "every
        // reset starts a run", resetA plus more gives 106 + 305 = 411 bytes and 73000 bytes;
        // resetB, state and props give 317 bytes at 411. The marker belongs to no run. With
        // minimum 3005, resetA's 3000 joins storedA (119, 3010). The last run stays short because
        // nothing follows it.
        std::vector<Lzma2Run> runs;
        // marker, enough, input or damaged: why the scan stopped. With wanted 7000, the first two
        // runs cover 8000 and end it as enough. A stored header that declares 17 bytes but has 3
        // still counts all 17 (3017) and ends as input.
        End end;
    } cases[] = {
        {"one chunk", {storedA, marker}, 1000, 1, {{0, 13, 10}}, End::marker},
        {"every reset starts a run",
         {resetA, more, resetB, state, props, storedA, storedB, marker},
         1 << 20,
         1,
         {{0, 411, 73000}, {411, 317, 7000}, {728, 36, 30}},
         End::marker},
        {"runs shorter than the minimum join the next",
         {resetA, storedA, resetB, storedA, storedB, marker},
         1 << 20,
         3005,
         {{0, 119, 3010}, {119, 206, 5000}, {325, 36, 30}},
         End::marker},
        {"no reset after the start",
         {resetA, more, state, storedB, marker},
         1 << 20,
         1,
         {{0, 489, 74020}},
         End::marker},
        {"stops once the wanted size is covered",
         {resetA, resetB, storedA, resetA, marker},
         7000,
         1,
         {{0, 106, 3000}, {106, 206, 5000}},
         End::enough},
        {"the input ends without an end marker",
         {resetA, resetB},
         1 << 20,
         1,
         {{0, 106, 3000}, {106, 206, 5000}},
         End::input},
        {"a bad control byte ends the scan before it",
         {resetA, more, resetB, {Chunk::raw, 0, 0, {0x05, 0, 0, 0}}},
         1 << 20,
         1,
         {{0, 411, 73000}, {411, 206, 5000}},
         End::damaged},
        {"a chunk cut off by the end of the input",
         {resetA, {Chunk::raw, 0, 0, {0x02, 0x00, 0x10, 1, 2, 3}}},
         1 << 20,
         1,
         {{0, 112, 3017}},
         End::input},
        {"a header cut off",
         {resetA, {Chunk::raw, 0, 0, {0xE0, 0x00, 0x10}}},
         1 << 20,
         1,
         {{0, 106, 3000}},
         End::damaged},
        {"a stream that does not start with a dictionary of its own",
         {more, resetA, marker},
         1 << 20,
         1,
         {},
         End::damaged},
        {"nor with stored bytes that keep the dictionary",
         {storedB, resetA, marker},
         1 << 20,
         1,
         {},
         End::damaged},
        {"an empty stream", {marker}, 1 << 20, 1, {}, End::marker},
        {"no bytes at all", {}, 1 << 20, 1, {}, End::input},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Memory input(stream(c.chunks));
        Lzma2Runs runs(input, c.wanted, c.minimum);
        std::vector<Lzma2Run> found;
        // next() yields runs until it returns nothing; end() is read only after that.
        while (const auto run = runs.next())
            found.push_back(*run);
        EXPECT_EQ(found, c.runs);
        EXPECT_EQ(runs.end(), c.end);
        // Once finished, the scanner keeps returning nothing.
        EXPECT_FALSE(runs.next());
    }
}
