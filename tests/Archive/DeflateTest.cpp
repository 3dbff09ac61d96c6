// DEFLATE compressed in pieces apart and joined, and the reading of block bounds that joining needs.
#include "Archive/Deflate.h"
#include "Archive/DeflateBlocks.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    Bytes out(size);
    for (auto &b : out)
        b = std::uint8_t(gen());
    return out;
}

Bytes textBytes(std::size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string text;
    while (text.size() < size)
        text += "줄 " + std::to_string(gen() % 5000) + " 누리함 조각 archive\n";
    text.resize(size);
    return {text.begin(), text.end()};
}

// The whole raw stream inflated by zlib, which must end exactly at the stream's last byte.
Bytes inflated(const Bytes &stream, std::size_t expected)
{
    Bytes out(expected + 1);
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, -MAX_WBITS), Z_OK);
    zs.next_in = const_cast<Bytef *>(stream.data());
    zs.avail_in = uInt(stream.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u) << "bytes after the stream's end";
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

// zlib's raw stream of the bytes with one strategy and level.
Bytes zlibStream(const Bytes &plain, int level, int strategy)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, strategy), Z_OK);
    Bytes out(deflateBound(&zs, uLong(plain.size())) + 16);
    zs.next_in = const_cast<Bytef *>(plain.data());
    zs.avail_in = uInt(plain.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

} // namespace

// Pieces of every kind of content, compressed apart, join into one stream that gives the bytes back:
// text, noise (stored blocks), both by turns, a last piece of one byte, and a piece alone.
TEST(DeflatePieces, piecesJoinIntoOneStream)
{
    Bytes mixed;
    for (unsigned i = 0; i < 6; ++i) {
        const Bytes part = i % 2 == 0 ? textBytes(300000, i) : randomBytes(300000, i);
        mixed.insert(mixed.end(), part.begin(), part.end());
    }
    const struct {
        const char *label;
        Bytes plain;
        std::size_t piece;
    } cases[] = {
        {"text", textBytes(2500000, 1), 1 << 20},
        {"noise", randomBytes(700000, 2), 1 << 18},
        {"text and noise by turns", mixed, 250000},
        {"a last piece of one byte", textBytes(2 * 100000 + 1, 3), 100000},
        {"zeros", Bytes(3000000, 0), 1 << 20},
        {"one piece", textBytes(5000, 4), 1 << 20},
        {"one byte", Bytes{'x'}, 1 << 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Bytes joined;
        std::size_t stored = 0;
        for (std::size_t at = 0; at < c.plain.size(); at += c.piece) {
            const std::size_t n = std::min(c.piece, c.plain.size() - at);
            stored += storedBlocksSize(n);
            Bytes out(storedBlocksSize(n));
            const std::span<const std::uint8_t> piece(c.plain.data() + at, n);
            out.resize(deflatePiece(piece, at + n == c.plain.size(), out));
            joined.insert(joined.end(), out.begin(), out.end());
        }
        EXPECT_TRUE(inflated(joined, c.plain.size()) == c.plain);
        // Text shrinks even in pieces; noise grows by the stored blocks' headers alone.
        if (std::string(c.label) == "text") {
            EXPECT_LT(joined.size(), c.plain.size() / 3);
        }
        if (std::string(c.label) == "noise") {
            EXPECT_EQ(joined.size(), stored);
        }
    }
}

// The final block is found in streams of every block type, and a stream that is cut short gives
// nothing; noise is read without a step outside it.
TEST(DeflatePieces, finalBlockOfEveryBlockType)
{
    const Bytes text = textBytes(400000, 9);
    const struct {
        const char *label;
        Bytes stream;
    } cases[] = {
        {"stored blocks", zlibStream(text, 0, Z_DEFAULT_STRATEGY)},
        {"fixed codes", zlibStream(text, 6, Z_FIXED)},
        {"dynamic codes", zlibStream(text, 6, Z_DEFAULT_STRATEGY)},
        {"codes without distances", zlibStream(text, 6, Z_HUFFMAN_ONLY)},
        {"runs of one byte", zlibStream(Bytes(300000, 'a'), 9, Z_RLE)},
        {"empty", zlibStream({}, 6, Z_DEFAULT_STRATEGY)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto last = findFinalBlock(c.stream);
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ((last->end + 7) / 8, c.stream.size());
        EXPECT_EQ((c.stream[last->start / 8] >> (last->start % 8)) & 1, 1) << "the final bit";
        EXPECT_LT(last->start, last->end);
        EXPECT_FALSE(findFinalBlock(std::span(c.stream).first(c.stream.size() - 1)).has_value());
    }
    for (unsigned seed = 0; seed < 200; ++seed) {
        const Bytes noise = randomBytes(2000, seed);
        if (const auto last = findFinalBlock(noise)) {
            EXPECT_LE(last->end, noise.size() * 8) << seed;
        }
    }
}
