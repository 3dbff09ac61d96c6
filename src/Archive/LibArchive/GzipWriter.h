#pragma once

#include "Archive/ChunkedDeflate.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>

// One gzip member whose DEFLATE data is compressed in chunks on worker threads (ChunkedDeflate):
// gzip, GNU tar, bsdtar and 7-Zip read it as they read any gzip file.
class GzipWriter {
public:
    using Sink = std::function<void(std::span<const std::uint8_t>)>;

    // The header goes to the sink with the first bytes; `modified` is the time it records.
    GzipWriter(unsigned workers, std::size_t memory, std::time_t modified, Sink sink);

    void write(std::span<const std::uint8_t> bytes);
    // The rest of the data and the trailer (CRC-32 and length).
    void finish();
    // Every byte so far to the sink (see ChunkedDeflate::flush).
    void flush();

private:
    void header();

    Sink sink_;
    std::time_t modified_;
    bool started_ = false;
    ChunkedDeflate deflate_;
};
