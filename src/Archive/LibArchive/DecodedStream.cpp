/*
 * Reads raw input for a decoded stream, retrying when a signal interrupts the read and turning any
 * other failure into an ArchiveError whose detail names the file.
 */
#include "Archive/LibArchive/DecodedStream.h"

#include "Archive/LibArchive/LibArchive.h"
#include "Core/FilePath.h"
#include "Core/Files/FileError.h"

#include <cerrno>
#include <unistd.h>

std::size_t DecodedStream::readInput(int fd, std::span<std::uint8_t> into, const std::filesystem::path &path)
{
    for (;;) {
        const ssize_t n = ::read(fd, into.data(), into.size());
        // A short read is returned as it is; only 0 means the end of the file.
        if (n >= 0)
            return std::size_t(n);
        if (errno != EINTR) {
            // errno is saved before the message is built, since building it may change errno.
            const int error = errno;
            throw LibArchive::ArchiveError::failed(
                FileError::readFailed(FilePath::display(path), error).detail());
        }
    }
}
