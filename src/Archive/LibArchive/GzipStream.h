#pragma once

#include "Archive/LibArchive/DecodedStream.h"
#include "Core/Files/Descriptor.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

struct inflate_state;

// The plain bytes of a gzip file, member after member, each checked against its trailer (CRC-32
// and length), which libarchive's own gzip filter does not look at. Bytes after the last member
// that do not start another one are ignored, as gzip and libarchive do. Inflated with ISA-L's
// igzip, several times faster than zlib.
class GzipStream : public DecodedStream {
public:
    // Reads the open file from its start; `path` names it in messages.
    GzipStream(Descriptor file, std::filesystem::path path);
    ~GzipStream() override;
    GzipStream(const GzipStream &) = delete;
    GzipStream &operator=(const GzipStream &) = delete;

    std::span<const std::uint8_t> next() override;
    QString cutShort() const override;

private:
    enum class Part { header, data, trailer, between };

    // Refills the input, keeping what is left; false at the end of the file.
    bool fill();
    // At least n input bytes at hand; false when the file ends before.
    bool have(std::size_t n);
    // Reads the member's header; false when the file ends inside it.
    bool readHeader();
    // At the end of a member's data: the trailer bytes the decoder has already read.
    void takeBufferedBits();
    // Checks the member's trailer (CRC-32 and length); false when the file ends inside it.
    bool readTrailer();
    // At the end of a member: whether another one follows.
    bool anotherMember();

    Descriptor file_;
    std::filesystem::path path_;
    std::unique_ptr<inflate_state> state_;
    std::vector<std::uint8_t> in_;
    std::vector<std::uint8_t> out_;
    std::array<std::uint8_t, 8> trailer_{};
    std::size_t trailerHave_ = 0;
    Part part_ = Part::header;
    bool inputEnded_ = false;
    bool finished_ = false;
};
