// libFuzzer target: the item references of a HEIF file, whatever its bytes, are read without a
// crash or a read past their end, and an image is called predicted only where a 'pred' reference
// can be.
#include "Features/HeicConvert/HeifReferences.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    constexpr std::string_view pred = "pred";
    const bool anyPrediction =
        std::search(bytes.begin(), bytes.end(), pred.begin(), pred.end()) != bytes.end();
    for (const std::uint32_t item : {0u, 1u, 2u, 3u, 0x10002u})
        if (HeifReferences::isPredicted(bytes, item) && !anyPrediction)
            __builtin_trap();
    return 0;
}
