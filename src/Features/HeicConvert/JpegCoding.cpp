/*
 * Maps an H.273 matrix number to luma coefficients and rewrites decoded 4:2:0 planes in place into
 * full-range BT.601. `fromMatrix` builds the `Coding` that `recode` takes. `recode` walks the
 * chroma grid: each Cb/Cr pair becomes colour differences under the source matrix and then JPEG's
 * chroma, and the up to four luma samples of its block are shifted by the luma change that chroma
 * implies.
 */
#include "Features/HeicConvert/JpegCoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace JpegCoding {

namespace {

// Rounds half away from zero, then pins to 0..255, so 255.6 gives 255 and -3.2 gives 0.
std::uint8_t clamped(double value)
{
    return std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

// The default `Coding` already holds BT.601's Kr and Kb, so the cases for 2, 5 and 6 only break;
// any number outside the switch yields no coding.
std::optional<Coding> fromMatrix(int matrixCoefficients, bool fullRange)
{
    Coding coding;
    coding.fullRange = fullRange;
    switch (matrixCoefficients) {
    case 2: // unspecified: taken as BT.601, as decoders do
    case 5: // BT.470 System B, G
    case 6: // BT.601
        break;
    case 1: // BT.709
        coding.kr = 0.2126;
        coding.kb = 0.0722;
        break;
    case 4: // FCC
        coding.kr = 0.30;
        coding.kb = 0.11;
        break;
    case 7: // SMPTE 240M
        coding.kr = 0.212;
        coding.kb = 0.087;
        break;
    case 9: // BT.2020, non-constant luminance
        coding.kr = 0.2627;
        coding.kb = 0.0593;
        break;
    default:
        return std::nullopt;
    }
    return coding;
}

void recode(std::uint8_t *const planes[3], const int strides[3], int width, int height, const Coding &from)
{
    // Limited-range chroma spans 224 codes around 128, so it is stretched to full range: Cb 240
    // gives (112) * 255 / 224 = 127.5.
    const double chromaScale = from.fullRange ? 1.0 : 255.0 / 224.0;
    // Limited-range luma maps 16 to 0 and 235 to 255; codes outside that run beyond 0..255 and are
    // clamped only after the shift.
    std::array<double, 256> luma{};
    for (std::size_t y = 0; y < luma.size(); ++y)
        luma[y] = from.fullRange ? double(y) : (double(y) - 16) * 255.0 / 219.0;
    // For BT.709, kg = 1 - 0.2126 - 0.0722 = 0.7152.
    const double kg = 1.0 - from.kr - from.kb;
    // Rounded up, so an odd height such as 5 still gets its third chroma row.
    for (int cy = 0; cy < (height + 1) / 2; ++cy) {
        std::uint8_t *cbRow = planes[1] + std::ptrdiff_t(cy) * strides[1];
        std::uint8_t *crRow = planes[2] + std::ptrdiff_t(cy) * strides[2];
        for (int cx = 0; cx < (width + 1) / 2; ++cx) {
            // The colour differences the source's matrix gives, and the luma JPEG's matrix gives
            // them beside the source's luma.
            const double cb = (cbRow[cx] - 128) * chromaScale;
            const double cr = (crRow[cx] - 128) * chromaScale;
            const double rMinusY = 2 * (1 - from.kr) * cr;
            const double bMinusY = 2 * (1 - from.kb) * cb;
            const double gMinusY = -(from.kr * rMinusY + from.kb * bMinusY) / kg;
            // JPEG's luma minus the source's luma for the same R, G, B. Both sets of coefficients
            // sum to 1, which is why a BT.601 source gives exactly 0 here.
            const double lumaShift = 0.299 * rMinusY + 0.587 * gMinusY + 0.114 * bMinusY;
            // 1.772 is 2 * (1 - 0.114), JPEG's Cb divisor.
            cbRow[cx] = clamped((bMinusY - lumaShift) / 1.772 + 128);
            // 1.402 is 2 * (1 - 0.299), JPEG's Cr divisor.
            crRow[cx] = clamped((rMinusY - lumaShift) / 1.402 + 128);
            // The bounds stop at `height` and `width`, so the last block of an odd-sized image
            // touches only real samples.
            for (int y = 2 * cy; y < std::min(2 * cy + 2, height); ++y) {
                std::uint8_t *row = planes[0] + std::ptrdiff_t(y) * strides[0];
                for (int x = 2 * cx; x < std::min(2 * cx + 2, width); ++x)
                    row[x] = clamped(luma[row[x]] + lumaShift);
            }
        }
    }
}

} // namespace JpegCoding
