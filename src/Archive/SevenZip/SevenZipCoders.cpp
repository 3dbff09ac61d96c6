/*
 * Builds and runs the decoding chain of one 7z folder. ChainBuilder follows the bind pairs from
 * the folder's final output back to a packed stream, and makeStage wraps each input in a stage for
 * Copy, Deflate, LZMA/LZMA2 or 7zAES. Each stage is a ByteSource that pulls from the one below it
 * and stops at its expected size. FolderStream reads the top stage and checks the folder CRC once
 * it returns 0. Inputs that offer random access let LZMADecoder send long LZMA2 streams to
 * parallel workers. BufferPool lends scratch buffers to the stages of one decode, KeyCache keeps
 * derived keys, and AesCbc wraps OpenSSL's CBC cipher.
 */
#include "Archive/SevenZip/SevenZipCoders.h"

#include "Archive/ArchiveFiles.h"
#include "Archive/ArchiveInput.h"
#include "Archive/Liblzma.h"
#include "Archive/SevenZip/Lzma2Workers.h"
#include "Archive/SevenZip/SevenZipError.h"
#include "Core/Localization.h"
#include "Core/WorkerPool.h"

#include <libdeflate.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace SevenZip {

namespace {

// A folder never holds more streams than this; 7-Zip itself stays far below.
constexpr std::uint64_t maxFolderStreams = 1024;
// The input buffer of each coder.
constexpr std::size_t chunkSize = std::size_t(256) << 10;
// Deflate streams up to this size (in and out) are decoded whole by libdeflate, which is several
// times faster than zlib's streaming inflater; larger ones stream.
constexpr std::uint64_t wholeDeflateLimit = std::uint64_t(16) << 20;

// A coder's input buffer: a piece of the input, never more than the input itself.
std::size_t inputBuffer(std::uint64_t inputSize, std::size_t multiple = 1)
{
    // Rounds up to the multiple, then clamps between one multiple and chunkSize. With multiple 16,
    // an input of 40 gives 48, 0 gives 16 and 1 MiB gives 256 KiB. With the default of 1, an empty
    // input still gets a 1-byte buffer.
    const std::uint64_t rounded = (inputSize + multiple - 1) / multiple * multiple;
    return std::size_t(std::clamp<std::uint64_t>(rounded, multiple, chunkSize));
}

bool sameId(const Bytes &id, std::span<const std::uint8_t> want)
{
    // Ids compare as whole byte strings, so an id that is only a prefix of the wanted one does not
    // match.
    return id.size() == want.size() && std::equal(id.begin(), id.end(), want.begin());
}

bool isCopy(const Bytes &id)
{
    return id.size() == 1 && id[0] == 0x00;
}

bool isLzma2(const Bytes &id)
{
    return id.size() == 1 && id[0] == 0x21;
}

bool isLzma(const Bytes &id)
{
    static constexpr std::array<std::uint8_t, 3> lzmaId{0x03, 0x01, 0x01};
    return sameId(id, lzmaId);
}

QString hexId(const Bytes &id)
{
    // Each byte becomes two upper-case hex digits with a leading zero, so the bytes 03 01 01 read
    // as 030101 in the unsupported-coder message.
    QString hex;
    for (std::uint8_t b : id)
        hex += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

SevenZipReadError corruptedMapping()
{
    return SevenZipReadError::corrupted(L("입력 스트림 매핑"));
}

// Fills `into` from the source as far as it goes; returns the bytes read.
std::size_t readFully(ByteSource &source, std::span<std::uint8_t> into)
{
    // Keeps calling after short reads until the span is full. The first read of 0 stops it, so a
    // count below into.size() means the source has ended.
    std::size_t done = 0;
    while (done < into.size()) {
        const std::size_t n = source.read(into.subspan(done));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// One byte range of the archive.
class ArchiveRange : public RandomSource {
public:
    ArchiveRange(const ArchiveInput &input, std::uint64_t offset, std::uint64_t length)
        : input_(input), offset_(offset), length_(length)
    {
    }

    std::uint64_t size() const override { return length_; }

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override
    {
        // Reads are clipped to the range. An offset at or past its end gives 0 without touching
        // the input, and min(offset, length_) keeps the subtraction from wrapping.
        const auto n = std::size_t(std::min<std::uint64_t>(out.size(), length_ - std::min(offset, length_)));
        if (n == 0)
            return 0;
        // Offsets are relative to the range start. A short read is returned as it is, and the
        // caller asks again for the rest.
        const std::size_t got = input_.readAt(offset_ + offset, out.first(n));
        if (got == 0) // the file shrank after its ranges were checked
            throw SevenZipReadError::corrupted(L("데이터 범위"));
        return got;
    }

private:
    const ArchiveInput &input_;
    std::uint64_t offset_;
    std::uint64_t length_;
};

// A range read front to back.
class RangeSource : public ByteSource {
public:
    explicit RangeSource(std::shared_ptr<const RandomSource> range) : range_(std::move(range)) {}

    std::size_t read(std::span<std::uint8_t> out) override
    {
        // Advances only by what the range delivered. Once the range is exhausted, every later read
        // returns 0.
        const std::size_t got = range_->readAt(position_, out);
        position_ += got;
        return got;
    }

    // Exposing the range for random access is what lets LZMADecoder::stream hand this input to
    // parallelLzma2.
    std::shared_ptr<const RandomSource> random() const override { return range_; }

private:
    std::shared_ptr<const RandomSource> range_;
    std::uint64_t position_ = 0;
};

// A range encrypted with AES-CBC, decrypted where it is read: each block needs only the one before
// it (the IV for the first).
class DecryptedRange : public RandomSource {
public:
    DecryptedRange(std::shared_ptr<const RandomSource> encrypted, std::uint64_t plainSize,
                   AesParameters params)
        : encrypted_(std::move(encrypted)), size_(std::min(plainSize, encrypted_->size() / 16 * 16)),
          params_(std::move(params))
    {
        // The IV is padded with zeros to 16 bytes, or cut to 16 if it is longer.
        params_.iv.resize(16, 0);
    }

    std::uint64_t size() const override { return size_; }

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override
    {
        // Clipped to the plain size like ArchiveRange. An offset past the end returns 0 before
        // anything is read or decrypted.
        const auto n = std::size_t(std::min<std::uint64_t>(out.size(), size_ - std::min(offset, size_)));
        if (n == 0)
            return 0;
        // Example: offset 20 and n 10 give first 16 and end 32, so from is 0 and 32 bytes are
        // fetched. The first block serves as the IV, the second is decrypted, and its bytes 4 to
        // 13 are copied out.
        const std::uint64_t first = offset / 16 * 16;
        const std::uint64_t end = (offset + n + 15) / 16 * 16;
        // The block before the first one read is its IV.
        const std::uint64_t from = first == 0 ? 0 : first - 16;
        // end can pass size_ only up to the next block boundary. That boundary still lies inside
        // the encrypted data, because size_ never exceeds the encrypted length rounded down to
        // whole blocks.
        Bytes blocks(std::size_t(end - from));
        std::size_t got = 0;
        while (got < blocks.size()) {
            const std::size_t more = encrypted_->readAt(from + got, std::span(blocks).subspan(got));
            if (more == 0)
                throw SevenZipReadError::corrupted(L("데이터 범위"));
            got += more;
        }
        const ByteView iv = first == 0 ? ByteView(params_.iv) : ByteView(blocks).first(16);
        const std::size_t skip = first == 0 ? 0 : 16;
        // A fresh cipher per call means no state carries from one readAt to the next, so reads may
        // come in any order and readAt stays const.
        AesCbc cipher(params_.key, iv, CbcOperation::decrypt);
        cipher.update(ByteView(blocks).subspan(skip), blocks.data() + skip);
        std::memcpy(out.data(), blocks.data() + skip + (offset - first), n);
        return n;
    }

private:
    std::shared_ptr<const RandomSource> encrypted_;
    std::uint64_t size_;
    AesParameters params_;
};

// A coder of the chain. Its own failures in data that passed through 7zAES mean a wrong key:
// decrypted garbage fails the next coder.
class Stage : public ByteSource {
public:
    Stage(std::unique_ptr<ByteSource> input, std::uint64_t expectedSize, bool afterAes)
        : input_(std::move(input)), remaining_(expectedSize), afterAes_(afterAes)
    {
    }

protected:
    [[noreturn]] void fail(const QString &detail) const
    {
        // Both branches throw. With afterAes, every failure of this stage is reported as a wrong
        // password instead of as corruption.
        if (afterAes_)
            throw SevenZipReadError::wrongPassword();
        throw SevenZipReadError::corrupted(detail);
    }

    std::unique_ptr<ByteSource> input_;
    std::uint64_t remaining_; // output still to come
    bool afterAes_;
};

// The input's first min(input length, expected size) bytes.
class CopyStage : public Stage {
public:
    using Stage::Stage;

    std::size_t read(std::span<std::uint8_t> out) override
    {
        // The input is never asked for more than the expected bytes still owed, so packed bytes
        // past that size are left unread.
        const auto n = std::size_t(std::min<std::uint64_t>(out.size(), remaining_));
        if (n == 0)
            return 0;
        const std::size_t got = input_->read(out.first(n));
        remaining_ -= got;
        return got;
    }
};

// 7zAES: AES-256-CBC decryption; the output ends at the expected size, which drops the zero
// bytes a writer appended to fill the last block.
class AesStage : public Stage {
public:
    AesStage(std::unique_ptr<ByteSource> input, std::uint64_t inputSize, std::uint64_t expectedSize,
             const AesParameters &params, BufferPool &buffers)
        : Stage(std::move(input), expectedSize, false), cipher_(params.key, params.iv, CbcOperation::decrypt),
          buffer_(buffers.take(inputBuffer(inputSize, 16))), params_(params), plainSize_(expectedSize)
    {
    }

    std::shared_ptr<const RandomSource> random() const override
    {
        // Random access is available only when the encrypted input offers it. The decrypted view
        // ends at the plain size.
        auto encrypted = input_->random();
        if (!encrypted)
            return nullptr;
        return std::make_shared<DecryptedRange>(std::move(encrypted), plainSize_, params_);
    }

    std::size_t read(std::span<std::uint8_t> out) override
    {
        // Order of work: bytes left in the stash go out first, then whole blocks are decrypted
        // straight into out. Only a request smaller than a block decrypts one into the stash.
        // Example with 5-byte reads: the first call fills the stash and returns 5, the next two
        // return 5 each from it, and the fourth returns the last 1.
        const auto want = std::size_t(std::min<std::uint64_t>(out.size(), remaining_));
        if (want == 0)
            return 0;
        if (stashLeft_ > 0)
            return serve(out.first(std::min(want, stashLeft_)), stash_.data() + 16 - stashLeft_, stashLeft_);
        if (!fill())
            return 0;
        // Limited by both the buffered bytes and the wanted bytes, then rounded down to whole
        // blocks. For example, 40 buffered and 100 wanted give 32. Because want includes
        // remaining_, the filler after the expected size is never copied out.
        const std::size_t blocks = std::min(buffered_, want) / 16 * 16;
        if (blocks == 0) {
            // A read shorter than a block: decrypt one into the stash.
            cipher_.update(buffer_.span().subspan(start_, 16), stash_.data());
            consume(16);
            stashLeft_ = 16;
            return serve(out.first(std::min(want, stashLeft_)), stash_.data(), stashLeft_);
        }
        cipher_.update(buffer_.span().subspan(start_, blocks), out.data());
        consume(blocks);
        remaining_ -= blocks;
        return blocks;
    }

private:
    // At least one block buffered; false at the end of the input.
    bool fill()
    {
        // The unread tail moves to the front so the next read has room. Reading goes on until a
        // whole block is present or the input ends.
        if (buffered_ >= 16)
            return true;
        std::memmove(buffer_.data(), buffer_.data() + start_, buffered_);
        start_ = 0;
        while (buffered_ < 16 && !ended_) {
            const std::size_t n = input_->read(buffer_.span().subspan(buffered_));
            ended_ = n == 0;
            buffered_ += n;
        }
        // An input that ends with 1 to 15 bytes and no whole block is rejected. A partial tail
        // behind whole blocks is caught on a later call, when it is all that is left. An empty
        // remainder returns false and is not an error.
        if (buffered_ % 16 != 0 && buffered_ < 16)
            throw SevenZipReadError::corrupted(L("AES 블록"));
        return buffered_ >= 16;
    }

    void consume(std::size_t n)
    {
        start_ += n;
        buffered_ -= n;
    }

    std::size_t serve(std::span<std::uint8_t> out, const std::uint8_t *from, std::size_t &left)
    {
        // left is the stash count, taken by reference, so one helper both copies from the stash
        // and drains it.
        std::memcpy(out.data(), from, out.size());
        left -= out.size();
        remaining_ -= out.size();
        return out.size();
    }

    AesCbc cipher_;
    BufferPool::Lease buffer_;
    std::size_t start_ = 0;
    std::size_t buffered_ = 0;
    bool ended_ = false;
    std::array<std::uint8_t, 16> stash_{};
    std::size_t stashLeft_ = 0;
    AesParameters params_;
    std::uint64_t plainSize_;
};

// Raw DEFLATE whose output must be exactly the expected size: small streams whole through
// libdeflate, larger ones through zlib's streaming inflater.
class InflateStage : public Stage {
public:
    InflateStage(std::unique_ptr<ByteSource> input, std::uint64_t inputSize, std::uint64_t expectedSize,
                 bool afterAes, BufferPool &buffers)
        : Stage(std::move(input), expectedSize, afterAes),
          whole_(inputSize <= wholeDeflateLimit && expectedSize <= wholeDeflateLimit), inputSize_(inputSize),
          buffers_(buffers)
    {
    }

    ~InflateStage() override
    {
        if (zlibStarted_)
            inflateEnd(&z_);
    }

    std::size_t read(std::span<std::uint8_t> out) override
    {
        // On reaching the expected size, a streaming decode must still find the Deflate end before
        // it reports 0, so trailing output fails. The whole path has already required the exact
        // size.
        if (remaining_ == 0) {
            if (zlibStarted_ && !streamEnded_)
                requireEnd();
            return 0;
        }
        return whole_ ? readWhole(out) : readStreaming(out);
    }

private:
    std::size_t readWhole(std::span<std::uint8_t> out)
    {
        // The first call reads the entire input and decodes it at once. Later calls only copy from
        // buffer_.
        if (!decoded_) {
            decoded_ = true;
            const BufferPool::Lease in = buffers_.take(std::size_t(inputSize_));
            // The lease is as large as the declared input size. Only the bytes actually read,
            // inputLength, go to libdeflate.
            const std::size_t inputLength = readFully(*input_, in.span());
            std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor *)> d(
                libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
            if (!d)
                throw std::bad_alloc();
            // Straight into the caller's buffer when the whole output fits there.
            const auto expected = std::size_t(remaining_);
            // Example: an expected 3 MiB read into a 4 MiB span is decoded directly and returned
            // in one call. Read into a 64 KiB span, it is decoded into buffer_ and handed out 64
            // KiB per call.
            const bool direct = out.size() >= expected;
            if (!direct)
                buffer_ = buffers_.take(expected);
            std::uint8_t *into = direct ? out.data() : buffer_.data();
            std::size_t actual = 0;
            // The output must be exactly the expected size. A shorter output fails on the size
            // check. A longer one makes libdeflate stop without success, since it is given only
            // expected bytes of room.
            if (libdeflate_deflate_decompress(d.get(), in.data(), inputLength, into, expected, &actual) !=
                    LIBDEFLATE_SUCCESS ||
                actual != expected)
                fail(L("Deflate 해제"));
            if (direct) {
                remaining_ = 0;
                return expected;
            }
        }
        // position_ walks through the decoded copy. When remaining_ reaches 0, read returns 0
        // before getting here.
        const auto n = std::size_t(std::min<std::uint64_t>(out.size(), remaining_));
        std::memcpy(out.data(), buffer_.data() + position_, n);
        position_ += n;
        remaining_ -= n;
        return n;
    }

    void start()
    {
        z_ = {};
        // Negative window bits make zlib read raw Deflate, with no zlib header or checksum. Any
        // failure to start is reported as out of memory.
        if (inflateInit2(&z_, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
        zlibStarted_ = true;
        // In streaming mode buffer_ holds the input, sized from the packed size.
        buffer_ = buffers_.take(inputBuffer(inputSize_));
    }

    // One inflate call into `out`; returns the bytes produced.
    std::size_t step(std::span<std::uint8_t> out)
    {
        // New input is read only after zlib has consumed all of the previous input. A read of 0
        // marks the input as ended and leaves avail_in at 0.
        if (z_.avail_in == 0 && !inputEnded_) {
            const std::size_t n = input_->read(buffer_.span());
            inputEnded_ = n == 0;
            z_.next_in = buffer_.data();
            z_.avail_in = uInt(n);
        }
        z_.next_out = out.data();
        z_.avail_out = uInt(out.size());
        const int result = inflate(&z_, Z_NO_FLUSH);
        const std::size_t produced = out.size() - z_.avail_out;
        if (result == Z_STREAM_END) {
            streamEnded_ = true;
        } else if (result == Z_BUF_ERROR) {
            // Z_BUF_ERROR alone only means no progress on this call. It counts as a failure only
            // once the input has ended and is used up.
            if (inputEnded_ && z_.avail_in == 0)
                fail(L("Deflate 해제")); // the stream is cut short
        } else if (result == Z_MEM_ERROR) {
            throw std::bad_alloc();
        } else if (result != Z_OK) {
            fail(L("Deflate 해제"));
        }
        return produced;
    }

    std::size_t readStreaming(std::span<std::uint8_t> out)
    {
        if (!zlibStarted_)
            start();
        // Each call asks for at most 1 GiB because zlib counts avail_out in uInt. A larger request
        // simply gets a shorter read.
        const auto want = std::size_t(std::min<std::uint64_t>({out.size(), remaining_, 1u << 30}));
        // Steps repeat until some output appears, since a step can consume input without producing
        // any.
        for (;;) {
            if (streamEnded_)
                fail(L("Deflate 해제")); // ended before the expected size
            const std::size_t n = step(out.first(want));
            remaining_ -= n;
            if (n > 0)
                return n;
        }
    }

    // The expected size is reached: the stream must end here.
    void requireEnd()
    {
        // Decodes into a single byte. Any byte produced past the expected size fails, and reaching
        // Z_STREAM_END ends the check.
        std::array<std::uint8_t, 1> extra{};
        while (!streamEnded_)
            if (step(extra) > 0)
                fail(L("Deflate 해제"));
    }

    bool whole_;
    std::uint64_t inputSize_;
    BufferPool &buffers_;
    bool decoded_ = false;
    BufferPool::Lease buffer_; // whole: the decoded output; streaming: the input
    std::size_t position_ = 0;
    z_stream z_{};
    bool zlibStarted_ = false;
    bool inputEnded_ = false;
    bool streamEnded_ = false;
};

// LZMA and LZMA2 through liblzma's streaming decoder. The decoder starts on the first read, so
// an expected size of 0 never reaches the library.
class LzmaStage : public Stage {
public:
    LzmaStage(std::unique_ptr<ByteSource> input, std::uint64_t expectedSize, std::uint64_t filterID,
              ByteView props, bool afterAes, const Liblzma::Functions &lzma, BufferPool &buffers)
        : Stage(std::move(input), expectedSize, afterAes), filterID_(filterID),
          props_(props.begin(), props.end()), lzma_(lzma), buffers_(buffers), stream_(lzma)
    {
    }

    std::size_t read(std::span<std::uint8_t> out) override
    {
        // The decoder is offered at most the bytes still expected, so it never writes past the
        // expected size.
        const auto want = std::size_t(std::min<std::uint64_t>(out.size(), remaining_));
        if (want == 0)
            return 0;
        if (!started_)
            start();
        // idle counts the calls that produce nothing after the input has ended. The fifth such
        // call fails.
        int idle = 0;
        for (;;) {
            // Input is refilled only when the previous input has been consumed. A read of 0 marks
            // the end and switches the action to finish.
            if (stream_->availIn == 0 && !inputEnded_) {
                const std::size_t n = input_->read(buffer_.span());
                inputEnded_ = n == 0;
                stream_->nextIn = buffer_.data();
                stream_->availIn = n;
            }
            stream_->nextOut = out.data();
            stream_->availOut = want;
            // finish tells liblzma that no more input will come, so a truncated stream shows as an
            // error instead of a wait.
            const int result = lzma_.code(&*stream_, inputEnded_ ? Liblzma::finish : Liblzma::run);
            const std::size_t produced = want - stream_->availOut;
            remaining_ -= produced;
            if (result == Liblzma::memError) // the dictionary the archive asks for
                throw std::bad_alloc();
            // 7-Zip writes LZMA without an end marker: a stream that filled the expected size is
            // complete, whatever the library says about its end.
            if (result != Liblzma::ok && remaining_ > 0)
                fail(L("LZMA 해제 (코드 %lld)", result));
            // Returns as soon as any byte is produced. Otherwise the loop feeds more input and
            // calls the decoder again.
            if (produced > 0 || remaining_ == 0)
                return produced;
            // The library reports a lack of progress itself; this only guards against a loop.
            if (inputEnded_ && ++idle > 4)
                fail(L("LZMA 해제 (코드 %lld)", result));
        }
    }

private:
    void start()
    {
        // One filter followed by the terminator forms the raw chain, with no container header.
        Liblzma::Filter filters[2] = {{filterID_, nullptr}, {Liblzma::filtersEnd, nullptr}};
        if (lzma_.propertiesDecode(&filters[0], nullptr, props_.data(), props_.size()) != Liblzma::ok)
            throw SevenZipReadError::corrupted(L("LZMA 속성"));
        // propertiesDecode allocates the options record. The unique_ptr frees it with std::free on
        // every way out of start, including the throws below.
        std::unique_ptr<void, void (*)(void *)> options(filters[0].options, std::free);
        // Both LZMA option records begin with the dictionary size; no dictionary need exceed the
        // output, so a header claiming gigabytes cannot make the library allocate them.
        if (filters[0].options) {
            std::uint32_t dict = 0;
            std::memcpy(&dict, filters[0].options, sizeof dict);
            // Example: a header asking for a 64 MiB dictionary on a stream expected to give 1 MiB
            // gets a 1 MiB dictionary. One expected to give 100 bytes gets Liblzma::dictionaryMin.
            const std::uint64_t enough = std::max<std::uint64_t>(remaining_, Liblzma::dictionaryMin);
            if (dict > enough) {
                dict = std::uint32_t(enough);
                std::memcpy(filters[0].options, &dict, sizeof dict);
            }
        }
        // started_ is set before rawDecoder, so a start that throws is not attempted again on the
        // next read.
        started_ = true;
        const int result = lzma_.rawDecoder(stream_.start(), filters);
        if (result == Liblzma::memError)
            throw std::bad_alloc();
        if (result != Liblzma::ok)
            throw SevenZipReadError::corrupted(L("LZMA 속성"));
        // The input buffer is leased only after the decoder is ready.
        buffer_ = buffers_.take(chunkSize);
    }

    std::uint64_t filterID_;
    Bytes props_;
    const Liblzma::Functions &lzma_;
    BufferPool &buffers_;
    Liblzma::OwnedStream stream_;
    bool started_ = false;
    bool inputEnded_ = false;
    BufferPool::Lease buffer_;
};

} // namespace

std::uint64_t Folder::totalIn() const
{
    // Global input indices follow coder order over these counts, which is how ChainBuilder numbers
    // firstIn_.
    std::uint64_t sum = 0;
    for (const Coder &c : coders)
        sum += c.numIn;
    return sum;
}

std::uint64_t Folder::totalOut() const
{
    std::uint64_t sum = 0;
    for (const Coder &c : coders)
        sum += c.numOut;
    return sum;
}

bool Folder::hasAES() const
{
    // True when any coder is 7zAES. FolderStream then reports a CRC mismatch as a wrong password.
    return std::any_of(coders.begin(), coders.end(),
                       [](const Coder &c) { return sameId(c.id, aesMethodId); });
}

std::uint64_t Folder::finalOutIndex() const
{
    // The final output is the first out-stream that no bind pair consumes. With two one-to-one
    // coders and a bind pair that takes out-stream 1, the result is 0.
    const std::uint64_t total = totalOut();
    for (std::uint64_t o = 0; o < total; ++o) {
        bool bound = std::any_of(bindPairs.begin(), bindPairs.end(),
                                 [o](const BindPair &p) { return p.outIndex == o; });
        if (!bound)
            return o;
    }
    // When every output is bound, or there is none, 0 is returned.
    return 0;
}

std::array<std::uint8_t, 32> KeyCache::key(const QString &password, ByteView salt, int cyclesPower)
{
    // The cache key is the whole triple, so a change in password, salt or cycles power derives a
    // new key. The salt is copied so the stored key does not refer to the caller's buffer.
    auto id = std::make_tuple(password, Bytes(salt.begin(), salt.end()), cyclesPower);
    auto it = keys_.find(id);
    if (it != keys_.end())
        return it->second;
    auto derived = deriveSevenZipKey(password, salt, cyclesPower);
    keys_.emplace(std::move(id), derived);
    return derived;
}

BufferPool::Lease::Lease(Lease &&other) noexcept
    : pool_(other.pool_), bytes_(std::move(other.bytes_)), capacity_(other.capacity_), size_(other.size_)
{
    // A moved-from lease has no pool, so its destructor gives nothing back.
    other.pool_ = nullptr;
}

BufferPool::Lease &BufferPool::Lease::operator=(Lease &&other) noexcept
{
    // Self-move is skipped. Otherwise the lease's current buffer goes back to the pool before it
    // takes the other's.
    if (this != &other) {
        giveBack();
        pool_ = other.pool_;
        bytes_ = std::move(other.bytes_);
        capacity_ = other.capacity_;
        size_ = other.size_;
        other.pool_ = nullptr;
    }
    return *this;
}

BufferPool::Lease::~Lease()
{
    giveBack();
}

void BufferPool::Lease::giveBack()
{
    // Kept while the spares stay small beside the memory bound; otherwise freed.
    if (pool_ && bytes_ && pool_->spareBytes_ + capacity_ <= maxSpareBytes) {
        try {
            pool_->spares_.push_back({std::move(bytes_), capacity_});
            pool_->spareBytes_ += capacity_;
        } catch (const std::bad_alloc &) {
        }
    }
    // Frees the buffer unless it moved into the spares. Clearing pool_ makes a second giveBack do
    // nothing.
    bytes_.reset();
    pool_ = nullptr;
}

BufferPool::Lease BufferPool::take(std::size_t size)
{
    // The smallest spare that fits.
    auto best = spares_.end();
    // Best fit: with spares of 64 KiB and 1 MiB, a request for 40 KiB gets the 64 KiB one. size_
    // records the request and capacity_ the real buffer.
    for (auto it = spares_.begin(); it != spares_.end(); ++it)
        if (it->capacity >= size && (best == spares_.end() || it->capacity < best->capacity))
            best = it;
    Lease lease;
    lease.pool_ = this;
    lease.size_ = size;
    if (best != spares_.end()) {
        lease.bytes_ = std::move(best->bytes);
        lease.capacity_ = best->capacity;
        spareBytes_ -= best->capacity;
        spares_.erase(best);
        return lease;
    }
    // A request for 0 bytes still allocates one, so data() points at real memory. New bytes are
    // left uninitialised.
    lease.capacity_ = std::max<std::size_t>(size, 1);
    lease.bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(lease.capacity_);
    return lease;
}

Bytes readAll(ByteSource &source)
{
    Bytes out;
    for (;;) {
        const std::size_t at = out.size();
        // Grows by chunkSize for each read and trims back to what arrived. The first read of 0
        // ends the loop with exactly the source's bytes.
        out.resize(at + chunkSize);
        const std::size_t n = source.read(std::span(out).subspan(at));
        out.resize(at + n);
        if (n == 0)
            return out;
    }
}

std::unique_ptr<ByteSource> rangeSource(const ArchiveInput &input, std::uint64_t offset, std::uint64_t length)
{
    // The range keeps a reference to input, not a copy, so input must outlive the returned source.
    return std::make_unique<RangeSource>(std::make_shared<ArchiveRange>(input, offset, length));
}

namespace {

// A stage with what flows out of it. size becomes the input size of the stage built above.
// afterAes stays true from the first 7zAES stage upward.
struct Link {
    std::unique_ptr<ByteSource> source;
    std::uint64_t size = 0; // what the source declares it delivers
    bool afterAes = false;
};

// What every coder of one decode shares.
struct Context {
    // All three are references owned by the caller of the decode. They must outlive every stage
    // built with them.
    const QString &password;
    KeyCache &keys;
    BufferPool &buffers;
};

// The coder for one method over its input.
Link makeStage(const Coder &coder, Link input, std::uint64_t expectedSize, const Context &context)
{
    // Every stage is given expectedSize as its output. The link's afterAes passes upward
    // unchanged, except that an AES stage sets it for everything built over it.
    const Bytes &id = coder.id;
    if (id.empty())
        throw SevenZipReadError::corrupted(L("코더 ID"));
    Link out;
    out.size = expectedSize;
    out.afterAes = input.afterAes;
    if (isCopy(id)) {
        out.source = std::make_unique<CopyStage>(std::move(input.source), expectedSize, input.afterAes);
    } else if (sameId(id, deflateMethodId)) {
        out.source = std::make_unique<InflateStage>(std::move(input.source), input.size, expectedSize,
                                                    input.afterAes, context.buffers);
    } else if (isLzma2(id) || isLzma(id)) {
        // LZMADecoder may choose the parallel LZMA2 decoder instead of LzmaStage. It throws when
        // the library is absent.
        out.source =
            LZMADecoder::shared().stream(std::move(input.source), expectedSize,
                                         isLzma2(id) ? LZMADecoder::lzma2Filter : LZMADecoder::lzma1Filter,
                                         coder.props, context.buffers, input.afterAes);
    } else if (sameId(id, aesMethodId)) {
        // An empty password asks for one before any key derivation is spent.
        if (context.password.isEmpty())
            throw SevenZipReadError::passwordRequired();
        const AesParameters params = aesParameters(coder.props, context.password, &context.keys);
        // The AES input must be whole blocks. A packed size of 100 fails here and 112 passes.
        if (input.size % 16 != 0)
            throw SevenZipReadError::corrupted(L("AES 블록"));
        out.source = std::make_unique<AesStage>(std::move(input.source), input.size, expectedSize, params,
                                                context.buffers);
        out.afterAes = true;
    } else {
        throw SevenZipReadError::unsupported(
            L("코더 %@ — 7-Zip 기본 설정(LZMA2)으로 다시 압축해 보세요", hexId(id)));
    }
    return out;
}

// Builds the chain from the folder's final output down to its packed stream. Only coders with
// one input and one output are run.
class ChainBuilder {
public:
    ChainBuilder(const Folder &folder, std::vector<std::unique_ptr<ByteSource>> &packed,
                 const std::vector<std::uint64_t> &packedSizes, const Context &context)
        : folder_(folder), packed_(packed), packedSizes_(packedSizes), context_(context)
    {
        // Each coder's counts are checked first. With at most 8 coders of at most 1024 streams
        // each, the sums below cannot overflow.
        for (const Coder &c : folder.coders)
            if (c.numIn > maxFolderStreams || c.numOut > maxFolderStreams)
                throw SevenZipReadError::corrupted(L("코더 수"));
        if (folder.coders.size() > 8 || folder.totalIn() > maxFolderStreams ||
            folder.totalOut() > maxFolderStreams)
            throw SevenZipReadError::corrupted(L("코더 수"));
        // firstIn_[c] is the global index of coder c's first input, and outOwner_ maps each global
        // out-stream to its coder. For example, coders with (1 in, 1 out) and (2 in, 1 out) give
        // firstIn_ {0, 1} and outOwner_ {0, 1}.
        std::uint64_t in = 0;
        for (std::size_t c = 0; c < folder.coders.size(); ++c) {
            firstIn_.push_back(in);
            for (std::uint64_t k = 0; k < folder.coders[c].numOut; ++k)
                outOwner_.push_back(c);
            in += folder.coders[c].numIn;
        }
        visited_.assign(outOwner_.size(), false);
    }

    // The coder owning out-stream o, over its input.
    Link produce(std::uint64_t o)
    {
        // Checks run in this order: the index exists, its coder is one-to-one, it has an unpack
        // size, and it has not been visited. Only then is its input built, recursively through
        // inputOf.
        if (o >= outOwner_.size())
            throw corruptedMapping();
        const Coder &coder = folder_.coders[outOwner_[o]];
        if (coder.numIn != 1 || coder.numOut != 1)
            throw SevenZipReadError::unsupported(L("복합 코더"));
        if (o >= folder_.unpackSizes.size())
            throw SevenZipReadError::corrupted(L("범위 초과"));
        if (visited_[o]) // the bind pairs lead back into themselves
            throw corruptedMapping();
        visited_[o] = true;
        Link input = inputOf(firstIn_[outOwner_[o]]);
        return makeStage(coder, std::move(input), folder_.unpackSizes[o], context_);
    }

private:
    Link inputOf(std::uint64_t g)
    {
        // An input fed by a bind pair recurses into the out-stream that produces it.
        for (const BindPair &pair : folder_.bindPairs)
            if (pair.inIndex == g)
                return produce(pair.outIndex);
        // Otherwise the input must be one of the folder's packed streams. Its source is moved out,
        // so a second claim on the same stream finds it empty and fails as a bad mapping.
        auto it = std::find(folder_.packedIndices.begin(), folder_.packedIndices.end(), g);
        if (it == folder_.packedIndices.end())
            throw corruptedMapping();
        const auto position = std::size_t(it - folder_.packedIndices.begin());
        if (position >= packed_.size() || !packed_[position])
            throw corruptedMapping();
        // Packed links start without afterAes, and their size is the packed stream's length.
        return {std::move(packed_[position]), packedSizes_[position], false};
    }

    const Folder &folder_;
    std::vector<std::unique_ptr<ByteSource>> &packed_;
    const std::vector<std::uint64_t> &packedSizes_;
    const Context &context_;
    std::vector<std::uint64_t> firstIn_;
    std::vector<std::size_t> outOwner_;
    std::vector<bool> visited_;
};

} // namespace

struct FolderStream::Chain {
    // Only the top stage is held here. Each stage below is owned through its input_.
    std::unique_ptr<ByteSource> top;
};

FolderStream::FolderStream(const Folder &folder, std::vector<std::unique_ptr<ByteSource>> packed,
                           std::vector<std::uint64_t> packedSizes, const QString &password, KeyCache &keys,
                           BufferPool &buffers)
    : folder_(folder), chain_(std::make_unique<Chain>())
{
    // Missing sizes are padded with 0 because inputOf indexes both vectors by the same position.
    packedSizes.resize(packed.size(), 0);
    const Context context{password, keys, buffers};
    ChainBuilder builder(folder, packed, packedSizes, context);
    const std::uint64_t f = folder.finalOutIndex();
    Link link = builder.produce(f);
    chain_->top = std::move(link.source);
    // The final output's unpack size. produce has already checked that this index exists.
    declaredSize_ = folder.unpackSizes[f];
}

FolderStream::~FolderStream() = default;

std::size_t FolderStream::read(std::span<std::uint8_t> out)
{
    const std::size_t n = chain_->top->read(out);
    if (!folder_.crcDefined)
        return n;
    // The CRC covers every byte read. It is compared only on the first read that returns 0, so
    // reading that stops early never checks it.
    crc_ = crc32Update(crc_, out.first(n));
    if (n == 0 && !verified_) {
        verified_ = true;
        if (crc_ != folder_.crc) {
            // In a folder with 7zAES, a mismatch is reported as a wrong password.
            if (folder_.hasAES())
                throw SevenZipReadError::wrongPassword();
            throw SevenZipReadError::corrupted(L("폴더 CRC"));
        }
    }
    return n;
}

bool decodable(const Folder &folder)
{
    // Accepts exactly what ChainBuilder and makeStage can run: one-to-one coders of Copy, Deflate
    // or 7zAES, or LZMA/LZMA2 when the library decodes raw streams.
    return std::all_of(folder.coders.begin(), folder.coders.end(), [](const Coder &coder) {
        if (coder.numIn != 1 || coder.numOut != 1)
            return false;
        if (isLzma(coder.id) || isLzma2(coder.id))
            return LZMADecoder::shared().available();
        return isCopy(coder.id) || sameId(coder.id, deflateMethodId) || sameId(coder.id, aesMethodId);
    });
}

Bytes decodeFolder(const Folder &folder, const std::vector<ByteView> &packedStreams, const QString &password,
                   KeyCache *keys)
{
    KeyCache local;
    BufferPool buffers;
    std::vector<ArchiveInput> inputs;
    // reserve keeps emplace_back from reallocating, so the references held by the earlier ranges
    // stay valid.
    inputs.reserve(packedStreams.size());
    std::vector<std::unique_ptr<ByteSource>> sources;
    std::vector<std::uint64_t> sizes;
    for (ByteView packed : packedStreams) {
        inputs.emplace_back(packed);
        sources.push_back(rangeSource(inputs.back(), 0, packed.size()));
        sizes.push_back(packed.size());
    }
    // Uses the caller's KeyCache when one is given, otherwise one local to this call.
    FolderStream stream(folder, std::move(sources), std::move(sizes), password, keys ? *keys : local,
                        buffers);
    return readAll(stream);
}

Bytes applyCoder(const Coder &coder, ByteView input, std::uint64_t expectedSize, const QString &password,
                 KeyCache *keys)
{
    KeyCache local;
    BufferPool buffers;
    const ArchiveInput memory(input);
    // The coder runs alone over the memory input, with the full input length as its size and
    // afterAes false.
    Link link = makeStage(coder, {rangeSource(memory, 0, input.size()), input.size(), false}, expectedSize,
                          {password, keys ? *keys : local, buffers});
    return readAll(*link.source);
}

Bytes rawInflate(ByteView input, std::uint64_t expectedSize)
{
    BufferPool buffers;
    const ArchiveInput memory(input);
    // InflateStage chooses whole or streaming decoding from the two sizes, as it does inside a
    // folder.
    InflateStage stage(rangeSource(memory, 0, input.size()), input.size(), expectedSize, false, buffers);
    return readAll(stage);
}

LZMADecoder &LZMADecoder::shared()
{
    // One decoder for the process, built on first use. C++ initialises the static once, even when
    // the first calls come at the same time.
    static LZMADecoder instance(Liblzma::Library::shared());
    return instance;
}

LZMADecoder::LZMADecoder(const char *libraryName) : library_(libraryName) {}

LZMADecoder::LZMADecoder(const Liblzma::Library &library) : library_(library) {}

bool LZMADecoder::available() const
{
    return library_.decodesRaw();
}

std::unique_ptr<ByteSource> LZMADecoder::stream(std::unique_ptr<ByteSource> input, std::uint64_t expectedSize,
                                                std::uint64_t filterID, ByteView props, BufferPool &buffers,
                                                bool afterAes) const
{
    if (!available())
        throw SevenZipReadError::unsupported(L("LZMA 라이브러리 없음"));
    // LZMA2 long enough to be worth it goes to the workers where its input can be read at any
    // offset; they decode the pieces between its dictionary resets at once.
    const unsigned workers = WorkerPool::threads();
    // Example: with 8 threads, an LZMA2 stream expected to give 100 MiB over a RangeSource goes to
    // the workers. A 1 MiB stream, LZMA1, or an input without random access stays on LzmaStage.
    if (filterID == lzma2Filter && workers > 1 && expectedSize >= lzma2RunMinimum) {
        // random() leaves input intact, so if parallelLzma2 returns null, the streaming path still
        // gets the whole input.
        if (auto random = input->random()) {
            if (auto parallel =
                    parallelLzma2(std::move(random), expectedSize, props, afterAes, library_, workers))
                return parallel;
        }
    }
    return std::make_unique<LzmaStage>(std::move(input), expectedSize, filterID, props, afterAes, library_,
                                       buffers);
}

Bytes LZMADecoder::decode(ByteView input, std::uint64_t expectedSize, std::uint64_t filterID,
                          ByteView props) const
{
    BufferPool buffers;
    const ArchiveInput memory(input);
    // decoder is declared after buffers, so it is destroyed first and returns its leases to a pool
    // that still exists.
    const auto decoder = stream(rangeSource(memory, 0, input.size()), expectedSize, filterID, props, buffers);
    return readAll(*decoder);
}

AesParameters aesParameters(ByteView props, const QString &password, KeyCache *keys)
{
    if (props.empty())
        throw SevenZipReadError::corrupted(L("AES 속성"));
    const std::uint8_t b0 = props[0];
    // A cycles power up to 24 is accepted, so key derivation hashes at most 2^24 rounds.
    const int cyclesPower = b0 & 0x3F;
    if (cyclesPower > 24)
        throw SevenZipReadError::unsupported(L("AES 반복 횟수"));
    // First byte: salt present (0x80), IV present (0x40), cycles power (low 6 bits); the second
    // byte holds the salt size - 1 (high nibble) and the IV size - 1 (low nibble).
    std::size_t header = 1;
    std::size_t saltSize = 0;
    std::size_t ivSize = 0;
    // Example: props 0x53 0x0F set only the IV flag with cycles power 19. That gives no salt and a
    // 16-byte IV, so props must hold at least 18 bytes.
    if ((b0 & 0xC0) != 0) {
        if (props.size() < 2)
            throw SevenZipReadError::corrupted(L("AES 속성"));
        const std::uint8_t b1 = props[1];
        saltSize = (b0 & 0x80) ? (b1 >> 4) + 1 : 0;
        ivSize = (b0 & 0x40) ? (b1 & 0x0F) + 1 : 0;
        header = 2;
    }
    // Any bytes after the salt and IV are ignored.
    if (props.size() < header + saltSize + ivSize)
        throw SevenZipReadError::corrupted(L("AES 속성 크기"));
    const ByteView salt = props.subspan(header, saltSize);
    AesParameters params;
    // An IV shorter than 16 bytes is padded with zeros later, by AesCbc and by DecryptedRange.
    params.iv.assign(props.begin() + std::ptrdiff_t(header + saltSize),
                     props.begin() + std::ptrdiff_t(header + saltSize + ivSize));
    params.key =
        keys ? keys->key(password, salt, cyclesPower) : deriveSevenZipKey(password, salt, cyclesPower);
    return params;
}

std::array<std::uint8_t, 32> deriveSevenZipKey(const QString &password, ByteView salt, int cyclesPower)
{
    // One round: salt, password as UTF-16LE, counter as 8 bytes little-endian.
    Bytes round(salt.begin(), salt.end());
    // Each UTF-16 unit goes low byte first. A character outside the basic plane adds both of its
    // surrogate units.
    for (char16_t unit : password.toStdU16String()) {
        round.push_back(std::uint8_t(unit & 0xFF));
        round.push_back(std::uint8_t(unit >> 8));
    }
    const std::size_t counterAt = round.size();
    round.resize(round.size() + 8, 0);

    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        throw SevenZipError::cryptoError();
    // The range check keeps the shift below 64. Outside it, no rounds are hashed before the digest
    // is finished.
    if (cyclesPower >= 0 && cyclesPower <= 63) {
        const std::uint64_t rounds = std::uint64_t(1) << cyclesPower;
        // Many rounds are fed per call: the hash sees the same bytes, with far fewer calls. The
        // batch holds copies of the round; only their counters change.
        const std::uint64_t perBatch = std::max<std::uint64_t>(1, (std::uint64_t(64) << 10) / round.size());
        Bytes batch;
        // The batch is built once, with as many copies as the first batch uses. Later batches only
        // rewrite counters, and the last may hash fewer copies.
        for (std::uint64_t k = 0; k < std::min(perBatch, rounds); ++k)
            batch.insert(batch.end(), round.begin(), round.end());
        for (std::uint64_t i = 0; i < rounds;) {
            const std::uint64_t count = std::min(perBatch, rounds - i);
            for (std::size_t k = 0; k < count; ++k, ++i) {
                // Counter i is written little-endian into copy k and continues across batches. The
                // digest therefore sees rounds 0 to rounds - 1 in order.
                std::uint8_t *at = batch.data() + k * round.size() + counterAt;
                for (int b = 0; b < 8; ++b)
                    at[b] = std::uint8_t(i >> (8 * b));
            }
            if (EVP_DigestUpdate(ctx.get(), batch.data(), std::size_t(count) * round.size()) != 1)
                throw SevenZipError::cryptoError();
        }
    }
    std::array<std::uint8_t, 32> key{};
    unsigned int length = 0;
    // The digest must be exactly 32 bytes, the size of the key.
    if (EVP_DigestFinal_ex(ctx.get(), key.data(), &length) != 1 || length != key.size())
        throw SevenZipError::cryptoError();
    return key;
}

AesCbc::AesCbc(ByteView key, ByteView iv, CbcOperation operation)
{
    std::array<std::uint8_t, 16> fullIv{};
    // An IV shorter than 16 bytes is padded with zeros, and a longer one is cut to 16.
    std::copy_n(iv.begin(), std::min<std::size_t>(iv.size(), 16), fullIv.begin());
    const EVP_CIPHER *cipher = nullptr;
    // The key length picks AES-128, AES-192 or AES-256. Any other length fails.
    switch (key.size()) {
    case 16:
        cipher = EVP_aes_128_cbc();
        break;
    case 24:
        cipher = EVP_aes_192_cbc();
        break;
    case 32:
        cipher = EVP_aes_256_cbc();
        break;
    default:
        throw SevenZipError::cryptoError();
    }
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        throw SevenZipError::cryptoError();
    context_ = ctx;
    const int enc = operation == CbcOperation::encrypt ? 1 : 0;
    // Padding is off, so each whole block in gives one block out, and nothing is held back for a
    // final call.
    if (EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), fullIv.data(), enc) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
        // A constructor that throws never runs the destructor, so this path frees ctx itself.
        EVP_CIPHER_CTX_free(ctx);
        throw SevenZipError::cryptoError();
    }
}

AesCbc::~AesCbc()
{
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX *>(context_));
}

void AesCbc::update(ByteView in, std::uint8_t *out)
{
    // Only whole blocks are accepted. With padding off, the output length must equal the input
    // length, which the moved check confirms.
    if (in.size() % 16 != 0)
        throw SevenZipError::cryptoError();
    auto *ctx = static_cast<EVP_CIPHER_CTX *>(context_);
    constexpr std::size_t most = std::size_t(1) << 30; // the library counts in int
    for (std::size_t done = 0; done < in.size();) {
        // Example: 3 GiB of input is processed as three calls of 1 GiB each.
        const std::size_t n = std::min(most, in.size() - done);
        int moved = 0;
        if (EVP_CipherUpdate(ctx, out + done, &moved, in.data() + done, int(n)) != 1 ||
            std::size_t(moved) != n)
            throw SevenZipError::cryptoError();
        done += n;
    }
}

Bytes aesCbc(ByteView data, ByteView key, ByteView iv, CbcOperation operation)
{
    if (data.size() % 16 != 0)
        throw SevenZipError::cryptoError();
    // Empty input returns empty without creating a cipher context.
    if (data.empty())
        return {};
    AesCbc cipher(key, iv, operation);
    Bytes out(data.size());
    cipher.update(data, out.data());
    return out;
}

} // namespace SevenZip
