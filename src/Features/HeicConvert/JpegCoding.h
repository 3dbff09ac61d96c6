#pragma once

#include <cstdint>
#include <optional>

// The YCbCr coding of a photo's decoded planes, and their recoding to JPEG's own (full-range
// BT.601) where they lie, so the planes go to the JPEG encoder as they are.
namespace JpegCoding {

// A plain YCbCr matrix (its luma coefficients Kr and Kb) and its range.
struct Coding {
    double kr = 0.299;
    double kb = 0.114;
    bool fullRange = true;

    bool isJpegs() const { return kr == 0.299 && kb == 0.114 && fullRange; }
};

// The coding of an H.273 matrix number and range; none for what is no plain YCbCr matrix (RGB,
// YCgCo, constant luminance).
std::optional<Coding> fromMatrix(int matrixCoefficients, bool fullRange);

// Rewrites 4:2:0 planes (Y, Cb, Cr) of `from` in JPEG's coding: each chroma sample on its own, each
// luma sample with the chroma of its 2 x 2 block. The new chroma depends on the old chroma only,
// and the luma's change on the chroma only, so no plane needs a copy.
void recode(std::uint8_t *const planes[3], const int strides[3], int width, int height, const Coding &from);

} // namespace JpegCoding
