/*
 * Builds HEIF files byte by byte from nested big-endian boxes and checks
 * HeifReferences::isPredicted on item 1 against them. The helpers stack: big writes integers, box
 * adds a 32-bit size and type, fullBox adds version and flags, reference writes one 'iref' entry,
 * and heif wraps the entries in ftyp, meta and mdat boxes. The cases cover direct 'pred'
 * references, chains and loops of 'dimg' references, both item number widths, odd box sizes and
 * input that is no box at all.
 */
#include "Features/HeicConvert/HeifReferences.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Writes the low `bytes` bytes of `value`, most significant first; e.g. big(0x0102, 4) gives 00 00
// 01 02.
std::string big(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

std::string box(const std::string &type, const std::string &body)
{
    // The size counts the 4-byte size field and the 4-byte type as well, so a 5-byte body gives a
    // size of 13.
    return big(8 + body.size(), 4) + type + body;
}

std::string fullBox(const std::string &type, int version, const std::string &body)
{
    // One version byte and three zero flag bytes come before the body.
    return box(type, std::string(1, char(version)) + std::string(3, '\0') + body);
}

// One reference entry of an 'iref' box of `version` (16-bit item numbers in version 0).
std::string reference(int version, const std::string &type, std::uint32_t from,
                      const std::vector<std::uint32_t> &to)
{
    const int idSize = version == 0 ? 2 : 4;
    // The number of targets is 16 bits wide in both versions.
    std::string body = big(from, idSize) + big(to.size(), 2);
    for (const auto id : to)
        body += big(id, idSize);
    return box(type, body);
}

// A file of a type box, a 'meta' box holding the references, and some data.
std::string heif(int version, const std::string &references)
{
    // The meta box itself is version 0 whichever version the iref box gets.
    return box("ftyp", "heic" + big(0, 4) + "mif1heic") +
           fullBox("meta", 0, box("hdlr", std::string(25, '\0')) + fullBox("iref", version, references)) +
           box("mdat", std::string(16, '\x55'));
}

bool predicted(const std::string &bytes, std::uint32_t item)
{
    return HeifReferences::isPredicted({reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()},
                                       item);
}

} // namespace

TEST(HeifReferences, PredictionOfTheImageOrOfWhatItIsDerivedFrom)
{
    // In the count-past-the-end case the 'dimg' entry claims 40000 targets but holds only item 3,
    // and item 3's 'pred' must still be found.
    const struct {
        const char *what;
        std::string file;
        bool predicted;
    } cases[] = {
        {"the image predicted", heif(0, reference(0, "pred", 1, {2})), true},
        {"another image predicted from it", heif(0, reference(0, "pred", 2, {1})), false},
        {"only a thumbnail and a description",
         heif(0, reference(0, "thmb", 3, {1}) + reference(0, "cdsc", 4, {1})), false},
        {"a tile of its grid predicted",
         heif(0, reference(0, "dimg", 1, {5, 6}) + reference(0, "pred", 6, {5})), true},
        {"through a derived image of a derived image",
         heif(0, reference(0, "dimg", 1, {7}) + reference(0, "dimg", 7, {8}) + reference(0, "pred", 8, {9})),
         true},
        {"derived images in a loop, none predicted",
         heif(0, reference(0, "dimg", 1, {2}) + reference(0, "dimg", 2, {1})), false},
        {"32-bit item numbers", heif(1, reference(1, "pred", 1, {0x10002})), true},
        {"a reference naming no image", heif(0, reference(0, "pred", 1, {})), false},
        {"a count past the box's end",
         heif(0, box("dimg", big(1, 2) + big(40000, 2) + big(3, 2)) + reference(0, "pred", 3, {4})), true},
        {"no references", heif(0, ""), false},
        {"not a box at all", "this is no photo", false},
        {"an empty file", "", false},
    };
    // Every case asks about item 1.
    for (const auto &c : cases)
        EXPECT_EQ(predicted(c.file, 1), c.predicted) << c.what;
}

// Box sizes as the format allows them: a 64-bit size, and 0 for "up to the end of the file".
TEST(HeifReferences, LargeAndOpenEndedBoxSizes)
{
    const std::string iref = fullBox("iref", 0, reference(0, "pred", 1, {2}));
    const std::string metaBody = std::string(4, '\0') + iref;
    const std::string ftyp = box("ftyp", "heic" + big(0, 4));
    // Size field 1 means a 64-bit size follows the type, and that size counts its own 16 header
    // bytes.
    EXPECT_TRUE(predicted(ftyp + big(1, 4) + "meta" + big(16 + metaBody.size(), 8) + metaBody, 1));
    // Size 0 lets meta run to the end of the file, which is where it ends here.
    EXPECT_TRUE(predicted(ftyp + big(0, 4) + "meta" + metaBody, 1));
    // A meta box claiming more than the file holds is not read.
    EXPECT_FALSE(predicted(ftyp + big(9 + metaBody.size(), 4) + "meta" + metaBody, 1));
}
