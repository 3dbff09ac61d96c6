/*
 * Tells whether a HEIF item is coded by prediction from other images, or is built from one that
 * is, by walking the file's ISO boxes directly. Boxes steps through sibling boxes of a byte span,
 * and fullBox finds the meta box and then its iref. isPredicted collects pred references and dimg
 * inputs from iref, then searches from the item through the derived inputs. Truncated or malformed
 * boxes end the walk early, and a file without meta or iref counts as not predicted.
 */
#include "Features/HeicConvert/HeifReferences.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace HeifReferences {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Reads count bytes as a big-endian number; the caller makes sure that many bytes are there. For
// example, 00 00 01 0A with count 4 gives 266.
std::uint64_t readBig(Bytes bytes, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Packs a four-letter box type the way it is stored in the file; the fifth char is the string's
// terminating zero.
constexpr std::uint32_t fourCc(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

struct Box {
    std::uint32_t type = 0;
    Bytes body;
};

// The boxes laid one after another in `bytes`, up to the first that does not fit.
class Boxes {
public:
    explicit Boxes(Bytes bytes) : rest_(bytes) {}

    // A size of 1 means a 64-bit size follows the type, and 0 means the box runs to the end. A
    // size below its own header or past the bytes left ends the walk, and later boxes are never
    // reached.
    std::optional<Box> next()
    {
        if (rest_.size() < 8)
            return std::nullopt;
        std::uint64_t size = readBig(rest_, 4);
        std::size_t header = 8;
        if (size == 1) {
            if (rest_.size() < 16)
                return std::nullopt;
            size = readBig(rest_.subspan(8), 8);
            header = 16;
        } else if (size == 0) {
            size = rest_.size(); // up to the end
        }
        if (size < header || size > rest_.size())
            return std::nullopt;
        const Box box{std::uint32_t(readBig(rest_.subspan(4), 4)), rest_.subspan(header, size - header)};
        rest_ = rest_.subspan(std::size_t(size));
        return box;
    }

private:
    Bytes rest_;
};

// The body of the first box of `type` among `bytes`, when it holds a full box's version and flags.
std::optional<Bytes> fullBox(Bytes bytes, std::uint32_t type)
{
    Boxes boxes(bytes);
    while (const auto box = boxes.next()) {
        if (box->type == type)
            return box->body.size() >= 4 ? std::optional(box->body) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool isPredicted(Bytes heif, std::uint32_t item)
{
    const auto meta = fullBox(heif, fourCc("meta"));
    // meta and iref are full boxes whose first 4 bytes hold version and flags, so their children
    // start after those bytes.
    const auto iref = meta ? fullBox(meta->subspan(4), fourCc("iref")) : std::nullopt;
    if (!iref)
        return false;
    // In iref version 0, item IDs take 2 bytes; in any other version they take 4.
    const std::size_t idSize = (*iref)[0] == 0 ? 2 : 4;

    std::vector<std::uint32_t> predicted;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> derivedFrom; // (image, its input)
    Boxes references(iref->subspan(4));
    while (const auto reference = references.next()) {
        const Bytes body = reference->body;
        // A reference holds the from-ID, a 16-bit count and that many to-IDs; a body too short for
        // the first two is skipped.
        if (body.size() < idSize + 2)
            continue;
        const auto from = std::uint32_t(readBig(body, idSize));
        // The count is capped at the IDs that fit: with idSize 2 and a 9-byte body, (9-2-2)/2 = 2,
        // even if the body claims 5.
        const std::size_t count =
            std::min<std::size_t>(readBig(body.subspan(idSize), 2), (body.size() - idSize - 2) / idSize);
        // pred marks its from-item only when it names a source; dimg records each input of a
        // derived image.
        if (reference->type == fourCc("pred") && count > 0)
            predicted.push_back(from);
        else if (reference->type == fourCc("dimg"))
            for (std::size_t i = 0; i < count; ++i)
                derivedFrom.emplace_back(
                    from, std::uint32_t(readBig(body.subspan(idSize + 2 + i * idSize), idSize)));
    }
    if (predicted.empty())
        return false;

    // Sorting lets predicted membership and an image's inputs be found by binary search, and seen
    // keeps a cycle or a shared input from being visited twice.
    std::sort(predicted.begin(), predicted.end());
    std::sort(derivedFrom.begin(), derivedFrom.end());
    std::set<std::uint32_t> seen{item};
    std::vector<std::uint32_t> images{item};
    while (!images.empty()) {
        const std::uint32_t image = images.back();
        images.pop_back();
        if (std::binary_search(predicted.begin(), predicted.end(), image))
            return true;
        // Searching from the pair (image, 0) finds this image's first input edge.
        for (auto input = std::lower_bound(derivedFrom.begin(), derivedFrom.end(), std::pair{image, 0u});
             input != derivedFrom.end() && input->first == image; ++input)
            if (seen.insert(input->second).second)
                images.push_back(input->second);
    }
    return false;
}

} // namespace HeifReferences
