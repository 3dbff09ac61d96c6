// libFuzzer target: an LZMA2 stream cut at its dictionary resets and decoded on worker threads must
// give what one decoder gives, never a crash or a hang.
// Input: the properties byte, the expected size (3 bytes, little-endian), then the stream.
#include "Archive/ArchiveInput.h"
#include "Archive/SevenZip/Lzma2Runs.h"
#include "Archive/SevenZip/Lzma2Workers.h"
#include "Core/DescribedError.h"
#include "Core/WorkerPool.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

using namespace SevenZip;

namespace {

// Every byte until the end or a failure; whether it ended without one.
std::pair<Bytes, bool> drain(ByteSource &source)
{
    Bytes out;
    std::array<std::uint8_t, 4096> chunk{};
    try {
        while (const std::size_t n = source.read(chunk))
            out.insert(out.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(n));
    } catch (const DescribedError &) {
        return {out, false};
    } catch (const std::bad_alloc &) {
        return {out, false};
    }
    return {out, true};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const ByteView props(data, 1);
    const std::uint64_t expected = data[1] | std::uint64_t(data[2]) << 8 | std::uint64_t(data[3]) << 16;
    const ArchiveInput input(ByteView(data + 4, size - 4));
    const auto stream = rangeSource(input, 0, input.size())->random();
    if (stream == nullptr || expected == 0)
        return 0;

    // The runs lie end to end inside the input and cover what they say.
    Lzma2Runs runs(*stream, expected, 1);
    std::uint64_t at = 0;
    std::uint64_t covered = 0;
    while (const auto run = runs.next()) {
        if (run->offset != at || run->packedSize == 0 || run->packedSize > stream->size() - at)
            std::abort();
        at += run->packedSize;
        covered += run->unpackedSize;
    }
    if (covered != runs.covered())
        std::abort();

    // One decoder on the calling thread, then runs of any size on two workers.
    WorkerPool::setThreads(1);
    BufferPool buffers;
    std::pair<Bytes, bool> one{{}, false};
    try {
        one = drain(*LZMADecoder::shared().stream(rangeSource(input, 0, input.size()), expected,
                                                  LZMADecoder::lzma2Filter, props, buffers));
    } catch (const DescribedError &) {
    }
    std::pair<Bytes, bool> two{{}, false};
    try {
        if (auto workers = parallelLzma2(stream, expected, props, false, Liblzma::Library::shared(), 2, 1))
            two = drain(*workers);
    } catch (const DescribedError &) {
    }
    WorkerPool::setThreads(0);
    // Where the workers succeed, so does one decoder, with the same bytes. One decoder may get
    // further through a damaged chunk (liblzma lets it read past the chunk before it checks the
    // sizes); up to where either stops, they agree.
    const std::size_t common = std::min(one.first.size(), two.first.size());
    if ((two.second && (!one.second || two.first.size() != one.first.size())) ||
        !std::equal(two.first.begin(), two.first.begin() + std::ptrdiff_t(common), one.first.begin()))
        std::abort();
    return 0;
}
