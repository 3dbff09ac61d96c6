// tar.gz is compressed in chunks on worker threads: whatever their number, every peer reads the
// archive as it reads the one a single thread writes through libarchive's own gzip filter.
#include "LibArchiveTesting.h"

#include "../SourceBatch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

using namespace LibArchiveTesting;
using Error = LibArchive::ArchiveError;
using Format = LibArchive::WriteFormat;
namespace fs = std::filesystem;

namespace {

struct Read {
    std::string gnuList;
    std::string bsdList;
    std::map<std::string, std::string> gnuFiles;
    std::map<std::string, std::string> bsdFiles;
    std::uintmax_t size = 0;
};

// The archive as the peers see it: gzip and 7-Zip test it, GNU tar and bsdtar list and extract it.
Read readByPeers(const TestSupport::TempDir &dir, const fs::path &archive)
{
    for (const QStringList &check :
         {QStringList{"gzip", "-t", q(archive)}, QStringList{"7zz", "t", q(archive)}}) {
        const auto r = peer(check);
        EXPECT_EQ(r.exitCode, 0) << check.join(' ').toStdString() << ": " << r.out << r.err;
    }
    Read read;
    const auto gnu = peer({"tar", "-tzf", q(archive)});
    const auto bsd = peer({"bsdtar", "-tf", q(archive)});
    EXPECT_EQ(gnu.exitCode, 0) << gnu.err;
    EXPECT_EQ(bsd.exitCode, 0) << bsd.err;
    read.gnuList = gnu.out;
    read.bsdList = bsd.out;
    for (const bool gnuTar : {true, false}) {
        const auto to = dir / (gnuTar ? "gnu" : "bsd");
        fs::remove_all(to);
        fs::create_directories(to);
        const auto r = gnuTar ? peer({"tar", "-xzf", q(archive), "-C", q(to)})
                              : peer({"bsdtar", "-xf", q(archive), "-C", q(to)});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        (gnuTar ? read.gnuFiles : read.bsdFiles) = SourceBatch::contents(to);
    }
    read.size = fs::file_size(archive);
    return read;
}

std::pair<QString, bool> failure(const fs::path &target, const std::vector<ZipWriter::Source> &sources,
                                 unsigned threads)
{
    return SourceBatch::failureOf(target, threads, [&] {
        bridge().createArchive(TestSupport::folderHolding(target).get(), target, sources, Format::tarGz);
    });
}

} // namespace

TEST(TarGzParallel, EveryPeerReadsTheArchiveOfEightWorkersAsThatOfOne)
{
    TestSupport::TempDir dir;
    auto sources = SourceBatch::mixed(dir, 120, false);
    // Text over several chunks, so each chunk's DEFLATE leans on the one before it.
    std::mt19937 gen(9);
    std::string text;
    while (text.size() < (std::size_t(5) << 20))
        text += "줄 " + std::to_string(gen() % 5000) + " 압축 quillfern 누리함\n";
    sources.push_back({"text.txt", dir.file("src/text.txt", text), false});

    std::map<unsigned, Read> reads;
    for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        const TestSupport::WorkerThreads cap(threads);
        const auto archive = dir / ("out-" + std::to_string(threads) + ".tar.gz");
        bridge().createArchive(TestSupport::folderHolding(archive).get(), archive, sources, Format::tarGz);
        reads[threads] = readByPeers(dir, archive);
    }
    const Read &one = reads[1];
    const Read &eight = reads[8];
    EXPECT_EQ(eight.gnuList, one.gnuList);
    EXPECT_EQ(eight.bsdList, one.bsdList);
    EXPECT_TRUE(eight.gnuFiles == one.gnuFiles);
    EXPECT_TRUE(eight.bsdFiles == one.bsdFiles);
    EXPECT_TRUE(one.gnuFiles == one.bsdFiles);
    EXPECT_EQ(one.gnuFiles.at("text.txt").rfind(std::to_string(text.size()) + " bytes", 0), 0u);
    EXPECT_EQ(one.gnuFiles.at("large.bin").rfind("26214400 bytes", 0), 0u);
    // Within 1 % of the size one compressor gives.
    EXPECT_LT(double(eight.size), double(one.size) * 1.01);
    EXPECT_GT(double(eight.size), double(one.size) * 0.99);
}

// The first unreadable source ends the call with its name, and a disk that fills up in the middle
// with the write failure, whatever the workers; neither leaves a file.
TEST(TarGzParallel, FailuresAreTheSameWhateverTheWorkers)
{
    TestSupport::TempDir dir;
    SourceBatch::expectUnreadableFailure(
        dir, SourceBatch::mixed(dir, 120, false), dir / "failed.tar.gz",
        [](const QString &detail) { return Error::failed(detail).description(); }, failure);
    SourceBatch::expectFullDiskFailure(
        dir, "new.tar.gz",
        [](const fs::path &target) {
            return Error::failed(FileError::writeFailed(target, ENOSPC).detail()).description();
        },
        failure);
}
