#include "Archive/LibArchive/LibArchive.h"

#include "Archive/LibArchive/GuardedCall.h"
#include "Archive/LibArchive/GzipWriter.h"
#include "Archive/LibArchive/LibArchiveConstants.h"
#include "Archive/LibArchive/OwnedHandle.h"
#include "Archive/LibArchive/ReadSome.h"
#include "Archive/LibArchive/Utf8Ctype.h"
#include "Core/ErrorText.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/Changes.h"
#include "Core/Files/Descriptor.h"
#include "Core/Files/FileBytes.h"
#include "Core/Files/FileError.h"
#include "Core/Files/FreeName.h"
#include "Core/Text.h"
#include "Core/WorkerPool.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <vector>

using namespace LibArchiveSupport;

namespace {

// Creating the archive's own file: its failures are the bridge's "파일 생성: <reason>".
template <typename Step> auto created(Step &&step)
{
    try {
        return step();
    } catch (const FileError &error) {
        throw Error::failed(QStringLiteral("파일 생성: ") + errorText(error.error()));
    }
}

// Where libarchive's output goes: the new file, through a gzip member compressed on the worker
// threads when the tar is compressed here. libarchive gets a plain failure from the callback; the
// reason is kept and thrown once libarchive gives up.
class ArchiveOutput {
public:
    explicit ArchiveOutput(AtomicFile &file) : file_(file) {}

    // The tar is compressed here, as one gzip member, on `workers` threads.
    void compress(unsigned workers, std::time_t now)
    {
        // Chunks in flight: enough for every worker on a machine of 8 to 16 cores, and no more
        // however many there are.
        constexpr std::size_t memory = std::size_t(48) << 20;
        gzip_.emplace(workers, memory, now,
                      [this](std::span<const std::uint8_t> bytes) { file_.write(bytes); });
    }

    static ssize_t write(struct archive *, void *self, const void *bytes, std::size_t size)
    {
        auto &output = *static_cast<ArchiveOutput *>(self);
        try {
            const std::span data(static_cast<const std::uint8_t *>(bytes), size);
            if (output.gzip_)
                output.gzip_->write(data);
            else
                output.file_.write(data);
            return ssize_t(size);
        } catch (...) {
            output.failure_ = std::current_exception();
            return -1;
        }
    }

    // After libarchive has closed the archive: the rest of the gzip member.
    void finish()
    {
        if (!gzip_)
            return;
        try {
            gzip_->finish();
        } catch (...) {
            failure_ = std::current_exception();
            rethrowFailure();
        }
    }

    // Before a failure is said: what the workers hold goes to the file, so that a disk that is
    // full is said first, as with one thread writing as it goes.
    void flush()
    {
        if (!gzip_ || failure_)
            return;
        try {
            gzip_->flush();
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    // Throws why the output failed, if it did; a failed write as the bridge's own failure.
    void rethrowFailure() const
    {
        if (!failure_)
            return;
        try {
            std::rethrow_exception(failure_);
        } catch (const FileError &error) {
            throw Error::failed(error.detail());
        }
    }

private:
    AtomicFile &file_;
    std::exception_ptr failure_;
    std::optional<GzipWriter> gzip_;
};

} // namespace

void LibArchive::createArchive(int folder, const std::filesystem::path &at,
                               const std::vector<ZipWriter::Source> &sources, WriteFormat format) const
{
    if (struct stat st{}; ::fstatat(folder, at.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        throw Error::failed(QStringLiteral("파일 생성: ") + errorText(EEXIST));
    Changes changes;
    auto out = created([&] { return AtomicFile(changes, folder, at); });
    createArchive(out, sources, format);
    created([&] {
        out.commit();
        changes.finishOrThrow();
    });
}

void LibArchive::createArchive(AtomicFile &out, const std::vector<ZipWriter::Source> &sources,
                               WriteFormat format) const
{
    guarded([&] {
        if (!isAvailable_ || !canWrite())
            throw Error::unavailable();
        const char *formatName = format == WriteFormat::sevenZip ? "7zip" : "pax";
        const char *filterName = format == WriteFormat::tarGz    ? "gzip"
                                 : format == WriteFormat::tarBz2 ? "bzip2"
                                 : format == WriteFormat::tarXz  ? "xz"
                                                                 : nullptr;
        // Without the filter call a compressed format cannot be honoured; writing a plain tar under
        // a .gz name instead would be a silent wrong result.
        if (filterName != nullptr && writeAddFilter == nullptr)
            throw Error::unavailable();

        const std::time_t now = std::time(nullptr);
        ArchiveOutput output(out); // outlives the handle, whose release may still write
        // tar.gz is compressed here, in chunks on every core; with one, by libarchive's filter.
        if (const unsigned workers = WorkerPool::threads(); format == WriteFormat::tarGz && workers > 1) {
            output.compress(workers, now);
            filterName = nullptr;
        }
        Utf8Ctype ctype;
        Owned handle(writeNew(), writeFree);
        if (handle.get() == nullptr)
            throw Error::failed(QStringLiteral("초기화"));
        const auto failWith = [&](const char *what) { return failure(what, handle.get()); };
        if (writeSetFormat(handle.get(), formatName) != archiveOk)
            throw failWith("포맷 설정: ");
        if (filterName != nullptr && writeAddFilter(handle.get(), filterName) != archiveOk)
            throw failWith("압축 필터 설정: ");

        // The last block unpadded, as libarchive leaves a regular file.
        writeSetBytesInLastBlock(handle.get(), 1);
        try {
            if (writeOpen(handle.get(), &output, nullptr, ArchiveOutput::write, nullptr) != archiveOk)
                throw failWith("파일 생성: ");
            std::vector<char> buffer(blockSize, 0);
            for (const auto &source : sources)
                writeEntry(handle.get(), source, format, now, buffer);
            if (writeClose(handle.get()) != archiveOk)
                throw failWith("마무리 실패: ");
            output.finish();
        } catch (const Error &) {
            // A full disk fails whichever step libarchive was at: the file's own failure is said.
            output.flush();
            output.rethrowFailure();
            throw;
        }
    });
}

LibArchive::ArchiveError LibArchive::failure(const char *what, struct archive *handle) const
{
    return Error::failed(QString::fromUtf8(what) + Text::fromUtf8(lastError(handle)));
}

void LibArchive::writeEntry(struct archive *handle, const ZipWriter::Source &source, WriteFormat format,
                            std::time_t now, std::vector<char> &buffer) const
{
    Owned entry(entryNew(), entryFree);
    if (entry.get() == nullptr)
        throw Error::failed(QStringLiteral("항목 생성"));
    const QString shown = Text::fromUtf8(source.entryName);
    const auto readFailed = [&](auto why) {
        return Error::failed(FileError::readFailed(shown, why).detail());
    };

    // The size comes from the open descriptor, so it describes exactly the bytes that are read
    // (a symbolic link's target, not the link), and only regular files are read: a FIFO or
    // device would block or never end.
    const bool hasData = !source.isDirectory && source.filePath.has_value();
    RegularFile input;
    if (hasData) {
        input = openRegularFile(*source.filePath, O_NOCTTY);
        if (!input.fd.valid())
            throw Error::failed(input.failure(shown).detail());
    }
    const auto size = std::int64_t(input.size);

    // A name that is not UTF-8 goes into pax as its bytes (marked binary, so it comes out
    // exactly); 7z stores Unicode names, and libarchive would mangle or drop this one there.
    const bool isUtf8 = Text::isValidUtf8(source.entryName);
    if (isUtf8)
        entrySetPathname(entry.get(), source.entryName.c_str());
    else if (entrySetPathnameBytes && format != WriteFormat::sevenZip)
        entrySetPathnameBytes(entry.get(), source.entryName.c_str());
    else
        throw Error::failed(QStringLiteral("헤더 쓰기: ") + Text::lossyUtf8(source.entryName));
    entrySetFiletype(entry.get(), source.isDirectory ? typeDirectory : typeRegular);
    if (entrySetPerm)
        entrySetPerm(entry.get(), source.isDirectory ? 0755 : 0644);
    if (entrySetMtime)
        entrySetMtime(entry.get(), now, 0);
    entrySetSize(entry.get(), size);
    const int header = writeHeader(handle, entry.get());
    const bool keptAsBytes = !isUtf8 && format != WriteFormat::sevenZip && header == archiveWarn;
    if (header != archiveOk && !keptAsBytes)
        throw failure("헤더 쓰기: ", handle);

    if (hasData) {
        std::int64_t remaining = size;
        while (remaining > 0) {
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(remaining, blockSize));
            const ssize_t n = readSome(input.fd.get(), buffer.data(), want);
            if (n < 0)
                throw readFailed(errno);
            // A file that shrank since it was measured cannot fill its declared size.
            if (n == 0)
                throw readFailed(FileError::ReadFault::changed);
            if (writeData(handle, buffer.data(), static_cast<std::size_t>(n)) != n)
                throw failure("쓰기 실패: ", handle);
            remaining -= n;
        }
        // Nor may it have grown: the archive would silently hold a cut copy.
        char extra = 0;
        const ssize_t more = readSome(input.fd.get(), &extra, 1);
        if (more < 0)
            throw readFailed(errno);
        if (more > 0)
            throw readFailed(FileError::ReadFault::changed);
    }
}
