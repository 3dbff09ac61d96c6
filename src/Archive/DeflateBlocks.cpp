#include "Archive/DeflateBlocks.h"

#include "Archive/Zip/ZipFormat.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace {

constexpr unsigned maxCodeBits = 15;
constexpr std::size_t literalCodes = 288;
constexpr std::size_t distanceCodes = 32;

// Extra bits after each literal/length symbol (the length codes 257…285) and each distance code.
constexpr std::array<std::uint8_t, literalCodes> literalExtra = [] {
    constexpr std::array<std::uint8_t, 29> lengths{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<std::uint8_t, literalCodes> extra{};
    for (std::size_t i = 0; i < lengths.size(); ++i)
        extra[257 + i] = lengths[i];
    return extra;
}();
constexpr std::array<std::uint8_t, 30> distanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of the code-length code.
constexpr std::array<std::uint8_t, 19> codeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

// The bits of a stream, lowest first. Reading past its end gives zeros, and position() tells.
class Bits {
public:
    explicit Bits(std::span<const std::uint8_t> bytes) : bytes_(bytes), end_(std::uint64_t(bytes.size()) * 8)
    {
    }

    // The next n bits (n ≤ 32), not taken; at least 32 bits may be dropped after it.
    std::uint32_t peek(unsigned n)
    {
        if (held_ < 32)
            refill();
        return std::uint32_t(buffer_ & ((std::uint64_t(1) << n) - 1));
    }
    // Drops n bits that peek() has seen.
    void drop(unsigned n)
    {
        buffer_ >>= n;
        held_ -= n;
    }
    std::uint32_t take(unsigned n)
    {
        const std::uint32_t value = peek(n);
        drop(n);
        return value;
    }
    // Continues at a bit that begins a byte.
    void jumpTo(std::uint64_t bit)
    {
        next_ = std::size_t(bit / 8);
        buffer_ = 0;
        held_ = 0;
    }
    // The bits taken: those of the bytes loaded, less those still held.
    std::uint64_t position() const { return std::uint64_t(next_) * 8 - held_; }
    bool past() const { return position() > end_; }

private:
    void refill()
    {
        if (next_ + 8 <= bytes_.size()) {
            // Eight bytes at once; only the whole bytes that fit are counted, the bits above them
            // are those of the bytes that follow and are loaded again next time.
            buffer_ |= ZipFormat::le64(bytes_.data() + next_) << held_;
            next_ += 7 - held_ / 8;
            held_ |= 56;
            return;
        }
        while (held_ <= 56) {
            const std::uint64_t byte = next_ < bytes_.size() ? bytes_[next_] : 0;
            buffer_ |= byte << held_;
            ++next_;
            held_ += 8;
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t end_;    // in bits
    std::size_t next_ = 0; // bytes loaded into buffer_
    std::uint64_t buffer_ = 0;
    unsigned held_ = 0; // bits in buffer_
};

// A canonical Huffman code as a table indexed by the next `bits` bits: the symbol times 32 plus the
// bits to drop for it (the code's length and the extra bits that follow the symbol, which a walk
// over the stream skips unread); 0 where no code is (an incomplete code).
struct Code {
    unsigned bits = 1;
    // Filled by build() as far as `bits` reach; never cleared beyond.
    std::array<std::uint16_t, std::size_t(1) << maxCodeBits> entries;

    // `extra` gives the extra bits after each symbol (none beyond its end).
    bool build(std::span<const std::uint8_t> lengths, std::span<const std::uint8_t> extra = {})
    {
        std::array<unsigned, maxCodeBits + 1> count{};
        for (const std::uint8_t length : lengths)
            ++count[length];
        count[0] = 0;
        int left = 1;
        bits = 1;
        for (unsigned length = 1; length <= maxCodeBits; ++length) {
            left = left * 2 - int(count[length]);
            if (left < 0)
                return false; // more codes than the lengths allow
            if (count[length] > 0)
                bits = length;
        }
        std::fill_n(entries.begin(), std::size_t(1) << bits, 0);
        std::array<unsigned, maxCodeBits + 1> next{};
        unsigned code = 0;
        for (unsigned length = 1; length <= maxCodeBits; ++length) {
            code = (code + count[length - 1]) << 1;
            next[length] = code;
        }
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            const unsigned length = lengths[symbol];
            if (length == 0)
                continue;
            // Codes are sent from their highest bit: the table is indexed by them reversed.
            const unsigned value = next[length]++;
            unsigned reversed = 0;
            for (unsigned b = 0; b < length; ++b)
                reversed |= ((value >> b) & 1u) << (length - 1 - b);
            const unsigned drop = length + (symbol < extra.size() ? extra[symbol] : 0);
            for (std::size_t i = reversed; i < (std::size_t(1) << bits); i += std::size_t(1) << length)
                entries[i] = std::uint16_t(symbol << 5 | drop);
        }
        return true;
    }

    // The next symbol, its extra bits dropped too; -1 where no code is.
    int decode(Bits &in) const
    {
        const std::uint16_t entry = entries[in.peek(bits)];
        if (entry == 0)
            return -1;
        in.drop(entry & 31u);
        return entry >> 5;
    }
};

struct Codes {
    Code literals;
    Code distances;
    Code lengths;
};

// The fixed codes of a block of type 1.
bool fixedCodes(Codes &codes)
{
    std::array<std::uint8_t, literalCodes> literals{};
    std::fill_n(literals.begin(), 144, 8);
    std::fill_n(literals.begin() + 144, 112, 9);
    std::fill_n(literals.begin() + 256, 24, 7);
    std::fill_n(literals.begin() + 280, 8, 8);
    std::array<std::uint8_t, distanceCodes> distances{};
    distances.fill(5);
    return codes.literals.build(literals, literalExtra) && codes.distances.build(distances, distanceExtra);
}

// The codes a block of type 2 gives in its header.
bool dynamicCodes(Bits &in, Codes &codes)
{
    const unsigned literalCount = in.take(5) + 257;
    const unsigned distanceCount = in.take(5) + 1;
    const unsigned lengthCount = in.take(4) + 4;
    if (literalCount > 286 || distanceCount > 30)
        return false;
    std::array<std::uint8_t, codeLengthOrder.size()> codeLengths{};
    for (unsigned i = 0; i < lengthCount; ++i)
        codeLengths[codeLengthOrder[i]] = std::uint8_t(in.take(3));
    if (!codes.lengths.build(codeLengths))
        return false;
    std::array<std::uint8_t, literalCodes + distanceCodes> lengths{};
    const unsigned total = literalCount + distanceCount;
    for (unsigned n = 0; n < total;) {
        const int symbol = codes.lengths.decode(in);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths[n++] = std::uint8_t(symbol);
            continue;
        }
        std::uint8_t value = 0;
        unsigned repeat = 0;
        if (symbol == 16) {
            if (n == 0)
                return false;
            value = lengths[n - 1];
            repeat = 3 + in.take(2);
        } else {
            repeat = symbol == 17 ? 3 + in.take(3) : 11 + in.take(7);
        }
        if (n + repeat > total)
            return false;
        std::fill_n(lengths.begin() + n, repeat, value);
        n += repeat;
    }
    if (lengths[256] == 0) // no end-of-block code
        return false;
    return codes.literals.build(std::span(lengths).first(literalCount), literalExtra) &&
           codes.distances.build(std::span(lengths).subspan(literalCount, distanceCount), distanceExtra);
}

// Reads a coded block's symbols up to its end-of-block code.
bool skipSymbols(Bits &in, const Codes &codes)
{
    for (;;) {
        if (in.past())
            return false;
        const int symbol = codes.literals.decode(in);
        if (symbol < 256) {
            if (symbol < 0)
                return false;
            continue;
        }
        if (symbol == 256)
            return true;
        if (symbol > 285)
            return false;
        const int distance = codes.distances.decode(in);
        if (distance < 0 || distance >= int(distanceExtra.size()))
            return false;
    }
}

} // namespace

std::optional<FinalBlock> findFinalBlock(std::span<const std::uint8_t> stream)
{
    Bits in(stream);
    // Kept by the thread: build() fills what it uses, and a quarter MiB of tables for each piece
    // would cost more than reading it.
    thread_local const std::unique_ptr<Codes> codes(new Codes);
    for (;;) {
        const std::uint64_t start = in.position();
        const bool final = in.take(1) != 0;
        const unsigned type = in.take(2);
        if (type == 0) {
            // Stored: from the next byte, the length, its complement and the bytes.
            in.jumpTo((in.position() + 7) / 8 * 8);
            const std::uint32_t length = in.take(16);
            if (length != (~in.take(16) & 0xFFFFu))
                return std::nullopt;
            in.jumpTo(in.position() + std::uint64_t(length) * 8);
        } else if (type == 3 || !(type == 1 ? fixedCodes(*codes) : dynamicCodes(in, *codes)) ||
                   !skipSymbols(in, *codes)) {
            return std::nullopt;
        }
        if (in.past())
            return std::nullopt;
        if (final)
            return FinalBlock{start, in.position()};
    }
}
