/*
 * Streams a file's bytes through up to three stages: TextDecoder turns the detected encoding into
 * UTF-8, LineEndingRewriter rewrites CR, LF and CRLF, and an optional CP949 encoder produces the
 * target bytes. Each stage keeps whatever a piece boundary split, such as an unfinished UTF-8
 * sequence, a lone UTF-16 byte or surrogate, or a trailing CR, so pieces may be cut at any byte.
 * Callers feed every piece in order and then call finish once, and any failure is thrown as a
 * FileError carrying a localized message.
 */
#include "Features/TextEncoding/TextTranscoder.h"

#include "Core/Files/FileError.h"
#include "Core/Localization.h"

#include <cstdint>

using DetectedEncoding = TextEncodingEngine::DetectedEncoding;
using LineEndingChoice = TextEncodingEngine::LineEndingChoice;

// Binary and unknown input set failed_ here, so every later feed returns false.
TextDecoder::TextDecoder(DetectedEncoding encoding, bool validate) : encoding_(encoding), validate_(validate)
{
    switch (encoding) {
    case DetectedEncoding::utf8:
        break;
    case DetectedEncoding::utf8bom:
        markLeft_ = 3;
        break;
    case DetectedEncoding::utf16:
        markLeft_ = 2;
        break;
    case DetectedEncoding::cp949:
        cp949_.emplace(Text::Cp949Converter::Direction::decode);
        break;
    case DetectedEncoding::binary:
    case DetectedEncoding::unknown:
        failed_ = true;
        break;
    }
}

bool TextDecoder::feed(std::string_view piece, std::string &out)
{
    if (failed_)
        return false;
    if (cp949_) {
        failed_ = !cp949_->feed(piece, out);
        return !failed_;
    }
    if (encoding_ == DetectedEncoding::utf16)
        return feedUtf16(piece, out);

    // UTF-8, after its byte-order mark (EF BB BF) when it has one.
    while (markLeft_ > 0 && !piece.empty()) {
        static constexpr char mark[] = "\xEF\xBB\xBF";
        if (piece.front() != mark[3 - markLeft_]) {
            failed_ = true;
            return false;
        }
        --markLeft_;
        piece.remove_prefix(1);
    }
    // The validator sees each raw byte once and in order, so it judges sequences that straddle
    // pieces by its own state.
    if (validate_) {
        utf8_.feed(piece);
        if (utf8_.failed()) {
            failed_ = true;
            return false;
        }
    }
    const std::size_t start = out.size();
    out += held_;
    out += piece;
    // The unfinished sequence at the end is cut from out and kept in held_, so out never ends
    // mid-character; two bytes of a three-byte character wait for the next piece.
    const std::size_t open = Text::openUtf8Tail(std::string_view(out).substr(start));
    held_.assign(out, out.size() - open, open);
    out.resize(out.size() - open);
    return true;
}

bool TextDecoder::feedUtf16(std::string_view piece, std::string &out)
{
    // The mark says the byte order: FF FE little-endian, FE FF big-endian.
    while (markLeft_ > 0 && !piece.empty()) {
        held_ += piece.front();
        piece.remove_prefix(1);
        if (--markLeft_ > 0)
            continue;
        const auto first = std::uint8_t(held_[0]), second = std::uint8_t(held_[1]);
        held_.clear();
        if ((first != 0xFF || second != 0xFE) && (first != 0xFE || second != 0xFF)) {
            failed_ = true;
            return false;
        }
        littleEndian_ = first == 0xFF;
    }
    auto take = [&](std::uint8_t a, std::uint8_t b) {
        // Bytes 3D D8 give the unit 0xD83D when little-endian and 0x3DD8 when big-endian.
        const auto unit = littleEndian_ ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
        if (highSurrogate_ != 0) {
            if (unit < 0xDC00 || unit > 0xDFFF)
                return false;
            // The high surrogate 0xD83D and the low surrogate 0xDE00 give 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            Text::appendUtf8(out, 0x10000 + ((char32_t(highSurrogate_) - 0xD800) << 10) +
                                      (char32_t(unit) - 0xDC00));
            highSurrogate_ = 0;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        } else {
            Text::appendUtf8(out, unit);
        }
        return true;
    };
    std::size_t i = 0;
    // A byte left over from the last piece pairs with this piece's first byte.
    if (!held_.empty() && !piece.empty()) {
        const auto a = std::uint8_t(held_[0]);
        held_.clear();
        if (!take(a, std::uint8_t(piece[0]))) {
            failed_ = true;
            return false;
        }
        i = 1;
    }
    for (; i + 1 < piece.size(); i += 2) {
        if (!take(std::uint8_t(piece[i]), std::uint8_t(piece[i + 1]))) {
            failed_ = true;
            return false;
        }
    }
    // An odd trailing byte waits in held_ for its partner.
    if (i < piece.size())
        held_ += piece[i];
    return true;
}

bool TextDecoder::finished() const
{
    // Anything still held means the input stopped mid-sequence, so a UTF-16 file with an odd byte
    // count fails here.
    if (failed_ || markLeft_ > 0 || !held_.empty() || highSurrogate_ != 0)
        return false;
    if (cp949_)
        return cp949_->finished();
    // For UTF-16, take() has already checked every unit, so only UTF-8 needs the validator's final
    // state.
    return !validate_ || encoding_ == DetectedEncoding::utf16 || utf8_.valid();
}

void LineEndingRewriter::lineEnd(std::string &out) const
{
    if (choice_ == LineEndingChoice::crlf)
        out += '\r';
    out += '\n';
}

void LineEndingRewriter::feed(std::string_view text, std::string &out)
{
    if (choice_ == LineEndingChoice::keep) {
        out += text;
        return;
    }
    std::size_t i = 0;
    // A CR that ended the last piece: one line end, together with an LF that may begin this one.
    if (pendingCr_ && !text.empty()) {
        pendingCr_ = false;
        lineEnd(out);
        if (text.front() == '\n')
            i = 1;
    }
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && text[run] != '\r' && text[run] != '\n')
            ++run;
        out.append(text, i, run - i);
        if (run == text.size())
            break;
        if (text[run] == '\r') {
            // A CR at the very end of a piece may be the first half of a CRLF, so it is only
            // decided once the next piece arrives.
            if (run + 1 == text.size()) {
                pendingCr_ = true;
                break;
            }
            // CRLF, a lone CR and a lone LF each become exactly one line end, so with lf the text
            // a, CR LF, b, CR, c, LF becomes a, LF, b, LF, c, LF.
            if (text[run + 1] == '\n')
                ++run;
        }
        lineEnd(out);
        i = run + 1;
    }
}

void LineEndingRewriter::finish(std::string &out)
{
    // A CR that ends the whole text still becomes a line end.
    if (pendingCr_)
        lineEnd(out);
    pendingCr_ = false;
}

TextTranscoder::TextTranscoder(DetectedEncoding from, LineEndingChoice lineEnding,
                               TextEncodingEngine::TargetEncoding to, bool validate)
    : decoder_(from, validate), rewriter_(lineEnding), rewrite_(lineEnding != LineEndingChoice::keep)
{
    if (to == TextEncodingEngine::TargetEncoding::cp949)
        encoder_.emplace(Text::Cp949Converter::Direction::encode);
}

void TextTranscoder::decode(std::string_view piece, std::string &out)
{
    if (!decoder_.feed(piece, out))
        throw FileError(L("인코딩 해석 실패"));
}

void TextTranscoder::encode(std::string_view text, std::string &out)
{
    if (!encoder_) {
        out += text;
        return;
    }
    if (!encoder_->feed(text, out))
        throw FileError(L("CP949로 표현할 수 없는 문자가 있습니다 (이모지 등)"));
}

void TextTranscoder::feed(std::string_view piece, std::string &out)
{
    // Each stage writes straight into `out` when it is the last one.
    if (!rewrite_ && !encoder_) {
        decode(piece, out);
        return;
    }
    // decoded_ and rewritten_ are scratch buffers reused for every piece.
    decoded_.clear();
    decode(piece, decoded_);
    if (!encoder_) {
        rewriter_.feed(decoded_, out);
        return;
    }
    std::string_view text = decoded_;
    if (rewrite_) {
        rewritten_.clear();
        rewriter_.feed(decoded_, rewritten_);
        text = rewritten_;
    }
    encode(text, out);
}

void TextTranscoder::finish(std::string &out)
{
    // The decoder is checked first; then the rewriter flushes any pending CR, and that text still
    // has to pass through the encoder before the encoder's own final check.
    if (!decoder_.finished())
        throw FileError(L("인코딩 해석 실패"));
    rewritten_.clear();
    rewriter_.finish(rewritten_);
    encode(rewritten_, out);
    if (encoder_ && !encoder_->finished())
        throw FileError(L("CP949로 표현할 수 없는 문자가 있습니다 (이모지 등)"));
}
