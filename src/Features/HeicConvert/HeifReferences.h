#pragma once

#include <cstdint>
#include <span>

// The item references of a HEIF file (its 'iref' box), which the decoder reads but does not act
// on in every case.
namespace HeifReferences {

// Whether `item`, or an image it is derived from (its 'dimg' references, followed through), is
// coded by prediction from other images (a 'pred' reference). Such an image cannot be decoded on
// its own: the decoder gives a grey picture in its place. False for bytes that hold no such
// reference, whatever they are.
bool isPredicted(std::span<const std::uint8_t> heif, std::uint32_t item);

} // namespace HeifReferences
