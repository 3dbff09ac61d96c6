#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Where the final block of a raw DEFLATE stream lies, in bits from the stream's start (bit 0 is the
// lowest bit of the first byte): its header, and the bit after its end-of-block code.
struct FinalBlock {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// Reads the stream's block headers and codes without producing its bytes (several times faster than
// inflating it); nothing when it is not one complete, valid stream within `stream`.
std::optional<FinalBlock> findFinalBlock(std::span<const std::uint8_t> stream);
