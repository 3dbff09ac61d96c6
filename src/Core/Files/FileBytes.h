#pragma once

#include "Core/Files/Descriptor.h"
#include "Core/Files/FileError.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// A whole regular file's bytes: nullopt when the path is not a regular file or cannot be read, and
// with followLinks false also when the path itself is a symbolic link. A FIFO is refused without
// waiting for a writer. On nullopt errno says why: the failing call's error, EISDIR for a folder,
// 0 for another kind of file.
std::optional<std::vector<std::uint8_t>> readRegularFile(const std::filesystem::path &path,
                                                         bool followLinks = true);

// A regular file opened for reading, and its size; a FIFO is refused without waiting for a writer.
struct RegularFile {
    Descriptor fd; // invalid when the path is no regular file or cannot be opened
    std::uint64_t size = 0;
    int error = 0; // the failing call's errno; 0 when what stands there is no regular file

    // "읽기 실패: <shown> (<reason>)" for the failure.
    FileError failure(const QString &shown) const;
};
// `flags` adds to O_RDONLY | O_NONBLOCK | O_CLOEXEC.
RegularFile openRegularFile(const std::filesystem::path &path, int flags = 0);
