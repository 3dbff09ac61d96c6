/*
 * Reads an archive's bytes at any offset, either from a file descriptor the object owns through
 * pread or from a span of memory it does not own. open() turns a regular file into an input whose
 * descriptor the destructor closes, and a moved-from input is left with fd -1 so that only one
 * object closes it. bytes() builds exact-length reads on readAt(). RangeReader walks one range
 * through readAt() with a reused buffer and keeps a reference to the input, which must outlive it.
 */
#include "Archive/ArchiveInput.h"

#include "Archive/ZipError.h"
#include "Core/FilePath.h"
#include "Core/Files/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

template <typename Why> ZipError readFailed(const QString &shown, Why why)
{
    return ZipError::ioError(FileError::readFailed(shown, why));
}

} // namespace

ArchiveInput::ArchiveInput(int fd, std::uint64_t size, fs::path path, QString shown)
    : fd_(fd), size_(size), path_(std::move(path)), shown_(std::move(shown))
{
}

ArchiveInput::ArchiveInput(std::span<const std::uint8_t> memory) : memory_(memory), size_(memory.size()) {}

ArchiveInput::ArchiveInput(ArchiveInput &&other) noexcept
    : fd_(other.fd_), memory_(other.memory_), size_(other.size_), path_(std::move(other.path_)),
      shown_(std::move(other.shown_))
{
    // The source now owns no descriptor, so its destructor leaves open the one this object took
    // over.
    other.fd_ = -1;
}

ArchiveInput::~ArchiveInput()
{
    if (fd_ >= 0)
        ::close(fd_);
}

ArchiveInput ArchiveInput::open(const fs::path &path, const QString &shown)
{
    const QString name = shown.isEmpty() ? FilePath::display(path) : shown;
    RegularFile file = openRegularFile(path);
    if (!file.fd.valid())
        throw ZipError::ioError(file.failure(name));
    return {file.fd.release(), file.size, path, name};
}

std::size_t ArchiveInput::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    if (offset >= size_ || into.empty())
        return 0;
    // Clamps the read to the bytes left: at offset 90 of a 100-byte input, a 32-byte span gets 10.
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(into.size(), size_ - offset));
    if (fd_ < 0) {
        std::memcpy(into.data(), memory_.data() + offset, wanted);
        return wanted;
    }
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so this loops until the wanted count is reached and
    // retries a call interrupted by a signal.
    while (done < wanted) {
        const ssize_t n = ::pread(fd_, into.data() + done, wanted - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw readFailed(shown_, errno);
        if (n == 0)
            break; // the file shrank since it was opened
        done += std::size_t(n);
    }
    return done;
}

std::optional<std::vector<std::uint8_t>> ArchiveInput::bytes(std::uint64_t offset, std::size_t length) const
{
    // Written as a subtraction so that offset plus length cannot overflow; offset equal to size
    // with length 0 passes and yields an empty vector.
    if (offset > size_ || length > size_ - offset)
        return std::nullopt;
    std::vector<std::uint8_t> out(length);
    if (readAt(offset, out) != length)
        return std::nullopt;
    return out;
}

RangeReader::RangeReader(const ArchiveInput &input, std::uint64_t offset, std::uint64_t length,
                         std::size_t bufferSize)
    : input_(input), offset_(offset), remaining_(length),
      buffer_(std::size_t(std::min<std::uint64_t>(bufferSize, std::max<std::uint64_t>(length, 1))))
{
}

std::span<const std::uint8_t> RangeReader::next()
{
    if (remaining_ == 0)
        return {};
    const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer_.size(), remaining_));
    const std::size_t got = input_.readAt(offset_, std::span(buffer_.data(), want));
    offset_ += got;
    // A read of 0 bytes leaves remaining_ nonzero, so complete() reports a range cut short by the
    // end of the input.
    remaining_ = got == 0 ? remaining_ : remaining_ - got;
    if (got == 0)
        return {};
    return {buffer_.data(), got};
}
