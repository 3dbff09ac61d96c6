// tar.xz is decoded on worker threads, block by block where xz wrote several: whatever their
// number, the archive lists and extracts as libarchive's own decoder reads it on one thread, also
// where a block is damaged.
#include "LibArchiveTesting.h"

#include "../SourceBatch.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace LibArchiveTesting;
using Error = LibArchive::ArchiveError;
namespace fs = std::filesystem;

namespace {

struct Read {
    std::vector<LibArchive::Item> listing;
    std::map<std::string, std::string> files;
    std::optional<Error> error;
    bool partial = false;
};

Read readWith(unsigned threads, const TestSupport::TempDir &dir, const fs::path &archive)
{
    const TestSupport::WorkerThreads cap(threads);
    Read read;
    const fs::path to = dir / ("x" + std::to_string(threads));
    fs::remove_all(to);
    fs::create_directory(to);
    try {
        read.listing = bridge().listEntries(archive, {});
    } catch (const Error &error) {
        read.error = error;
    }
    try {
        bridge().extract(archive, to, false, {}, {}, {});
        EXPECT_FALSE(read.error) << "listed with an error, extracted without";
    } catch (const Error &error) {
        EXPECT_TRUE(read.error) << "listed without an error, extracted with one";
        read.error = error;
    }
    read.files = SourceBatch::contents(to);
    read.partial = !TestSupport::noPartialFiles(to);
    return read;
}

// The blocks of an xz file as `xz --robot -lvv` lists them.
struct Block {
    std::uint64_t offset = 0; // in the file
    std::uint64_t plainOffset = 0;
    std::uint64_t plainSize = 0;
    std::uint64_t headerSize = 0;
    std::uint64_t compressedSize = 0;
};

std::vector<Block> blocksOf(const fs::path &archive)
{
    const auto listed = peer({"xz", "--robot", "-lvv", q(archive)});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<Block> blocks;
    for (const QString &line : QString::fromStdString(listed.out).split('\n')) {
        const QStringList f = line.split('\t');
        if (f.size() > 13 && f[0] == "block")
            blocks.push_back({f[4].toULongLong(), f[5].toULongLong(), f[7].toULongLong(), f[11].toULongLong(),
                              f[13].toULongLong()});
    }
    return blocks;
}

// Where each member's data lies in a plain ustar archive.
struct Member {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

std::vector<Member> membersOf(const std::string &tar)
{
    std::vector<Member> members;
    for (std::size_t at = 0; at + 512 <= tar.size() && tar[at] != '\0';) {
        std::string name = tar.substr(at + 345, 155).c_str(); // the prefix, then the name
        if (!name.empty())
            name += '/';
        name += tar.substr(at + 0, 100).c_str();
        const std::uint64_t size = std::stoull(tar.substr(at + 124, 12).c_str(), nullptr, 8);
        if (tar[at + 156] == '0' || tar[at + 156] == '\0')
            members.push_back({name, at + 512, size});
        at += 512 + (size + 511) / 512 * 512;
    }
    return members;
}

fs::path tarXz(const TestSupport::TempDir &dir, const std::string &name, const QString &xzOptions)
{
    const auto made = TestSupport::run(
        "sh", {"-c", QStringLiteral("xz %1 -c plain.tar > %2").arg(xzOptions, q(dir / name))}, dir.path());
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return dir / name;
}

} // namespace

class TarXzParallel : public testing::Test {
protected:
    void SetUp() override
    {
        source = SourceBatch::contents(SourceBatch::decodingTree(dir, "src"));
        const auto made = TestSupport::run("tar", {"--format=ustar", "-cf", "plain.tar", "src"}, dir.path());
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }

    TestSupport::TempDir dir;
    std::map<std::string, std::string> source;
};

TEST_F(TarXzParallel, EveryWorkerCountReadsWhatOneDecoderReads)
{
    const struct {
        const char *what;
        QString options;
        std::size_t blocks;
    } cases[] = {
        {"xz -T4, blocks of 2 MiB", "-T4 --block-size=2MiB", 6},
        {"xz -T1, one block", "-T1", 1},
        {"two streams, one after the other", "-T4 --block-size=2MiB", 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = tarXz(dir, "out.tar.xz", c.options);
        if (c.blocks == 12) { // the same stream twice: the second is read and checked too
            const std::string stream = TestSupport::readBytes(archive);
            TestSupport::writeBytes(archive, stream + stream);
        }
        EXPECT_EQ(blocksOf(archive).size(), c.blocks);
        const Read one = readWith(1, dir, archive);
        const Read eight = readWith(8, dir, archive);
        EXPECT_FALSE(one.error);
        EXPECT_FALSE(eight.error);
        EXPECT_EQ(eight.listing, one.listing);
        EXPECT_TRUE(eight.files == one.files);
        EXPECT_TRUE(SourceBatch::contents(dir / "x8/src") == source);
    }
}

TEST_F(TarXzParallel, ADamagedBlockFailsAndNothingAfterItIsWritten)
{
    const fs::path archive = tarXz(dir, "damaged.tar.xz", "-T4 --block-size=2MiB");
    const auto blocks = blocksOf(archive);
    ASSERT_EQ(blocks.size(), 6u);
    const Block &damaged = blocks[2];
    std::string bytes = TestSupport::readBytes(archive);
    const std::uint64_t at = damaged.offset + damaged.headerSize + damaged.compressedSize / 2;
    bytes[at] = char(bytes[at] ^ 0x55);
    TestSupport::writeBytes(archive, bytes);

    // libarchive's decoder and the threaded one may stop at different points inside the damaged
    // block; before it and after it they agree.
    for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        const Read read = readWith(threads, dir, archive);
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->kind(), Error::Kind::failed);
        EXPECT_FALSE(read.partial);
        // Every file of the blocks before is there, none that starts after the damaged block is,
        // and every file written is whole.
        std::size_t before = 0;
        std::size_t after = 0;
        for (const Member &member : membersOf(TestSupport::readBytes(dir / "plain.tar"))) {
            SCOPED_TRACE(member.name);
            const auto written = read.files.find(member.name);
            if (written != read.files.end()) {
                EXPECT_EQ(written->second, source.at(member.name.substr(4))); // below "src/"
            }
            if (member.offset + member.size <= damaged.plainOffset) {
                ++before;
                EXPECT_NE(written, read.files.end());
            } else if (member.offset >= damaged.plainOffset + damaged.plainSize) {
                ++after;
                EXPECT_EQ(written, read.files.end());
            }
        }
        EXPECT_GT(before, 0u);
        EXPECT_GT(after, 0u);
    }
}
