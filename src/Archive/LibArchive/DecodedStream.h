#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

// The plain bytes of a compressed file, decoded by the bridge itself and handed to libarchive,
// which then reads the archive inside as if uncompressed.
class DecodedStream {
public:
    virtual ~DecodedStream() = default;

    // The next plain bytes; empty at the end. Damage throws LibArchive::ArchiveError::failed; a
    // stream cut short ends early with truncated() set, so that the reader of the plain bytes can
    // say what it missed.
    virtual std::span<const std::uint8_t> next() = 0;
    bool truncated() const { return truncated_; }
    // The detail of the failure when the stream was cut short.
    virtual QString cutShort() const = 0;

protected:
    // Reads what is there of the compressed file into `into`: 0 at its end. A failed read throws
    // LibArchive::ArchiveError::failed("읽기 실패: <path> (<reason>)").
    static std::size_t readInput(int fd, std::span<std::uint8_t> into, const std::filesystem::path &path);

    bool truncated_ = false;
};
