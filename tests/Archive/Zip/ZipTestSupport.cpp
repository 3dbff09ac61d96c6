/*
 * Helpers for the ZIP tests. Little-endian byte writers feed buildZip and endRecord, which
 * assemble archives field by field from RawEntry values so a test can plant wrong sizes, CRCs,
 * offsets or counts. rawDeflate makes compressed payloads for such entries. tree flattens an
 * extracted folder into a name-to-content map for comparison. createArchive and expectZipError
 * wrap the backend writer and the error check.
 */
#include "ZipTestSupport.h"

#include "Archive/ArchiveFiles.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/Changes.h"
#include "Core/Text.h"
#include "support/ExpectError.h"
#include "support/TestSupport.h"

#include <libdeflate.h>

#include <fstream>
#include <iterator>

namespace ZipTest {

// Writes the fixed 22-byte end record: signature, both disk numbers as 0, the count twice (this
// disk and total), the directory size and offset, then the comment length; no comment bytes
// follow, so a nonzero length is left for the caller to supply.
Bytes endRecord(std::uint16_t count, std::uint32_t cdSize, std::uint32_t cdOffset,
                std::uint16_t commentLength)
{
    Bytes out;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, cdSize);
    put32(out, cdOffset);
    put16(out, commentLength);
    return out;
}

// Local headers go first in entry order, then the central directory, then the end record, whose
// directory offset is the whole local size. For example, one stored entry "a" with data "xy" gives
// a 30+1+2 = 33-byte local part, so the directory starts at 33.
Bytes buildZip(const std::vector<RawEntry> &entries, std::optional<std::uint16_t> declaredCount)
{
    Bytes local;
    Bytes central;
    for (const auto &e : entries) {
        const std::uint32_t crc = e.crc.value_or(::crc32(e.data));
        const std::uint32_t csize = e.compressedSize.value_or(std::uint32_t(e.data.size()));
        const std::uint32_t usize = e.uncompressedSize.value_or(std::uint32_t(e.data.size()));
        // By default the offset is where this local header starts, i.e. the bytes already written;
        // setting localOffset points the directory elsewhere without moving the header.
        const std::uint32_t offset = e.localOffset.value_or(std::uint32_t(local.size()));
        // These are the fields shared by local and central headers, from version needed (fixed at
        // 20) through the extra length; the date is a fixed constant, and put16 keeps only the low
        // 16 bits of the lengths.
        auto common = [&](Bytes &out, const Bytes &extra) {
            put16(out, 20);
            put16(out, e.flags);
            put16(out, e.method);
            put16(out, e.time);
            put16(out, 0x5821);
            put32(out, crc);
            put32(out, csize);
            put32(out, usize);
            put16(out, std::uint32_t(e.name.size()));
            put16(out, std::uint32_t(extra.size()));
        };
        put32(local, 0x04034B50);
        common(local, e.centralExtra);
        local.insert(local.end(), e.name.begin(), e.name.end());
        // The local header carries centralExtra as its own extra field, so both headers of an
        // entry hold the same extra bytes.
        local.insert(local.end(), e.centralExtra.begin(), e.centralExtra.end());
        local.insert(local.end(), e.data.begin(), e.data.end());

        put32(central, 0x02014B50);
        put16(central, e.versionMadeBy);
        common(central, e.centralExtra);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.externalAttributes);
        put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
        central.insert(central.end(), e.centralExtra.begin(), e.centralExtra.end());
    }
    Bytes out = local;
    out.insert(out.end(), central.begin(), central.end());
    const Bytes end = endRecord(declaredCount.value_or(std::uint16_t(entries.size())),
                                std::uint32_t(central.size()), std::uint32_t(local.size()));
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

// Produces a raw DEFLATE stream at level 6; libdeflate returns 0 when the output would not fit in
// the plain size plus 1024 bytes, which leaves the result empty.
Bytes rawDeflate(const Bytes &plain)
{
    libdeflate_compressor *c = libdeflate_alloc_compressor(6);
    Bytes out(plain.size() + 1024);
    out.resize(libdeflate_deflate_compress(c, plain.data(), plain.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

std::filesystem::path fixture(const std::string &name)
{
    return std::filesystem::path(ZIP_FIXTURES) / name;
}

Bytes readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::map<std::string, std::string> tree(const std::filesystem::path &root)
{
    std::map<std::string, std::string> out;
    for (const auto &item : std::filesystem::recursive_directory_iterator(root)) {
        if (!item.is_regular_file())
            continue;
        std::string rel = std::filesystem::relative(item.path(), root).native();
        // A name that is not UTF-8 is tried as CP949; failing that, each byte is taken as Latin-1
        // and re-encoded as UTF-8. For example, byte 0xE9 becomes 0xC3 0xA9, while ASCII bytes
        // stay as they are.
        if (!Text::isValidUtf8(rel)) {
            if (auto korean = Text::decodeCp949(rel)) {
                rel = *korean;
            } else {
                std::string latin1;
                for (unsigned char c : rel)
                    latin1 += c < 0x80 ? std::string(1, char(c))
                                       : std::string{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
                rel = latin1;
            }
        }
        const Bytes content = readFile(item.path());
        // Keys are composed to NFC, so decomposed and composed spellings of one name land on the
        // same key.
        out[Text::toNfc(rel)] = text(content);
    }
    return out;
}

void createArchive(const ArchiveBackend &backend, const std::filesystem::path &at,
                   const std::vector<ZipWriter::Source> &sources,
                   const ArchiveBackend::CreateOptions &options)
{
    Changes changes;
    AtomicFile out(changes, TestSupport::folderHolding(at), at);
    // If create throws, commit is never reached; after commit, finishOrThrow raises any failure
    // recorded in changes.
    backend.create(out, sources, options);
    out.commit();
    changes.finishOrThrow();
}

void expectZipError(const std::function<void()> &call, ZipError::Kind kind, const QString &detail)
{
    // An empty detail becomes nullopt, so only the kind is checked.
    TestSupport::expectError<ZipError>(call, kind, detail.isEmpty() ? std::nullopt : std::optional(detail));
}

} // namespace ZipTest
