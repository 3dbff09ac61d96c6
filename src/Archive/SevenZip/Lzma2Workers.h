#pragma once

#include "Archive/Liblzma.h"
#include "Archive/SevenZip/SevenZipCoders.h"

#include <cstdint>
#include <memory>

namespace SevenZip {

// Runs of this size or more (decoded) go to a worker each; shorter ones are joined to the next.
inline constexpr std::uint64_t lzma2RunMinimum = std::uint64_t(4) << 20;

// An LZMA2 stream decoded on worker threads, its bytes delivered in order. The stream is cut where
// its dictionary is reset (Lzma2Runs), and each run is decoded by a raw decoder of its own, so
// several decode at once; a stream without such points is still decoded on a worker, ahead of the
// calling thread. The dictionaries and the bytes decoded ahead stay within
// WorkerPool::decodingBudget: a run starts only when its dictionary fits beside what is held,
// except the one the calling thread waits for. Ends after expectedSize bytes, as the streaming
// decoder does. Failures reach the calling thread after the bytes decoded before them; with
// `afterAes` they mean a wrong key. Null when no thread can be started.
std::unique_ptr<ByteSource> parallelLzma2(std::shared_ptr<const RandomSource> stream,
                                          std::uint64_t expectedSize, ByteView props, bool afterAes,
                                          const Liblzma::Functions &lzma, unsigned workers,
                                          std::uint64_t runMinimum = lzma2RunMinimum);

} // namespace SevenZip
