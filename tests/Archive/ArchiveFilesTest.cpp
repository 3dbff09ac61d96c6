/*
 * Checks the archive helpers: the zip CRC-32, the rule that marks macOS metadata entries as junk,
 * and two file readers. The readers are checked on directories, missing files, symbolic links,
 * FIFOs and empty files.
 */
#include "Archive/ArchiveFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {
std::vector<std::uint8_t> bytesOf(std::string_view s)
{
    return {s.begin(), s.end()};
}

} // namespace

TEST(ArchiveFiles, Crc32MatchesTheZipParameterSet)
{
    EXPECT_EQ(crc32({}), 0u);
    // 0xCBF43926 is the standard check value of this CRC for the nine digits. Continuing with
    // crc32Update after the first 4 bytes must give the same value, and empty input gives 0.
    EXPECT_EQ(crc32(bytesOf("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(bytesOf("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
    const auto whole = bytesOf("123456789");
    EXPECT_EQ(crc32Update(crc32(std::span(whole).first(4)), std::span(whole).subspan(4)), 0xCBF43926u);
}

TEST(ArchiveFiles, JunkRule)
{
    const struct {
        const char *name;
        bool junk;
    } cases[] = {
        {"__MACOSX/anything/here.txt", true},
        {"__MACOSX/", true},
        {"a/__MACOSX/b", true},
        {".DS_Store", true},
        {"deep/folder/.DS_Store", true},
        {"._photo.jpg", true},
        {"dir/._x", true},
        {"._dir/file.txt", false},
        {"a/.DS_Store/b.txt", false},
        {"///", false},
        {"", false},
        {"folder/._sub/", true},
        {"__macosx/x", false},
        {".ds_store", false},
        {"plain.txt", false},
    };
    // Junk is a __MACOSX component anywhere, or a final component that is .DS_Store or starts with
    // ._, with a trailing slash allowed. Case matters, and ._ or .DS_Store higher up the path does
    // not count.
    for (const auto &c : cases)
        EXPECT_EQ(isMacJunk(c.name), c.junk) << c.name;
}

TEST(ArchiveFiles, ReadWholeFileRefusesWhatIsNotARegularFile)
{
    TempDir dir;
    const auto file = dir.file("data", std::string(100000, 'x'));
    EXPECT_EQ(readWholeFile(file).size(), 100000u);
    // A directory and a missing path both throw ZipError, where readRegularFile returns nullopt
    // instead.
    EXPECT_THROW(readWholeFile(dir.path()), ZipError);
    EXPECT_THROW(readWholeFile(dir / "missing"), ZipError);
}

TEST(ArchiveFiles, ReadRegularFileFollowsALinkOnlyWhenAsked)
{
    TempDir dir;
    const auto file = dir.file("data", "abc");
    fs::create_symlink("data", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(readRegularFile(dir / "link"), bytesOf("abc"));
    EXPECT_EQ(readRegularFile(file, false), bytesOf("abc"));
    // With false, a symbolic link is refused even though its target is a regular file.
    EXPECT_EQ(readRegularFile(dir / "link", false), std::nullopt);
    EXPECT_EQ(readRegularFile(dir / "fifo"), std::nullopt); // refused without waiting for a writer
    EXPECT_EQ(readRegularFile(dir.path()), std::nullopt);
    // An empty regular file gives an empty vector, not nullopt.
    EXPECT_EQ(readRegularFile(dir.file("empty")), std::vector<std::uint8_t>{});
}
