/*
 * Checks how a LibArchive loaded from a given library path reports what it can do, with
 * isAvailable for reading and canWrite for creating, and that every call needing a missing ability
 * throws unavailable. The tests build libraries from a missing path and from the STANDIN_* paths.
 * Where creation is refused, each test also checks that no file is left at the target path.
 * oneFile gives each creation attempt a real source file.
 */
#include "LibArchiveTesting.h"

#include "Core/Files/FreeName.h"

#include <gtest/gtest.h>

using namespace LibArchiveTesting;
using Kind = LibArchive::ArchiveError::Kind;
using Format = LibArchive::WriteFormat;
namespace fs = std::filesystem;

namespace {

std::vector<ZipWriter::Source> oneFile(const TestSupport::TempDir &dir)
{
    // The source file is written under dir's src folder each time it is called, and is handed over
    // as a single entry named a.txt.
    return {{"a.txt", dir.file("src/a.txt", "contents\n"), false}};
}

} // namespace

TEST(LibArchiveLoading, TheSystemLibraryReadsAndWrites)
{
    EXPECT_TRUE(LibArchive::shared().isAvailable());
    EXPECT_TRUE(LibArchive::shared().canWrite());
}

TEST(LibArchiveLoading, WithoutTheLibraryEveryOperationIsUnavailable)
{
    // The path names no library, so neither ability is reported.
    const LibArchive missing("libarchive-that-does-not-exist.so.0");
    EXPECT_FALSE(missing.isAvailable());
    EXPECT_FALSE(missing.canWrite());
    TestSupport::TempDir dir;
    const auto tar = fixtures() / "pax.tar";
    // Listing, extracting and creating all fail with the unavailable kind, not with a general
    // failure.
    EXPECT_EQ(errorOf([&] { missing.listEntries(tar, {}); }).kind(), Kind::unavailable);
    EXPECT_EQ(errorOf([&] { missing.extract(tar, dir.path(), false, {}, {}, {}); }).kind(),
              Kind::unavailable);
    EXPECT_EQ(errorOf([&] {
                  missing.createArchive(TestSupport::folderHolding(dir / "x.tar").get(), dir / "x.tar",
                                        oneFile(dir), Format::tar);
              }).kind(),
              Kind::unavailable);
    // A failed creation leaves no file at the target path.
    EXPECT_FALSE(pathIsTaken(dir / "x.tar"));
    EXPECT_EQ(LibArchive::ArchiveError::unavailable().description(),
              QStringLiteral("이 시스템에서 압축 라이브러리를 사용할 수 없습니다."));
}

TEST(LibArchiveLoading, AReadingOnlyLibraryListsAndExtractsButDoesNotCreate)
{
    const LibArchive readOnly(STANDIN_READONLY_PATH);
    ASSERT_TRUE(readOnly.isAvailable());
    EXPECT_FALSE(readOnly.canWrite());
    TestSupport::TempDir dir;
    // Reading works in full: the listing has 6 entries and extraction writes 4 files, the folders
    // not counted.
    EXPECT_EQ(readOnly.listEntries(fixtures() / "pax.tar", {}).size(), 6u);
    EXPECT_EQ(readOnly.extract(fixtures() / "pax.tar", dir.path(), false, {}, {}, {}), 4);
    EXPECT_EQ(TestSupport::readBytes(dir / "readme.txt"), "Read me first, please.\n");
    EXPECT_EQ(errorOf([&] {
                  readOnly.createArchive(TestSupport::folderHolding(dir / "x.tar").get(), dir / "x.tar",
                                         oneFile(dir), Format::tar);
              }).kind(),
              Kind::unavailable);
    EXPECT_FALSE(pathIsTaken(dir / "x.tar"));
}

TEST(LibArchiveLoading, CreationNeedsTheReadingEntryPointsToo)
{
    const LibArchive noNextHeader(STANDIN_NONEXT_PATH);
    // canWrite can be true while isAvailable is false.
    EXPECT_FALSE(noNextHeader.isAvailable());
    EXPECT_TRUE(noNextHeader.canWrite());
    TestSupport::TempDir dir;
    EXPECT_EQ(errorOf([&] { noNextHeader.listEntries(fixtures() / "pax.tar", {}); }).kind(),
              Kind::unavailable);
    // Creation still fails with unavailable, so writing also needs the reading entry points this
    // library lacks.
    EXPECT_EQ(errorOf([&] {
                  noNextHeader.createArchive(TestSupport::folderHolding(dir / "x.tar").get(), dir / "x.tar",
                                             oneFile(dir), Format::tar);
              }).kind(),
              Kind::unavailable);
}

TEST(LibArchiveLoading, WithoutTheFilterCallOnlyUncompressedFormatsAreWritten)
{
    const LibArchive noFilter(STANDIN_NOFILTER_PATH);
    ASSERT_TRUE(noFilter.isAvailable());
    ASSERT_TRUE(noFilter.canWrite());
    TestSupport::TempDir dir;
    // Plain tar and 7z are still written when the library has no filter call.
    noFilter.createArchive(TestSupport::folderHolding(dir / "x.tar").get(), dir / "x.tar", oneFile(dir),
                           Format::tar);
    noFilter.createArchive(TestSupport::folderHolding(dir / "x.7z").get(), dir / "x.7z", oneFile(dir),
                           Format::sevenZip);
    // The archives are checked by listing them with bsdtar, outside the bridge.
    EXPECT_EQ(peer({"bsdtar", "-tf", q(dir / "x.tar")}).out, "a.txt\n");
    EXPECT_EQ(peer({"bsdtar", "-tf", q(dir / "x.7z")}).out, "a.txt\n");
    for (const auto format : {Format::tarGz, Format::tarBz2, Format::tarXz}) {
        // Each compressed tar format needs the filter call, so each fails with unavailable.
        EXPECT_EQ(errorOf([&] {
                      noFilter.createArchive(TestSupport::folderHolding(dir / "x.tgz").get(), dir / "x.tgz",
                                             oneFile(dir), format);
                  }).kind(),
                  Kind::unavailable);
        // Each failed attempt leaves no file behind, so the next format's attempt at the same path
        // starts from nothing.
        EXPECT_FALSE(pathIsTaken(dir / "x.tgz"));
    }
}
