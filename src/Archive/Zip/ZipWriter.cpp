#include "Archive/Zip/ZipWriter.h"

#include "Archive/ArchiveFiles.h"
#include "Archive/BufferPool.h"
#include "Archive/ChunkedDeflate.h"
#include "Archive/Deflate.h"
#include "Archive/Zip/ZipCrypto.h"
#include "Archive/Zip/ZipFormat.h"
#include "Archive/ZipError.h"
#include "Core/FilePath.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/Changes.h"
#include "Core/Files/FileBytes.h"
#include "Core/Files/LongPath.h"
#include "Core/Localization.h"
#include "Core/Text.h"
#include "Core/WorkerPool.h"

#include <libdeflate.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

using namespace ZipFormat;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Values of 0xFFFFFFFF mark ZIP64, which this format does not write and the reader refuses.
constexpr std::uint64_t max32 = 0xFFFFFFFEu;
constexpr std::size_t max16 = 0xFFFF;

// "Version made by": Unix (3) in the high byte, so that Info-ZIP's unzip honours flag bit 11 and
// every reader applies the mode bits; ZIP 2.0 in the low byte.
constexpr std::uint16_t versionMadeBy = (3 << 8) | 20;
// External attributes: the Unix mode in the high half; a folder keeps MS-DOS's directory bit.
constexpr std::uint32_t fileAttributes = 0100644u << 16;
constexpr std::uint32_t folderAttributes = (040755u << 16) | 0x10;

// Files up to this size are read, compressed and encrypted in memory (content and compressed
// copy together within the whole-buffer bound); larger ones stream.
constexpr std::uint64_t wholeFileLimit = wholeBufferTotal / 2;

// Files above one piece and up to the whole-file bound are read and compressed in pieces, each
// piece on its own by any worker, and joined into one DEFLATE stream by the writer: a few large
// files keep every core busy, and each worker holds a few pieces at a time, not whole files (the
// memory grows by well under 2 MiB a worker, its compressor included). A piece and its compressed
// form (stored blocks at worst) each fit one step of the workers' buffers; pieces of a quarter MiB
// cost under 1 % of the size that one compressor over the whole file would reach. Files encrypted
// with the traditional cipher stay whole: its header needs the CRC of the whole file before the
// data.
constexpr std::size_t pieceStep = std::size_t(256) << 10;
constexpr std::size_t pieceSize = pieceStep - (std::size_t(4) << 10);
static_assert(storedBlocksSize(pieceSize) <= pieceStep);

// The memory the writer's buffers share, whatever the number of cores: the writer's own work on
// one entry (one read into memory, or the chunks of one streamed) and the entries and pieces the
// workers have read and compressed ahead, which wait for their turn. One that does not fit beside
// those waits for the writer, which then prepares it itself, alike.
constexpr std::size_t memoryBudget = std::size_t(128) << 20;
constexpr std::size_t writerShare = std::size_t(wholeBufferTotal);
constexpr std::size_t workersShare = memoryBudget - writerShare;
// Pieces and small entries take a few milliseconds each: at least this many may be ready ahead of
// the writer (8 MiB of pieces), so that a few workers keep busy while it waits for a processor on a
// loaded machine. Many workers have as many ahead in any case: two each.
constexpr std::size_t itemsAhead = 32;

ZipError tooLarge()
{
    return ZipError::unsupported(L("ZIP64 (4GB 이상)"));
}

ZipError tooManyEntries()
{
    return ZipError::unsupported(L("ZIP64 (항목 65,535개 초과)"));
}

// `why`: the failing call's errno, or a FileError::ReadFault.
template <typename Why> ZipError readFailed(const std::string &entryName, Why why)
{
    return ZipError::ioError(FileError::readFailed(Text::fromUtf8(entryName), why));
}

ZipError changedWhileRead(const std::string &entryName)
{
    return readFailed(entryName, FileError::ReadFault::changed);
}

// Raw DEFLATE into `out`, which has room for one byte less than the input: a result that does
// not shrink is not wanted. 0 when it did not fit or failed.
std::size_t deflateInto(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
{
    libdeflate_compressor *c = deflateCompressor();
    if (!c || in.size() < 2)
        return 0;
    return libdeflate_deflate_compress(c, in.data(), in.size(), out.data(), out.size());
}

// A source file opened for reading; every failure names the entry, not the path.
class SourceFile {
public:
    explicit SourceFile(const ZipWriter::Source &source)
        : entryName_(source.entryName), file_(openRegularFile(*source.filePath))
    {
        if (!file_.fd.valid())
            throw ZipError::ioError(file_.failure(Text::fromUtf8(entryName_)));
    }

    std::uint64_t size() const { return file_.size; }

    // Fills the buffer; fewer bytes only at the end of the file.
    std::size_t read(std::span<std::uint8_t> into)
    {
        return fill(into, [&](std::size_t done) {
            return ::read(file_.fd.get(), into.data() + done, into.size() - done);
        });
    }

    // Fills the buffer from `offset` without moving the read position; fewer bytes at the end.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into)
    {
        return fill(into, [&](std::size_t done) {
            return ::pread(file_.fd.get(), into.data() + done, into.size() - done, off_t(offset + done));
        });
    }

    void rewind()
    {
        if (::lseek(file_.fd.get(), 0, SEEK_SET) != 0)
            throw readFailed(entryName_, errno);
    }

private:
    // Repeats the read until the buffer is full or the file ends.
    template <typename ReadMore> std::size_t fill(std::span<std::uint8_t> into, ReadMore readMore)
    {
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t n = readMore(done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw readFailed(entryName_, errno);
            if (n == 0)
                break;
            done += std::size_t(n);
        }
        return done;
    }

    std::string entryName_;
    RegularFile file_;
};

// The encryption of one entry's stored bytes as they pass: the bytes that go before them (the
// traditional header, or AES's salt and verifier), the bytes themselves, and AES's code after.
class Encryptor {
public:
    enum class Kind { traditional, aes };

    Encryptor(Kind kind, const std::string &password, std::uint8_t checkByte)
    {
        if (kind == Kind::traditional) {
            // 11 random bytes, then the check byte, encrypted in the same stream as the data.
            prefix_.resize(12);
            randomBytes(std::span(prefix_).first(11));
            prefix_[11] = checkByte;
            traditional_.emplace(password);
            traditional_->encrypt(prefix_);
        } else {
            // Strength 3: a 16-byte salt, then the 2-byte password verifier.
            prefix_.resize(18);
            randomBytes(std::span(prefix_).first(16));
            const AesKeys keys = deriveAesKeys(password, std::span(prefix_).first(16), 32);
            prefix_[16] = keys.verifier.at(0);
            prefix_[17] = keys.verifier.at(1);
            ctr_ = std::make_unique<AesCtr>(keys.aesKey);
            mac_ = std::make_unique<HmacSha1>(keys.hmacKey);
        }
    }

    static std::size_t overhead(Kind kind) { return kind == Kind::traditional ? 12 : 28; }

    std::span<const std::uint8_t> prefix() const { return prefix_; }

    void apply(std::span<std::uint8_t> bytes)
    {
        if (traditional_) {
            traditional_->encrypt(bytes);
        } else {
            ctr_->apply(bytes);
            mac_->update(bytes); // the code covers the encrypted bytes
        }
    }

    // The bytes after the data: AES's 10-byte authentication code.
    Bytes suffix()
    {
        if (!mac_)
            return {};
        const auto digest = mac_->finish();
        return {digest.begin(), digest.begin() + 10};
    }

private:
    Bytes prefix_;
    std::optional<ZipCryptoState> traditional_;
    std::unique_ptr<AesCtr> ctr_;
    std::unique_ptr<HmacSha1> mac_;
};

// The new archive, written through a buffer so that small entries become large writes; pieces and
// entries of some size go to the file as they are, not copied into it first.
class ArchiveSink {
public:
    static constexpr std::size_t bufferSize = std::size_t(1) << 20;
    static constexpr std::size_t directSize = std::size_t(64) << 10;

    explicit ArchiveSink(AtomicFile &file) : file_(file) { buffer_.reserve(bufferSize); }

    std::uint64_t offset() const { return flushed_ + buffer_.size(); }

    void write(std::span<const std::uint8_t> bytes)
    {
        if (buffer_.size() + bytes.size() > bufferSize || bytes.size() >= directSize)
            flush();
        if (bytes.size() >= directSize) {
            file_.write(bytes);
            flushed_ += bytes.size();
        } else {
            buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        }
    }

    // Bytes written before, such as a local header whose sizes are known only afterwards.
    void writeAt(std::uint64_t at, std::span<const std::uint8_t> bytes)
    {
        flush();
        file_.writeAt(at, bytes);
    }

    void truncate(std::uint64_t size)
    {
        flush();
        file_.truncate(size);
        flushed_ = size;
    }

    void flush()
    {
        if (buffer_.empty())
            return;
        file_.write(buffer_);
        flushed_ += buffer_.size();
        buffer_.clear();
    }

private:
    AtomicFile &file_;
    Bytes buffer_;
    std::uint64_t flushed_ = 0;
};

// The fields the local header and the central record share, in their order from offset 4 of the
// local header (offset 6 of the central record).
struct EntryFields {
    std::uint16_t versionNeeded = 20;
    std::uint16_t flags = flagUtf8Name;
    std::uint16_t method = methodStored;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
};

void appendFields(Bytes &out, const EntryFields &f, std::size_t nameLength, std::size_t extraLength)
{
    ZipWriter::append16(out, f.versionNeeded);
    ZipWriter::append16(out, f.flags);
    ZipWriter::append16(out, f.method);
    ZipWriter::append16(out, f.time);
    ZipWriter::append16(out, f.date);
    ZipWriter::append32(out, f.crc);
    ZipWriter::append32(out, std::uint32_t(f.compressedSize));
    ZipWriter::append32(out, std::uint32_t(f.uncompressedSize));
    ZipWriter::append16(out, std::uint16_t(nameLength));
    ZipWriter::append16(out, std::uint16_t(extraLength));
}

// The local header: signature, the shared fields, the name and the extra field.
Bytes localHeader(const EntryFields &f, const std::string &name, const Bytes &extra)
{
    Bytes out;
    out.reserve(localHeaderSize + name.size() + extra.size());
    ZipWriter::append32(out, localHeaderSignature);
    appendFields(out, f, name.size(), extra.size());
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// AES extra field: its identifier, 7 data bytes: vendor version 1, "AE", strength 3, the
// actual compression method.
Bytes aesExtra(std::uint16_t method)
{
    Bytes extra;
    ZipWriter::append16(extra, extraAes);
    ZipWriter::append16(extra, 7);
    ZipWriter::append16(extra, 1);
    extra.push_back('A');
    extra.push_back('E');
    extra.push_back(3);
    ZipWriter::append16(extra, method);
    return extra;
}

void checkLimits(const EntryFields &f)
{
    if (f.compressedSize > max32 || f.uncompressedSize > max32)
        throw tooLarge();
}

// What every entry of one archive shares: its encryption and its time.
struct EntrySettings {
    ZipWriter::Encryption encryption;
    const std::string &password;
    std::uint16_t time;
    std::uint16_t date;

    bool encrypts(const ZipWriter::Source &source) const
    {
        return encryption != ZipWriter::Encryption::none && !source.isDirectory;
    }

    Encryptor::Kind kind() const
    {
        return encryption == ZipWriter::Encryption::aes256 ? Encryptor::Kind::aes
                                                           : Encryptor::Kind::traditional;
    }

    EntryFields baseFields(const std::string &name, bool encrypted, std::uint16_t method, Bytes &extra) const
    {
        EntryFields f;
        // The UTF-8 flag only where it is true: a name kept as other bytes goes without it.
        if (!Text::isValidUtf8(name))
            f.flags = 0;
        f.time = time;
        f.date = date;
        f.method = method;
        extra.clear();
        if (encrypted) {
            f.flags |= flagEncrypted;
            if (kind() == Encryptor::Kind::aes) {
                f.versionNeeded = 51;
                f.method = methodAes;
                extra = aesExtra(method);
            }
        }
        return f;
    }
};

// One entry made ready ahead of the writer: its fields and every byte after its local header, or
// the open file, which the writer streams itself (above the whole-buffer bound) or prepares
// itself (when the workers' share of memory had no room for it). Or one piece of a file read in
// pieces: its stored bytes and what they hold, unless it was left to the writer alike. A failure
// is kept for the writer to throw when the entry's (the piece's) turn comes.
struct PreparedEntry {
    EntryFields fields;
    Bytes extra;
    Bytes prefix; // the traditional header, or AES's salt and verifier
    BufferPool::Lease storedBuffer;
    std::span<std::uint8_t> stored;
    Bytes suffix; // AES's authentication code
    std::unique_ptr<SourceFile> large;
    std::unique_ptr<SourceFile> deferred;
    std::uint32_t pieceCrc = 0;
    std::size_t piecePlain = 0;
    bool pieceDeferred = false;
    std::exception_ptr failure;
};

// A file read in pieces, of the size it had when the archive was planned (bytes it gained since are
// not read; bytes it lost fail it). Opened, and judged stored or DEFLATE from samples, once, by
// whichever thread comes first: the one given the item that opens it, or one given a piece.
struct PiecedFile {
    std::uint64_t size = 0;
    std::uint32_t pieces = 0;
    std::once_flag opened;
    std::unique_ptr<SourceFile> file;
    bool store = false;
    std::exception_ptr failure;

    void open(const ZipWriter::Source &source)
    {
        openKeepingFailure(source);
        if (failure)
            std::rethrow_exception(failure);
    }

    // The same, the failure only kept for the pieces to throw.
    void openKeepingFailure(const ZipWriter::Source &source)
    {
        std::call_once(opened, [&] {
            try {
                file = std::make_unique<SourceFile>(source);
                if (file->size() < size)
                    throw changedWhileRead(source.entryName);
                store = deflateWouldNotShrink(size, [&](std::uint64_t at, std::span<std::uint8_t> into) {
                    return file->readAt(at, into);
                });
            } catch (...) {
                failure = std::current_exception();
            }
        });
    }
};

// Reads one piece into buffers of the pool and compresses it unless the file is stored; false when
// the pool has no room for them (whoever prepares it next reads it again).
bool readPiece(PreparedEntry &entry, const ZipWriter::Source &source, PiecedFile &file, std::uint32_t piece,
               BufferPool &pool)
{
    const std::uint64_t at = std::uint64_t(piece) * pieceSize;
    const auto size = std::size_t(std::min<std::uint64_t>(pieceSize, file.size - at));
    std::optional<BufferPool::Lease> plain = pool.lease(size);
    if (!plain)
        return false;
    const auto bytes = plain->take(size);
    if (file.file->readAt(at, bytes) != size)
        throw changedWhileRead(source.entryName);
    entry.pieceCrc = crc32(bytes);
    entry.piecePlain = size;
    if (file.store) {
        entry.stored = bytes;
        entry.storedBuffer = std::move(*plain);
        return true;
    }
    std::optional<BufferPool::Lease> packed = pool.lease(storedBlocksSize(size));
    if (!packed)
        return false;
    const auto room = packed->take(storedBlocksSize(size));
    entry.stored = room.first(deflatePiece(bytes, piece + 1 == file.pieces, room));
    entry.storedBuffer = std::move(*packed);
    return true;
}

// Reads and compresses one piece; safe on any thread.
PreparedEntry preparePiece(const ZipWriter::Source &source, PiecedFile &file, std::uint32_t piece,
                           BufferPool &pool)
{
    PreparedEntry entry;
    try {
        file.open(source);
        entry.pieceDeferred = !readPiece(entry, source, file, piece, pool);
    } catch (...) {
        entry.failure = std::current_exception();
    }
    return entry;
}

// Stored or DEFLATE, whichever is smaller, decided in memory, then encrypted in place. `packed`
// has room for the compressed copy when it may be needed.
void prepareInMemory(PreparedEntry &entry, const std::string &name, BufferPool::Lease content,
                     std::span<std::uint8_t> bytes, bool encrypted, const EntrySettings &settings,
                     std::optional<BufferPool::Lease> packed)
{
    const std::uint32_t crc = crc32(bytes);
    entry.stored = bytes;
    std::uint16_t method = methodStored;
    if (packed) {
        const auto room = packed->take(bytes.size() - 1);
        if (const std::size_t n = deflateInto(bytes, room); n > 0) {
            entry.stored = room.first(n);
            method = methodDeflate;
            content = std::move(*packed);
        }
    }
    entry.storedBuffer = std::move(content);
    EntryFields &f = entry.fields;
    f = settings.baseFields(name, encrypted, method, entry.extra);
    f.crc = crc;
    f.uncompressedSize = bytes.size();
    f.compressedSize = entry.stored.size();
    if (!encrypted) {
        checkLimits(f);
        return;
    }
    Encryptor encryptor(settings.kind(), settings.password, std::uint8_t(crc >> 24));
    f.compressedSize += Encryptor::overhead(settings.kind());
    checkLimits(f);
    entry.prefix.assign(encryptor.prefix().begin(), encryptor.prefix().end());
    encryptor.apply(entry.stored);
    entry.suffix = encryptor.suffix();
}

// Reads, compresses and encrypts a file of at most the whole-file bound in buffers of the pool;
// false, with nothing read, when the pool has no room for them.
bool prepareFile(PreparedEntry &entry, const ZipWriter::Source &source, SourceFile &file,
                 const EntrySettings &settings, BufferPool &pool)
{
    const auto size = std::size_t(file.size());
    std::optional<BufferPool::Lease> content = pool.lease(size);
    if (!content)
        return false;
    auto bytes = content->take(size);
    bytes = bytes.first(file.read(bytes));
    std::optional<BufferPool::Lease> packed;
    if (!bytes.empty() && !deflateWouldNotShrink(bytes)) {
        packed = pool.lease(bytes.size() - 1);
        if (!packed) {
            // Whoever prepares it next reads it again from its start.
            file.rewind();
            return false;
        }
    }
    prepareInMemory(entry, source.entryName, std::move(*content), bytes, settings.encrypts(source), settings,
                    std::move(packed));
    return true;
}

// Reads, compresses and encrypts one entry; safe on any thread.
PreparedEntry prepareEntry(const ZipWriter::Source &source, const EntrySettings &settings, BufferPool &pool)
{
    PreparedEntry entry;
    try {
        if (!source.filePath || source.isDirectory) {
            prepareInMemory(entry, source.entryName, {}, {}, settings.encrypts(source), settings,
                            std::nullopt);
            return entry;
        }
        auto file = std::make_unique<SourceFile>(source);
        if (file->size() > wholeFileLimit)
            entry.large = std::move(file);
        else if (!prepareFile(entry, source, *file, settings, pool))
            entry.deferred = std::move(file);
    } catch (...) {
        entry.failure = std::current_exception();
    }
    return entry;
}

// Streams the entries above the whole-buffer bound on the writer's own thread: compressed into the
// archive as the file is read, the sizes written back into the local header afterwards.
class EntryStreamer {
public:
    EntryStreamer(ArchiveSink &sink, const EntrySettings &settings) : sink_(sink), settings_(settings) {}

    // Rewritten stored when DEFLATE did not shrink the file, or stored at once when samples show
    // it would not. `extra` receives the extra field that the central record repeats.
    EntryFields write(const ZipWriter::Source &source, SourceFile &file, Bytes &extra)
    {
        const bool encrypted = settings_.encrypts(source);
        // The traditional header's check byte is the CRC's high byte, needed before the data.
        std::uint32_t knownCrc = 0;
        if (encrypted && settings_.kind() == Encryptor::Kind::traditional) {
            knownCrc = crcOf(file);
            file.rewind();
        }
        const std::uint64_t start = sink_.offset();
        const bool store =
            deflateWouldNotShrink(file.size(), [&](std::uint64_t at, std::span<std::uint8_t> into) {
                return file.readAt(at, into);
            });
        EntryFields f =
            streamPass(source, file, encrypted, knownCrc, store ? methodStored : methodDeflate, extra);
        if (!store && !shrank(f, encrypted))
            f = againStored(source, file, start, encrypted, knownCrc, extra);
        if (encrypted && settings_.kind() == Encryptor::Kind::traditional && f.crc != knownCrc)
            throw changedWhileRead(source.entryName); // other bytes than in the first read
        sink_.writeAt(start, localHeader(f, source.entryName, extra));
        return f;
    }

    // Whether an entry written with DEFLATE came out smaller than the file.
    bool shrank(const EntryFields &f, bool encrypted) const
    {
        return f.compressedSize - (encrypted ? Encryptor::overhead(settings_.kind()) : 0) <
               f.uncompressedSize;
    }

    // Writes an entry that began at `start` again, stored (not with the traditional cipher, whose
    // header needs the CRC first).
    EntryFields rewriteStored(const ZipWriter::Source &source, SourceFile &file, std::uint64_t start,
                              Bytes &extra)
    {
        EntryFields f = againStored(source, file, start, settings_.encrypts(source), 0, extra);
        sink_.writeAt(start, localHeader(f, source.entryName, extra));
        return f;
    }

private:
    EntryFields againStored(const ZipWriter::Source &source, SourceFile &file, std::uint64_t start,
                            bool encrypted, std::uint32_t knownCrc, Bytes &extra)
    {
        sink_.truncate(start);
        file.rewind();
        return streamPass(source, file, encrypted, knownCrc, methodStored, extra);
    }

    std::uint32_t crcOf(SourceFile &file)
    {
        const auto chunk = chunk_.take(chunkSize);
        std::uint32_t crc = 0;
        for (std::size_t n = file.read(chunk); n > 0; n = file.read(chunk))
            crc = crc32Update(crc, chunk.first(n));
        return crc;
    }

    // One pass over the file, stored or DEFLATE, with a provisional local header.
    EntryFields streamPass(const ZipWriter::Source &source, SourceFile &file, bool encrypted,
                           std::uint32_t knownCrc, std::uint16_t method, Bytes &extra)
    {
        EntryFields f = settings_.baseFields(source.entryName, encrypted, method, extra);
        sink_.write(localHeader(f, source.entryName, extra));
        const std::uint64_t dataStart = sink_.offset();
        std::optional<Encryptor> encryptor;
        if (encrypted) {
            encryptor.emplace(settings_.kind(), settings_.password, std::uint8_t(knownCrc >> 24));
            sink_.write(encryptor->prefix());
        }
        const auto put = [&](std::span<std::uint8_t> bytes) {
            if (encryptor)
                encryptor->apply(bytes);
            sink_.write(bytes);
        };

        const auto chunk = chunk_.take(chunkSize);
        std::uint32_t crc = 0;
        std::uint64_t plain = 0;
        if (method == methodStored) {
            for (std::size_t n = file.read(chunk); n > 0; n = file.read(chunk)) {
                crc = crc32Update(crc, chunk.first(n));
                plain += n;
                put(chunk.first(n));
            }
        } else {
            // Compressed in chunks on every core, within the writer's share of memory.
            ChunkedDeflate deflate(WorkerPool::threads(), writerShare, put);
            for (;;) {
                const auto room = deflate.room();
                const std::size_t n = file.read(room);
                if (n == 0)
                    break;
                deflate.commit(n);
                plain += n;
                if (plain > max32)
                    throw tooLarge();
            }
            deflate.finish();
            crc = deflate.crc();
        }
        if (encryptor)
            sink_.write(encryptor->suffix());
        f.crc = crc;
        f.uncompressedSize = plain;
        f.compressedSize = sink_.offset() - dataStart;
        checkLimits(f);
        return f;
    }

    ArchiveSink &sink_;
    const EntrySettings &settings_;
    ScratchBuffer chunk_;
};

// Writes the files read in pieces: the local header with the first piece, the pieces as they come
// (encrypted with AES as they pass), the sizes written back after the last.
class PiecedEntryWriter {
public:
    PiecedEntryWriter(ArchiveSink &sink, const EntrySettings &settings, EntryStreamer &streamer)
        : sink_(sink), settings_(settings), streamer_(streamer)
    {
    }

    // Writes one piece; after the last, returns the fields the central record repeats, and `extra`
    // receives the extra field. A piece the workers left to the writer is prepared here, in the
    // writer's own buffers.
    std::optional<EntryFields> write(const ZipWriter::Source &source, PiecedFile &file, std::uint32_t piece,
                                     PreparedEntry &entry, BufferPool &writerBuffers, Bytes &extra)
    {
        if (entry.failure)
            std::rethrow_exception(entry.failure);
        const bool encrypted = settings_.encrypts(source);
        if (piece == 0) {
            start_ = sink_.offset();
            fields_ = settings_.baseFields(source.entryName, encrypted,
                                           file.store ? methodStored : methodDeflate, extra_);
            sink_.write(localHeader(fields_, source.entryName, extra_));
            dataStart_ = sink_.offset();
            encryptor_.reset();
            if (encrypted) {
                encryptor_.emplace(settings_.kind(), settings_.password, 0);
                sink_.write(encryptor_->prefix());
            }
            crc_ = 0;
            plain_ = 0;
        }
        if (entry.pieceDeferred && !readPiece(entry, source, file, piece, writerBuffers))
            throw std::bad_alloc(); // the writer's share always holds one piece
        crc_ = crc32_combine(crc_, entry.pieceCrc, z_off_t(entry.piecePlain));
        plain_ += entry.piecePlain;
        if (encryptor_)
            encryptor_->apply(entry.stored);
        sink_.write(entry.stored);
        if (piece + 1 < file.pieces)
            return std::nullopt;

        if (encryptor_)
            sink_.write(encryptor_->suffix());
        fields_.crc = crc_;
        fields_.uncompressedSize = plain_;
        fields_.compressedSize = sink_.offset() - dataStart_;
        extra = extra_;
        const std::unique_ptr<SourceFile> done = std::move(file.file);
        if (!file.store && !streamer_.shrank(fields_, encrypted))
            return streamer_.rewriteStored(source, *done, start_, extra);
        checkLimits(fields_);
        sink_.writeAt(start_, localHeader(fields_, source.entryName, extra));
        return fields_;
    }

private:
    ArchiveSink &sink_;
    const EntrySettings &settings_;
    EntryStreamer &streamer_;
    std::uint64_t start_ = 0;
    std::uint64_t dataStart_ = 0;
    EntryFields fields_;
    Bytes extra_;
    std::optional<Encryptor> encryptor_;
    std::uint32_t crc_ = 0;
    std::uint64_t plain_ = 0;
};

// Writes one entry and returns the fields its central record repeats; `extra` receives its extra
// field. An entry the workers left to the writer is prepared here, in the writer's own buffers.
EntryFields writeEntry(ArchiveSink &sink, EntryStreamer &streamer, const ZipWriter::Source &source,
                       PreparedEntry &entry, const EntrySettings &settings, BufferPool &writerBuffers,
                       Bytes &extra)
{
    if (entry.failure)
        std::rethrow_exception(entry.failure);
    if (entry.large) {
        writerBuffers.trim(); // the streamed chunks take the writer's share
        return streamer.write(source, *entry.large, extra);
    }
    if (entry.deferred && !prepareFile(entry, source, *entry.deferred, settings, writerBuffers))
        throw std::bad_alloc(); // the writer's share always holds one entry
    extra = std::move(entry.extra);
    sink.write(localHeader(entry.fields, source.entryName, extra));
    sink.write(entry.prefix);
    sink.write(entry.stored);
    sink.write(entry.suffix);
    return entry.fields;
}

} // namespace

namespace ZipWriter {

void append16(std::vector<std::uint8_t> &out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void append32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

std::pair<std::uint16_t, std::uint16_t> dosDateTime(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) {
        tm = {};
        tm.tm_mday = 1;
        tm.tm_year = 80;
    }
    const int year = tm.tm_year + 1900;
    if (year > 2107)
        throw ZipError::unsupported(L("날짜"));
    const int yearOffset = year < 1980 ? 0 : year - 1980;
    const auto time = std::uint16_t(tm.tm_hour * 2048 + tm.tm_min * 32 + tm.tm_sec / 2);
    const auto date = std::uint16_t(yearOffset * 512 + (tm.tm_mon + 1) * 32 + tm.tm_mday);
    return {time, date};
}

std::vector<std::uint8_t> deflate(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 2)
        return {};
    std::vector<std::uint8_t> out;
    try {
        out.resize(bytes.size() - 1);
    } catch (const std::bad_alloc &) {
        return {};
    }
    out.resize(deflateInto(bytes, out));
    return out;
}

std::vector<std::uint8_t> zipCryptoEncrypt(std::span<const std::uint8_t> bytes, const std::string &password,
                                           std::uint8_t verificationByte)
{
    Encryptor encryptor(Encryptor::Kind::traditional, password, verificationByte);
    std::vector<std::uint8_t> out(encryptor.prefix().begin(), encryptor.prefix().end());
    out.insert(out.end(), bytes.begin(), bytes.end());
    encryptor.apply(std::span(out).subspan(12));
    return out;
}

std::vector<std::uint8_t> aesEncryptPayload(std::span<const std::uint8_t> bytes, const std::string &password)
{
    Encryptor encryptor(Encryptor::Kind::aes, password, 0);
    std::vector<std::uint8_t> out(encryptor.prefix().begin(), encryptor.prefix().end());
    out.insert(out.end(), bytes.begin(), bytes.end());
    encryptor.apply(std::span(out).subspan(18));
    const auto code = encryptor.suffix();
    out.insert(out.end(), code.begin(), code.end());
    return out;
}

void create(AtomicFile &file, const std::vector<Source> &sources, const std::string &password,
            Encryption encryption)
{
    // Limits the reader would refuse are refused before any source is read.
    if (sources.size() > max16)
        throw tooManyEntries();
    const Encryption effective = password.empty() ? Encryption::none : encryption;
    // The work in order: an item for each entry, or for each piece of a file read in pieces.
    // A file read in pieces is opened and judged from samples by an item of its own, placed before
    // the pieces of the file in pieces before it: while one worker does that, the others are not
    // held up by it.
    struct Item {
        std::size_t source;
        std::uint32_t piece;
        bool opens = false;
    };
    std::vector<Item> items;
    items.reserve(sources.size());
    std::vector<std::unique_ptr<PiecedFile>> pieced(sources.size());
    std::optional<std::size_t> previousPieces; // where the pieces of the last file in pieces begin
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source &source = sources[i];
        if (source.entryName.size() > max16)
            throw ZipError::unsupported(L("파일명"));
        struct stat st {};
        const bool file = source.filePath && !source.isDirectory &&
                          LongPath::stat(*source.filePath, st) == 0 && S_ISREG(st.st_mode);
        const auto size = std::uint64_t(file ? st.st_size : 0);
        if (size + 28 > max32)
            throw tooLarge();
        if (size > pieceSize && size <= wholeFileLimit && effective != Encryption::traditional) {
            auto &plan = pieced[i] = std::make_unique<PiecedFile>();
            plan->size = size;
            plan->pieces = std::uint32_t((size + pieceSize - 1) / pieceSize);
            items.insert(items.begin() + std::ptrdiff_t(previousPieces.value_or(items.size())), {i, 0, true});
            previousPieces = items.size();
            for (std::uint32_t piece = 0; piece < plan->pieces; ++piece)
                items.push_back({i, piece});
        } else {
            items.push_back({i, 0});
        }
    }

    // Not a structured binding: clang 14 (the fuzz build) does not let the lambda below capture one.
    const std::pair<std::uint16_t, std::uint16_t> dos = dosDateTime(std::chrono::system_clock::now());

    writingZipOutput(file.target(), [&] {
        ArchiveSink sink(file);
        const EntrySettings settings{effective, password, dos.first, dos.second};
        EntryStreamer streamer(sink, settings);
        PiecedEntryWriter piecedWriter(sink, settings, streamer);
        BufferPool buffers(workersShare, pieceStep);
        BufferPool writerBuffers(writerShare);
        Bytes central;
        Bytes extra;
        std::uint64_t offset = 0;
        // Entries (and pieces) are read, compressed and encrypted ahead on worker threads and
        // written here in their order; a failure is thrown when its turn comes, as in a plain loop.
        WorkerPool::inOrder(
            items.size(), WorkerPool::threads(),
            [&](std::size_t i, unsigned) {
                const Item &item = items[i];
                if (item.opens) {
                    pieced[item.source]->openKeepingFailure(sources[item.source]);
                    return PreparedEntry{};
                }
                if (PiecedFile *file = pieced[item.source].get())
                    return preparePiece(sources[item.source], *file, item.piece, buffers);
                return prepareEntry(sources[item.source], settings, buffers);
            },
            [&](std::size_t i, PreparedEntry entry) {
                const Item &item = items[i];
                if (item.opens)
                    return;
                const Source &source = sources[item.source];
                if (item.piece == 0) {
                    offset = sink.offset();
                    if (offset > max32)
                        throw tooLarge();
                }
                std::optional<EntryFields> written;
                if (PiecedFile *file = pieced[item.source].get())
                    written = piecedWriter.write(source, *file, item.piece, entry, writerBuffers, extra);
                else
                    written = writeEntry(sink, streamer, source, entry, settings, writerBuffers, extra);
                if (!written)
                    return;
                const EntryFields &f = *written;

                // Central record: signature, version made by, the shared fields, comment length,
                // disk number, internal and external attributes, the local header's offset, name,
                // extra.
                append32(central, centralHeaderSignature);
                append16(central, versionMadeBy);
                appendFields(central, f, source.entryName.size(), extra.size());
                append16(central, 0);
                append16(central, 0);
                append16(central, 0);
                append32(central, source.isDirectory ? folderAttributes : fileAttributes);
                append32(central, std::uint32_t(offset));
                central.insert(central.end(), source.entryName.begin(), source.entryName.end());
                central.insert(central.end(), extra.begin(), extra.end());
            },
            itemsAhead);

        const std::uint64_t centralOffset = sink.offset();
        if (centralOffset > max32 || central.size() > max32)
            throw tooLarge();
        // End record: disk numbers, the record counts on this disk and in all, the directory's size
        // and offset, comment length.
        Bytes end;
        append32(end, endRecordSignature);
        append16(end, 0);
        append16(end, 0);
        append16(end, std::uint16_t(sources.size()));
        append16(end, std::uint16_t(sources.size()));
        append32(end, std::uint32_t(central.size()));
        append32(end, std::uint32_t(centralOffset));
        append16(end, 0);
        sink.write(central);
        sink.write(end);
        sink.flush();
    });
}

void create(int folder, const std::filesystem::path &at, const std::vector<Source> &sources,
            const std::string &password, Encryption encryption)
{
    writingZipOutput(at, [&] {
        Changes changes;
        AtomicFile file(changes, folder, at);
        create(file, sources, password, encryption);
        file.commit();
        changes.finishOrThrow();
    });
}

} // namespace ZipWriter
