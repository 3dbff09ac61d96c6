// Compressed streams read to their end and checked there; bytes that no format knows refused.
#include "LibArchiveTesting.h"

#include <gtest/gtest.h>

using namespace LibArchiveTesting;
using Error = LibArchive::ArchiveError;
using Kind = Error::Kind;
namespace fs = std::filesystem;

// Each damaged fixture is run twice, once listed and once extracted, and both runs must fail with
// Kind::failed. The gzip cases also pin the exact detail that the bridge's own gzip checks
// produce, while the xz, bz2 and zst cases only need some detail text.
TEST(LibArchiveStream, DamageThatOnlyTheStreamsOwnChecksSeeFailsListingAndExtraction)
{
    // Pairs a fixture name with the detail text its failure must carry.
    const struct {
        const char *archive;
        const char *detail; // empty: libarchive's own text
    } cases[] = {
        {"flipped.tar.gz", "gzip CRC 불일치"},
        {"crc.tar.gz", "gzip CRC 불일치"},
        {"length.tar.gz", "gzip 크기 불일치"},
        {"cut.tar.gz", "gzip 데이터 잘림"},
        {"flipped.tar.xz", ""},
        {"flipped.tar.bz2", ""},
        {"flipped.tar.zst", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive);
        for (const bool extracting : {false, true}) {
            // A fresh output folder for each run, so one pass leaves nothing behind for the next
            // to see.
            TestSupport::TempDir out;
            // errorOf runs the lambda and yields the ArchiveError it throws, so the listing branch
            // and the extraction branch are checked the same way.
            const Error error = errorOf([&] {
                if (extracting)
                    bridge().extract(fixtures() / c.archive, out.path(), false, {}, {}, {});
                else
                    bridge().listEntries(fixtures() / c.archive, {});
            });
            EXPECT_EQ(error.kind(), Kind::failed);
            // The first character decides: a non-empty expectation is compared exactly, and an
            // empty one only needs the error to carry some text.
            if (*c.detail != '\0') {
                EXPECT_EQ(error.detail(), QString::fromUtf8(c.detail));
            } else {
                EXPECT_FALSE(error.detail().isEmpty());
            }
        }
    }
}

TEST(LibArchiveStream, SoundStreamsReadToTheirEnd)
{
    // The expected file is the 200000 bytes that follow noise.tar's first 512-byte header block,
    // and both fixtures must extract exactly these bytes.
    const std::string noise = TestSupport::readBytes(fixtures() / "noise.tar").substr(512, 200000);
    // A tar split across two gzip members, and the same tar whole.
    for (const char *archive : {"members.tar.gz", "noise.tar"}) {
        SCOPED_TRACE(archive);
        TestSupport::TempDir out;
        // 1 is the one file written, whether the tar arrives split into two gzip members or
        // uncompressed.
        EXPECT_EQ(bridge().extract(fixtures() / archive, out.path(), false, {}, {}, {}), 1);
        EXPECT_EQ(filesBelow(out.path()), (std::map<std::string, std::string>{{"noise.bin", noise}}));
    }
}

TEST(LibArchiveStream, OnlyARecognisedCompressionMakesABareStream)
{
    // A bare compressed file is its one entry, named after the archive.
    for (const char *archive : {"memo.txt.gz", "memo.txt.xz", "memo.txt.bz2", "memo.txt.zst"}) {
        SCOPED_TRACE(archive);
        // The listing must give one Item named after the archive without its compression suffix,
        // with false and 0 in its other two fields.
        EXPECT_EQ(bridge().listEntries(fixtures() / archive, {}),
                  (std::vector<LibArchive::Item>{{"memo.txt", false, 0}}));
        TestSupport::TempDir out;
        // The fifth argument is the path that the single entry is written to, and the bytes are
        // read back from that same path.
        EXPECT_EQ(bridge().extract(fixtures() / archive, out.path(), false, {}, out / "memo.txt", {}), 1);
        EXPECT_EQ(TestSupport::readBytes(out / "memo.txt"), "Memo about the move, with dates.\n");
    }
    // Anything else that no format knows is refused, whatever its name says; so is a compressed
    // stream whose name promises a tar that is not there.
    for (const char *archive :
         {"fake.tar", "fake.iso", "fake.rar", "fake.cab", "fake.cpio", "fake.gz", "fake.xz", "fake.zst",
          "first-damaged.tar", "first-damaged.tar.gz", "fake-inside.tar.gz"}) {
        SCOPED_TRACE(archive);
        // Listing and extraction must both give exactly this error, and extraction must leave the
        // output folder empty. A .gz, .xz or .zst name does not make bytes into such a stream.
        EXPECT_EQ(errorOf([&] { bridge().listEntries(fixtures() / archive, {}); }),
                  Error::failed(QStringLiteral("Unrecognized archive format")));
        TestSupport::TempDir out;
        EXPECT_EQ(errorOf([&] { bridge().extract(fixtures() / archive, out.path(), false, {}, {}, {}); }),
                  Error::failed(QStringLiteral("Unrecognized archive format")));
        EXPECT_TRUE(entriesBelow(out.path()).empty());
    }
}

TEST(LibArchiveStream, ABareStreamThatHoldsNoEntryExtractsAsItsOneFileWhateverItStartsWith)
{
    TestSupport::TempDir dir;
    // Each index is multiplied by a fixed constant and shifted right by 13, so the content is
    // deterministic and is not runs of zeros.
    std::string noise(100000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    // A disk image starts with 32 KiB of zeros, which a tar reader takes for an empty archive.
    const std::pair<const char *, std::string> contents[] = {
        {"image.iso", std::string(32768, '\0') + noise},
        {"block.bin", std::string(512, '\0') + noise},
        {"zeros.bin", std::string(4096, '\0')},
    };
    const std::pair<const char *, const char *> compressors[] = {
        {"gz", "gzip"}, {"xz", "xz"}, {"bz2", "bzip2"}, {"zst", "zstd -q"}, {"lz4", "lz4 -q"}};
    for (const auto &[name, content] : contents) {
        const fs::path plain = dir.file(name, content);
        for (const auto &[extension, compressor] : compressors) {
            SCOPED_TRACE(std::string(name) + "." + extension);
            // The extension goes after the whole name, so image.iso becomes image.iso.gz, and the
            // listing must give image.iso again.
            const fs::path archive = plain.native() + "." + extension;
            // The shell does the redirection, and -c makes each compressor write to stdout and
            // keep the plain file for the next compressor.
            const auto made = TestSupport::run(
                "sh", {"-c", QStringLiteral("%1 -c < %2 > %3").arg(compressor, q(plain), q(archive))});
            ASSERT_EQ(made.exitCode, 0) << made.err;
            EXPECT_EQ(bridge().listEntries(archive, {}), (std::vector<LibArchive::Item>{{name, false, 0}}));
            const fs::path out = dir.folder("out");
            EXPECT_EQ(bridge().extract(archive, out, false, {}, out / name, {}), 1);
            EXPECT_EQ(TestSupport::readBytes(out / name), content);
            // The output folder and the archive both go before the next compressor, so
            // dir.folder("out") starts empty each time.
            fs::remove_all(out);
            fs::remove(archive);
        }
    }
    // A name that promises a tar still gets one: zeros make an empty tar, nothing to extract.
    const auto made = TestSupport::run("sh", {"-c", "gzip -c < zeros.bin > zeros.tar.gz"}, dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The .tar in the name makes the reader treat the decompressed zeros as a tar, and here that
    // tar is empty.
    EXPECT_TRUE(bridge().listEntries(dir / "zeros.tar.gz", {}).empty());
}

TEST(LibArchiveStream, AnEmptyCompressedFileIsOneEmptyFileUnlessItsStreamIsDamaged)
{
    TestSupport::TempDir dir;
    const struct {
        const char *extension;
        const char *compressor;
    } formats[] = {{"gz", "gzip -n"}, {"xz", "xz"}, {"bz2", "bzip2"}, {"zst", "zstd -q"}, {"lz4", "lz4 -q"}};
    for (const auto &f : formats) {
        const fs::path archive = dir / (std::string("e.") + f.extension);
        const auto made = TestSupport::run(
            "sh", {"-c", QStringLiteral("%1 -c < /dev/null > %2").arg(f.compressor, q(archive))});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const std::string sound = TestSupport::readBytes(archive);
        std::string flipped = sound; // a byte of the check or the stream's end
        // Flips bit 0x10 of the third byte from the end. For gzip -n of empty input, which is 20
        // bytes, that is byte 17, inside the four-byte length field that ends the stream.
        flipped[flipped.size() - 3] = char(flipped[flipped.size() - 3] ^ 0x10);
        const struct {
            const char *what;
            std::string bytes;
            bool sound;
        } cases[] = {
            {"sound", sound, true},
            {"a byte of its end flipped", flipped, false},
            {"cut short", sound.substr(0, sound.size() - 2), false},
        };
        for (const auto &c : cases) {
            TestSupport::writeBytes(archive, c.bytes);
            for (const unsigned threads : {1u, 8u}) {
                SCOPED_TRACE(std::string(f.extension) + ", " + c.what + ", " + std::to_string(threads));
                // cap sets the worker count for as long as it lives, so 1 and 8 workers must agree
                // on every case.
                const TestSupport::WorkerThreads cap(threads);
                const fs::path out = dir.folder("out");
                if (c.sound) {
                    EXPECT_EQ(bridge().listEntries(archive, {}),
                              (std::vector<LibArchive::Item>{{"e", false, 0}}));
                    EXPECT_EQ(bridge().extract(archive, out, false, {}, out / "e", {}), 1);
                    EXPECT_EQ(filesBelow(out), (std::map<std::string, std::string>{{"e", ""}}));
                } else {
                    EXPECT_EQ(errorOf([&] { bridge().listEntries(archive, {}); }).kind(), Kind::failed);
                    EXPECT_EQ(
                        errorOf([&] { bridge().extract(archive, out, false, {}, out / "e", {}); }).kind(),
                        Kind::failed);
                    // A failed extraction must leave no partial file behind.
                    EXPECT_TRUE(entriesBelow(out).empty());
                }
                fs::remove_all(out);
            }
        }
    }
}
