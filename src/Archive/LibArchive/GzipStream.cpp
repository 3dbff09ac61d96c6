/*
 * Decodes a gzip file into plain bytes for libarchive, with next() working as a state machine
 * through header, data, trailer and between. fill() keeps unread input at the front of in_ and
 * appends new bytes after it, and have() keeps calling fill() until enough bytes are at hand.
 * readHeader() parses the header and then switches the decoder to raw DEFLATE while it still keeps
 * the CRC. The data phase returns at most one output buffer per call; at the final block,
 * takeBufferedBits() recovers trailer bytes from the decoder's bit buffer so that readTrailer()
 * can check the CRC and length. anotherMember() looks for a following member's magic and resets
 * the decoder while keeping its input.
 */
#include "Archive/LibArchive/GzipStream.h"

#include "Archive/LibArchive/LibArchive.h"
#include "Core/Localization.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>

namespace {

// 256 << 10 is 262144 bytes (256 KiB) of input; the output buffer below is 1 MiB.
constexpr std::size_t inputSize = std::size_t(256) << 10;
constexpr std::size_t outputSize = std::size_t(1) << 20;

LibArchive::ArchiveError damaged()
{
    return LibArchive::ArchiveError::failed(L("gzip 해제 실패"));
}

std::uint32_t le32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

} // namespace

GzipStream::GzipStream(Descriptor file, std::filesystem::path path)
    : file_(std::move(file)), path_(std::move(path)), state_(std::make_unique<inflate_state>()),
      in_(inputSize), out_(outputSize)
{
    // next_in starts at the buffer with nothing available, so the first fill() has nothing to
    // move.
    isal_inflate_init(state_.get());
    state_->next_in = in_.data();
    state_->avail_in = 0;
}

GzipStream::~GzipStream() = default;

QString GzipStream::cutShort() const
{
    return L("gzip 데이터 잘림");
}

bool GzipStream::fill()
{
    if (inputEnded_)
        return false;
    const std::size_t left = state_->avail_in;
    // Unread bytes move to the front so the read appends after them: 10 bytes left at offset
    // 262134 move to 0, and up to 262134 new bytes follow them.
    if (left > 0 && state_->next_in != in_.data())
        std::memmove(in_.data(), state_->next_in, left);
    state_->next_in = in_.data();
    const std::size_t n = readInput(file_.get(), std::span(in_).subspan(left), path_);
    // A read of 0 bytes is the end of the file; inputEnded_ stops any further reads.
    if (n == 0) {
        inputEnded_ = true;
        return false;
    }
    // The total never exceeds the buffer's 262144 bytes, so it fits the decoder's 32-bit count.
    state_->avail_in = std::uint32_t(left + n);
    return true;
}

bool GzipStream::have(std::size_t n)
{
    while (state_->avail_in < n)
        if (!fill())
            return false;
    return true;
}

bool GzipStream::readHeader()
{
    isal_gzip_header header{};
    isal_gzip_header_init(&header); // no buffers: the name, comment and extra field are passed over
    for (;;) {
        const int result = isal_read_gzip_header(state_.get(), &header);
        // ISAL_END_INPUT means the header is not yet complete: more input is read and the parse is
        // tried again; any other result is damage.
        if (result == ISAL_DECOMP_OK)
            break;
        if (result != ISAL_END_INPUT)
            throw damaged();
        if (!fill())
            return false;
    }
    // The data is inflated raw, its CRC-32 kept on the way; the trailer is read here.
    state_->crc_flag = ISAL_GZIP_NO_HDR;
    // Header parsed, so the data phase starts on the next step.
    return true;
}

void GzipStream::takeBufferedBits()
{
    // The decoder reads ahead into a bit buffer: past the data's last byte (and the bits that pad
    // it) lie the trailer's first bytes.
    const std::uint64_t bits = state_->read_in >> (state_->read_in_length % 8);
    // No more than the trailer's 8 bytes are taken.
    for (int i = 0; i < state_->read_in_length / 8 && trailerHave_ < trailer_.size(); ++i)
        trailer_[trailerHave_++] = std::uint8_t(bits >> (8 * i));
    // Cleared because these bytes now belong to the trailer and must not be decoded again.
    state_->read_in = 0;
    state_->read_in_length = 0;
}

bool GzipStream::readTrailer()
{
    while (trailerHave_ < trailer_.size()) {
        // Waits for at least one byte, then copies as many as are at hand, up to what the trailer
        // still needs.
        if (!have(1))
            return false;
        const std::size_t n = std::min<std::size_t>(trailer_.size() - trailerHave_, state_->avail_in);
        std::memcpy(trailer_.data() + trailerHave_, state_->next_in, n);
        trailerHave_ += n;
        state_->next_in += n;
        state_->avail_in -= std::uint32_t(n);
    }
    // The CRC-32 of the member's plain bytes and their length modulo 2^32.
    if (le32(trailer_.data()) != state_->crc)
        throw LibArchive::ArchiveError::failed(L("gzip CRC 불일치"));
    // The stored length is the member's size modulo 2^32; total_out is the decoder's 32-bit count
    // since the last reset.
    if (le32(trailer_.data() + 4) != state_->total_out)
        throw LibArchive::ArchiveError::failed(L("gzip 크기 불일치"));
    // Cleared so the next member's trailer starts empty.
    trailerHave_ = 0;
    return true;
}

bool GzipStream::anotherMember()
{
    // Anything other than the two magic bytes, including too few bytes, ends the stream normally
    // without marking it truncated.
    if (!have(2) || state_->next_in[0] != 0x1F || state_->next_in[1] != 0x8B)
        return false;
    std::uint8_t *next = state_->next_in;
    const std::uint32_t left = state_->avail_in;
    // The reset clears the input pointers, so they are saved and restored; the bytes already read
    // then feed the new member's header.
    isal_inflate_reset(state_.get());
    state_->next_in = next;
    state_->avail_in = left;
    return true;
}

std::span<const std::uint8_t> GzipStream::next()
{
    while (!finished_) {
        switch (part_) {
        case Part::header:
        case Part::trailer:
            // A header or trailer that the file ends inside of marks the stream truncated.
            if (!(part_ == Part::header ? readHeader() : readTrailer())) {
                // The file ends inside a member.
                truncated_ = finished_ = true;
                break;
            }
            part_ = part_ == Part::header ? Part::data : Part::between;
            break;
        case Part::data: {
            // New input is read only once the decoder has used up all it had.
            if (state_->avail_in == 0 && !fill()) {
                // The file ends inside a member.
                truncated_ = finished_ = true;
                break;
            }
            state_->next_out = out_.data();
            state_->avail_out = std::uint32_t(out_.size());
            // A negative result is damage; running out of input or output is not.
            if (isal_inflate(state_.get()) < 0)
                throw damaged();
            // The final block may still have produced bytes on this call; they are returned first,
            // and the trailer is read on the next call.
            if (state_->block_state == ISAL_BLOCK_FINISH) {
                takeBufferedBits();
                part_ = Part::trailer;
            }
            const std::size_t produced = out_.size() - state_->avail_out;
            if (produced > 0)
                return {out_.data(), produced};
            // Nothing was produced, so the loop goes on to the next step.
            break;
        }
        case Part::between:
            if (anotherMember())
                part_ = Part::header;
            else
                finished_ = true;
            break;
        }
    }
    // An empty span comes back only once the stream has finished.
    return {};
}
