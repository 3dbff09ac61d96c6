// LZMA2 is decoded on worker threads, a run between two dictionary resets each: whatever their
// number, a 7z archive extracts as one decoder extracts it, also where a run is damaged.
#include "Archive/ArchiveInput.h"
#include "Archive/SevenZip/Lzma2Runs.h"
#include "Archive/SevenZip/Lzma2Workers.h"
#include "Archive/SevenZip/SevenZipHeader.h"
#include "Archive/SevenZip/SevenZipReader.h"

#include "../SourceBatch.h"
#include "SevenZipFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace SevenZip;

namespace {

// Non-ASCII, so the password's encoding is exercised as well.
const QString password = QStringLiteral("병렬 암호");

struct Extracted {
    std::map<std::string, std::string> files;
    QString error; // empty: none
    bool partial = false;
};

// Extracts into a fresh folder x<threads> with the worker count capped at threads. Only a
// DescribedError is caught, and its description is recorded, so a clean run leaves error empty.
// Whatever got written is collected even after a failure.
Extracted extractWith(unsigned threads, const TestSupport::TempDir &dir, const fs::path &archive,
                      const QString &pw = {})
{
    // The cap lasts until return, so it covers the whole extraction.
    const TestSupport::WorkerThreads cap(threads);
    const fs::path to = dir / ("x" + std::to_string(threads));
    // Clears files from an earlier call with the same count, so they cannot mix with this one's.
    fs::remove_all(to);
    fs::create_directory(to);
    Extracted extracted;
    try {
        SevenZipReader::extract(archive, to, false, std::nullopt, std::nullopt, pw);
    } catch (const DescribedError &error) {
        extracted.error = error.description();
    }
    extracted.files = SourceBatch::contents(to);
    extracted.partial = !TestSupport::noPartialFiles(to);
    return extracted;
}

// Runs 7zz a in dir on src, with output and progress silenced. It reports a failure but still
// returns the path.
fs::path sevenZip(const TestSupport::TempDir &dir, const std::string &name, const QStringList &switches)
{
    fs::path archive = dir / name;
    const auto made = TestSupport::run(QStringLiteral("7zz"),
                                       QStringList{"a", "-bso0", "-bsp0"} + switches +
                                           QStringList{TestSupport::q(archive), "src"},
                                       dir.path());
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    return archive;
}

// The archive's one folder: its header, and where its packed LZMA2 stream lies.
struct PackedFolder {
    ArchiveHeader header;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::vector<Lzma2Run> runs;
};

// Reads the header with no password and expects one folder. It then scans that folder's packed
// stream for runs, with the folder's first unpack size as the wanted size and lzma2RunMinimum as
// the minimum.
PackedFolder folderOf(const fs::path &archive)
{
    const ArchiveInput input = ArchiveInput::open(archive);
    KeyCache keys;
    PackedFolder folder;
    folder.header = readHeader(input, {}, keys);
    EXPECT_EQ(folder.header.streams.folders.size(), 1u);
    folder.offset = folder.header.packOffsets.at(0);
    folder.size = folder.header.streams.packSizes.at(0);
    // The view starts at the pack stream, so run offsets count from the folder's start. The damage
    // test adds folder.offset for this reason.
    const auto stream = rangeSource(input, folder.offset, folder.size)->random();
    Lzma2Runs runs(*stream, folder.header.streams.folders.at(0).unpackSizes.at(0), lzma2RunMinimum);
    while (const auto run = runs.next())
        folder.runs.push_back(*run);
    EXPECT_EQ(runs.end(), Lzma2Runs::End::enough); // the folder's size is reached
    return folder;
}

} // namespace

TEST(SevenZipLzma2Parallel, EveryWorkerCountExtractsWhatOneDecoderDoes)
{
    TestSupport::TempDir dir;
    const auto source = SourceBatch::contents(SourceBatch::decodingTree(dir, "src"));
    const QString withPassword = QStringLiteral("-p") + password;
    const struct {
        const char *what;
        QStringList switches;
        QString password;
        // The encrypted case hides the header, which folderOf reads without a password.
        std::size_t runs; // 0: encrypted, not counted here
    } cases[] = {
        // 7-Zip's threaded encoder resets the dictionary every four dictionary sizes.
        {"-mmt4", {"-mmt4", "-md=1m"}, {}, 3},
        {"-mmt1", {"-mmt1", "-md=1m"}, {}, 1},
        {"-mmt4, encrypted, names hidden", {"-mmt4", "-md=1m", withPassword, "-mhe=on"}, password, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = sevenZip(dir, "out.7z", c.switches);
        if (c.runs > 0) {
            EXPECT_EQ(folderOf(archive).runs.size(), c.runs);
        }
        for (const unsigned threads : {1u, 8u}) {
            SCOPED_TRACE(threads);
            const Extracted extracted = extractWith(threads, dir, archive, c.password);
            EXPECT_EQ(extracted.error, QString());
            EXPECT_TRUE(SourceBatch::contents(dir / ("x" + std::to_string(threads)) / "src") == source);
        }
        // 7zz a would add to an existing archive, so each case starts from none.
        fs::remove(archive);
    }
}

TEST(SevenZipLzma2Parallel, ADamagedRunFailsItsFilesAndNothingAfterIsWritten)
{
    TestSupport::TempDir dir;
    const auto source = SourceBatch::contents(SourceBatch::decodingTree(dir, "src"));
    const fs::path archive = sevenZip(dir, "damaged.7z", {"-mmt4", "-md=1m"});
    const PackedFolder folder = folderOf(archive);
    ASSERT_EQ(folder.runs.size(), 3u);

    // A byte in the middle of the second run's first LZMA chunk's data; where that chunk's bytes
    // lie once decoded.
    std::string bytes = TestSupport::readBytes(archive);
    // Widens the byte as unsigned, so the shifts below neither sign-extend nor overflow.
    const auto byte = [&](std::uint64_t at) { return std::uint64_t(std::uint8_t(bytes[at])); };
    std::uint64_t at = folder.offset + folder.runs[1].offset;
    // The second run's data begins in the folder's output where the first run's unpacked size
    // ends.
    std::uint64_t damagedFrom = folder.runs[0].unpackedSize;
    // Controls below 0x80 are taken to be stored chunks: 3 header bytes and then size bytes of
    // data, which shift both the file position and the unpacked position.
    while (byte(at) < 0x80) { // stored chunks: control, size, data
        const std::uint64_t size = (byte(at + 1) << 8 | byte(at + 2)) + 1;
        at += 3 + size;
        damagedFrom += size;
    }
    // Unpacked size: the low 5 control bits and two bytes, plus one. For example, 0xE0 0x0B 0xB7
    // gives 3000.
    const std::uint64_t damagedTo =
        damagedFrom + ((byte(at) & 0x1F) << 16 | byte(at + 1) << 8 | byte(at + 2)) + 1;
    const std::uint64_t packed = (byte(at + 3) << 8 | byte(at + 4)) + 1;
    // Data is taken to begin 6 bytes in, after the control, four size bytes and a properties byte;
    // the middle data byte is flipped.
    bytes[at + 6 + packed / 2] = char(bytes[at + 6 + packed / 2] ^ 0x55);
    TestSupport::writeBytes(archive, bytes);

    const Extracted one = extractWith(1, dir, archive);
    const Extracted eight = extractWith(8, dir, archive);
    EXPECT_NE(one.error, QString());
    // With eight workers the error text must match one decoder's exactly.
    EXPECT_EQ(eight.error, one.error);
    EXPECT_TRUE(eight.files == one.files);
    EXPECT_FALSE(one.partial);
    EXPECT_FALSE(eight.partial);

    // The files decoded before the damaged chunk are all there, none that starts after it is, and
    // every one written is whole.
    std::uint64_t offset = 0;
    std::size_t before = 0;
    std::size_t after = 0;
    // stream counts only entries with data and indexes flatSizes; offset adds up their sizes as
    // their place in the folder's output. A file that ends by damagedFrom must be written, and one
    // that starts at or after damagedTo must not be. One that straddles the chunk is only checked
    // whole if it was written.
    for (std::size_t i = 0, stream = 0; i < folder.header.entries.size(); ++i) {
        const FileRecord &record = folder.header.entries[i];
        if (!record.hasStream)
            continue;
        const std::uint64_t size = folder.header.flatSizes[stream++];
        SCOPED_TRACE(record.name);
        const auto written = eight.files.find(record.name);
        if (written != eight.files.end()) {
            EXPECT_EQ(written->second, source.at(record.name.substr(4))); // below "src/"
        }
        if (offset + size <= damagedFrom) {
            ++before;
            EXPECT_NE(written, eight.files.end());
        } else if (offset >= damagedTo) {
            ++after;
            EXPECT_EQ(written, eight.files.end());
        }
        offset += size;
    }
    // Files on both sides make the checks above mean something.
    EXPECT_GT(before, 0u);
    EXPECT_GT(after, 0u);
}
