#include "Features/HeicConvert/JpegCoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

std::uint8_t byte(double value)
{
    return std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

// The YCbCr samples of a colour in a coding, as an encoder writes them.
std::array<std::uint8_t, 3> encode(const Rgb &c, const JpegCoding::Coding &coding)
{
    const double y = coding.kr * c[0] + (1 - coding.kr - coding.kb) * c[1] + coding.kb * c[2];
    const double cb = (c[2] - y) / (2 * (1 - coding.kb));
    const double cr = (c[0] - y) / (2 * (1 - coding.kr));
    if (coding.fullRange)
        return {byte(y), byte(cb + 128), byte(cr + 128)};
    return {byte(16 + y * 219 / 255), byte(128 + cb * 224 / 255), byte(128 + cr * 224 / 255)};
}

// Sample `column` of row `row` in a plane whose rows are `stride` apart.
std::size_t at(int row, int stride, int column)
{
    return std::size_t(row) * std::size_t(stride) + std::size_t(column);
}

// A colour as a JPEG decoder reads JPEG's coding.
Rgb decodeJpeg(int y, int cb, int cr)
{
    return {int(std::lround(y + 1.402 * (cr - 128))),
            int(std::lround(y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128))),
            int(std::lround(y + 1.772 * (cb - 128)))};
}

} // namespace

TEST(JpegCoding, MatricesThatArePlainYCbCrAreKnown)
{
    EXPECT_TRUE(JpegCoding::fromMatrix(6, true)->isJpegs());
    EXPECT_FALSE(JpegCoding::fromMatrix(6, false)->isJpegs());
    EXPECT_FALSE(JpegCoding::fromMatrix(1, true)->isJpegs());
    for (const int other : {0, 3, 8, 10, 11, 12, 13, 14})
        EXPECT_FALSE(JpegCoding::fromMatrix(other, true)) << other;
}

// Planes of each coding, recoded where they lie, give the colours they held when read as JPEG's;
// odd sizes and strides wider than a row included.
TEST(JpegCoding, RecodedPlanesKeepTheirColours)
{
    const int width = 9;
    const int height = 7;
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    const int strides[3] = {width + 3, chromaWidth + 2, chromaWidth + 5};
    std::mt19937 random(5);
    for (const int matrix : {1, 4, 5, 6, 7, 9}) {
        for (const bool fullRange : {true, false}) {
            SCOPED_TRACE(std::to_string(matrix) + (fullRange ? " full" : " limited"));
            const auto coding = *JpegCoding::fromMatrix(matrix, fullRange);
            // One colour for each 2 x 2 block: the chroma shared there is exact.
            std::vector<Rgb> colours(at(chromaHeight, chromaWidth, 0));
            for (auto &c : colours)
                c = {int(random() % 256), int(random() % 256), int(random() % 256)};
            colours[0] = {255, 0, 0};
            colours[1] = {0, 0, 255};
            colours[2] = {255, 255, 255};
            std::vector<std::uint8_t> y(at(height, strides[0], 0), 0xEE);
            std::vector<std::uint8_t> cb(at(chromaHeight, strides[1], 0), 0xEE);
            std::vector<std::uint8_t> cr(at(chromaHeight, strides[2], 0), 0xEE);
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column) {
                    const auto samples = encode(colours[at(row / 2, chromaWidth, column / 2)], coding);
                    y[at(row, strides[0], column)] = samples[0];
                    cb[at(row / 2, strides[1], column / 2)] = samples[1];
                    cr[at(row / 2, strides[2], column / 2)] = samples[2];
                }
            std::uint8_t *planes[3] = {y.data(), cb.data(), cr.data()};
            JpegCoding::recode(planes, strides, width, height, coding);
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column) {
                    const Rgb got =
                        decodeJpeg(y[at(row, strides[0], column)], cb[at(row / 2, strides[1], column / 2)],
                                   cr[at(row / 2, strides[2], column / 2)]);
                    const Rgb &want = colours[at(row / 2, chromaWidth, column / 2)];
                    for (int i = 0; i < 3; ++i)
                        EXPECT_NEAR(std::clamp(got[std::size_t(i)], 0, 255), want[std::size_t(i)], 4)
                            << row << "," << column << " channel " << i;
                }
            // The padding beyond each row is left alone.
            EXPECT_EQ(y[std::size_t(width)], 0xEE);
            EXPECT_EQ(cb[std::size_t(chromaWidth)], 0xEE);
        }
    }
}
