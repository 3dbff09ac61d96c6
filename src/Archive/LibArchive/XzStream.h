#pragma once

#include "Archive/LibArchive/DecodedStream.h"
#include "Archive/Liblzma.h"
#include "Core/Files/Descriptor.h"

#include <filesystem>
#include <vector>

// The plain bytes of an xz file, stream after stream, decoded by liblzma's threaded decoder: the
// blocks of a stream written by a threaded xz (each carrying its sizes) are decoded on several
// cores at once, within a memory limit whatever their number; anything else one block after
// another. Every check the streams carry is verified.
class XzStream : public DecodedStream {
public:
    // Whether the library can decode this way.
    static bool available();
    // Whether the xz file open as `file` is worth it: its first block says its sizes, as xz's
    // threaded encoder writes them. Any other stream is decoded front to back by one decoder,
    // the threaded one no faster than libarchive's own.
    static bool blocksCarrySizes(const Descriptor &file);

    // Reads the open file from its start on up to `threads` threads; `path` names it in messages.
    XzStream(Descriptor file, std::filesystem::path path, unsigned threads);
    XzStream(const XzStream &) = delete;
    XzStream &operator=(const XzStream &) = delete;
    ~XzStream() override = default;

    std::span<const std::uint8_t> next() override;
    QString cutShort() const override;

private:
    void fill();

    Descriptor file_;
    std::filesystem::path path_;
    Liblzma::OwnedStream stream_;
    std::vector<std::uint8_t> in_;
    std::vector<std::uint8_t> out_;
    bool inputEnded_ = false;
    bool finished_ = false;
};
