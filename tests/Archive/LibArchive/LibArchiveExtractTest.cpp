/*
 * Tests the libarchive bridge's listing and extraction on fixture archives made by other tools,
 * checking both the listed entries and the files that land on disk. Each test calls
 * bridge().listEntries or bridge().extract, and the count extract returns is compared with the
 * regular files it wrote, which leaves folders out. Failures are caught through errorOf and
 * compared as ArchiveError values, by kind and detail. Several tests also check what a failure
 * leaves behind: files finished before it stay, and the one being written when it happened does
 * not.
 */
#include "LibArchiveTesting.h"

#include "Core/Files/FreeName.h"
#include "Core/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace LibArchiveTesting;
using Error = LibArchive::ArchiveError;
using Kind = Error::Kind;
using Item = LibArchive::Item;
namespace fs = std::filesystem;

namespace {

// The fifth argument of extract is the single-file target; passing it empty writes each entry at
// its own path below to, and the result is the number of regular files written.
int extractAll(const fs::path &archive, const fs::path &to, bool skipJunk = false,
               const std::optional<std::string> &prefix = {}, const QString &password = {})
{
    return bridge().extract(archive, to, skipJunk, prefix, {}, password);
}

// Listed entries with the folders' trailing "/" removed, since formats differ there.
std::map<std::string, std::pair<bool, std::int64_t>> listed(const fs::path &archive)
{
    // The map is keyed by name, so the comparison ignores the order in which the format lists its
    // entries.
    std::map<std::string, std::pair<bool, std::int64_t>> result;
    for (const auto &item : bridge().listEntries(archive, {})) {
        std::string name = item.name;
        // Formats differ on whether a folder name ends in "/", so the slash is dropped to let pax,
        // ustar, cpio and 7z listings match one expected map.
        if (name.ends_with('/'))
            name.pop_back();
        // A folder's size is forced to 0, so only file sizes take part in the comparison.
        result[name] = {item.isDirectory, item.isDirectory ? 0 : item.size};
    }
    return result;
}

} // namespace

TEST(LibArchiveExtract, ArchivesOfThePeersListAndExtractByteForByte)
{
    // The fixture tree holds 4 regular files, while the expected listing has 6 entries because it
    // also names the two folders.
    const auto tree = filesBelow(fixtures() / "tree");
    ASSERT_EQ(tree.size(), 4u);
    const std::map<std::string, std::pair<bool, std::int64_t>> expected{
        {"자료", {true, 0}},
        {"자료/하위", {true, 0}},
        {"자료/보고서.txt", {false, std::int64_t(tree.at("자료/보고서.txt").size())}},
        {"자료/빈파일.txt", {false, 0}},
        {"자료/하위/data.bin", {false, 200000}},
        {"readme.txt", {false, std::int64_t(tree.at("readme.txt").size())}},
    };
    // Every fixture packs the same tree in a different container or compression, so one expected
    // listing and one extracted tree serve all seven.
    for (const char *name :
         {"pax.tar", "ustar.tar", "newc.cpio", "gnu.tar.gz", "gnu.tar.bz2", "gnu.tar.xz", "peer.7z"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(listed(fixtures() / name), expected);
        TestSupport::TempDir out;
        // Extraction returns 4, the regular files only; the folders are not counted.
        EXPECT_EQ(extractAll(fixtures() / name, out.path()), 4);
        EXPECT_EQ(filesBelow(out.path()), tree);
        EXPECT_TRUE(fs::is_directory(out / "자료/하위"));
    }
}

TEST(LibArchiveExtract, ABareCompressedStreamTakesTheArchivesName)
{
    TestSupport::TempDir dir;
    // The same gzip bytes are written under each case's name, so only the name can change what is
    // listed.
    const auto memo = TestSupport::readBytes(fixtures() / "memo.txt.gz");
    // gzip -n stores no name: the archive's own name stands in, less a compression extension.
    const struct {
        const char *archive;
        const char *listedAs;
    } cases[] = {
        {"memo.txt.gz", "memo.txt"}, {"MEMO.TXT.GZ", "MEMO.TXT"}, {"memo.txt.xz", "memo.txt"},
        {"memo.bin", "memo.bin"},    {"memo.lz4", "memo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive);
        // Each case adds one more file to dir, and none of them are extracted, so the cases do not
        // disturb one another.
        const auto path = dir.file(c.archive, memo);
        // The extension is cut by name and not by content: memo.txt.xz holds gzip bytes yet lists
        // as memo.txt, MEMO.TXT.GZ loses its upper-case extension, memo.bin keeps its name, and
        // the listed size is 0.
        EXPECT_EQ(bridge().listEntries(path, {}), (std::vector<Item>{{c.listedAs, false, 0}}));
    }
    // Plain gzip keeps the original name, which libarchive reports.
    EXPECT_EQ(bridge().listEntries(fixtures() / "notes.txt.gz", {}),
              (std::vector<Item>{{"notes.txt", false, 0}}));
    // A real archive's member named "data" keeps its name.
    EXPECT_EQ(bridge().listEntries(fixtures() / "data-inside.tar.gz", {}),
              (std::vector<Item>{{"data", false, 33}}));

    // Text that looks like a manifest of file names is still a bare stream.
    EXPECT_EQ(bridge().listEntries(fixtures() / "words.txt.gz", {}),
              (std::vector<Item>{{"words.txt", false, 0}}));
    // The target's folder is made first, since the single target is written where it is given.
    const auto words = dir / "out" / "words.txt";
    fs::create_directories(words.parent_path());
    // Passing words as the single target writes the stream's data there, and the returned count is
    // 1.
    EXPECT_EQ(bridge().extract(fixtures() / "words.txt.gz", dir / "out", false, {}, words, {}), 1);
    EXPECT_EQ(TestSupport::readBytes(words), "apple\nbanana\ncherry\n");

    // The target's name differs from the archive's, which shows the data goes to the target and
    // not to the name the stream would list as.
    const auto target = dir / "out" / "메모.txt";
    EXPECT_EQ(bridge().extract(dir / "memo.txt.gz", dir / "out", false, {}, target, {}), 1);
    EXPECT_EQ(TestSupport::readBytes(target), "Memo about the move, with dates.\n");
}

// Each case gives the exact detail of the error and the entries that were already written when the
// bad name came up.
TEST(LibArchiveExtract, ANameLeavingTheDestinationStopsTheExtraction)
{
    const struct {
        const char *archive;
        const char *detail;
        std::set<std::string> writtenBefore;
    } cases[] = {
        {"evil.tar", "잘못된 경로: ../evil.txt", {"ok.txt"}},
        {"abs.tar", "잘못된 경로: /abs.txt", {"ok.txt"}},
        {"inner-evil.tar", "잘못된 경로: dir/../../evil.txt", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive);
        // The destination is a child of parent, so a write that escaped one level up would show in
        // parent and be caught by the evil.txt check.
        TestSupport::TempDir parent;
        const auto out = parent.folder("out");
        // An escaping name, whether relative with .. or absolute, fails the whole extraction with
        // the offending name in the detail.
        EXPECT_EQ(errorOf([&] { extractAll(fixtures() / c.archive, out); }),
                  Error::failed(QString::fromUtf8(c.detail)));
        // Entries written before the bad name stay: ok.txt in the first two archives, nothing in
        // inner-evil.tar.
        EXPECT_EQ(entriesBelow(out), c.writtenBefore);
        EXPECT_EQ(entriesBelow(parent.path()).count("evil.txt"), 0u);
    }
    // The description wraps the detail in a fixed sentence, with the detail in parentheses at its
    // end.
    EXPECT_EQ(Error::failed(QStringLiteral("잘못된 경로: /abs.txt")).description(),
              QStringLiteral("압축 처리에 실패했습니다. (잘못된 경로: /abs.txt)"));
}

TEST(LibArchiveExtract, HardLinksCopyTheirExtractedTargetAndUnresolvableOnesAreLeftOut)
{
    TestSupport::TempDir out;
    // b.txt links to a.txt; c.txt is a symbolic link; d, e and f name a missing file, a path
    // outside the archive and an absolute path.
    EXPECT_EQ(extractAll(fixtures() / "links.tar", out.path()), 2);
    // Only a.txt and b.txt are written, which matches the returned count of 2.
    EXPECT_EQ(entriesBelow(out.path()), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(TestSupport::readBytes(out / "b.txt"), "linked contents\n");
    EXPECT_FALSE(fs::is_symlink(out / "b.txt"));
    // b.txt is a separate copy of its target's contents, not a symbolic link and not a second name
    // for a.txt, so its link count is 1.
    EXPECT_EQ(fs::hard_link_count(out / "b.txt"), 1u);
}

TEST(LibArchiveExtract, EveryMemberOfALinkGroupGetsTheData)
{
    for (const char *name : {"links.cpio", "links-pax.tar"}) {
        SCOPED_TRACE(name);
        TestSupport::TempDir out;
        // All three members of each group are written with the shared data, in cpio and in pax
        // alike, and the count is 3.
        EXPECT_EQ(extractAll(fixtures() / name, out.path()), 3);
        EXPECT_EQ(filesBelow(out.path()), (std::map<std::string, std::string>{
                                              {"x.txt", "shared data\n"},
                                              {"y.txt", "shared data\n"},
                                              {"z.txt", "shared data\n"},
                                          }));
    }
}

TEST(LibArchiveExtract, LegacyKoreanNamesAreDecodedAndWrittenAsUtf8)
{
    // The names come out decoded to UTF-8 in the listing as well, with the folder still carrying
    // its trailing slash.
    EXPECT_EQ(bridge().listEntries(fixtures() / "cp949.tar", {}),
              (std::vector<Item>{{"한글폴더/", true, 0}, {"한글폴더/문서.txt", false, 4}}));
    TestSupport::TempDir out;
    // Only the file is counted, so the result is 1 even though a folder is made too.
    EXPECT_EQ(extractAll(fixtures() / "cp949.tar", out.path()), 1);
    // Only the name is decoded; the file's bytes come out exactly as stored.
    EXPECT_EQ(filesBelow(out.path()),
              (std::map<std::string, std::string>{{"한글폴더/문서.txt", "\xB3\xBB\xBF\xEB"}}));
}

TEST(LibArchiveExtract, ExtractedNamesAreComposedAndBackslashesSeparateFolders)
{
    // If the decomposed form were equal to the composed one, the test could not tell the two
    // apart, so that is asserted first.
    const std::string decomposed = Text::toNfd("한글.txt");
    ASSERT_NE(decomposed, "한글.txt");
    // The listing keeps the name decomposed as it is stored, while extraction writes it composed.
    EXPECT_EQ(bridge().listEntries(fixtures() / "nfd.tar", {}), (std::vector<Item>{{decomposed, false, 4}}));
    // A backslash in a stored name is already listed as a folder separator.
    EXPECT_EQ(bridge().listEntries(fixtures() / "backslash.tar", {}),
              (std::vector<Item>{{"dir/file.txt", false, 5}}));
    TestSupport::TempDir out;
    // Both archives extract into the same folder, and the final check covers the files of both.
    EXPECT_EQ(extractAll(fixtures() / "nfd.tar", out.path()), 1);
    EXPECT_EQ(extractAll(fixtures() / "backslash.tar", out.path()), 1);
    EXPECT_EQ(filesBelow(out.path()),
              (std::map<std::string, std::string>{{"한글.txt", "nfd\n"}, {"dir/file.txt", "back\n"}}));
}

TEST(LibArchiveExtract, APrefixIsStrippedAndEntriesOutsideItAreSkipped)
{
    TestSupport::TempDir out;
    // Only entries below R/ are written, with the prefix cut from their paths, so the count is 1.
    EXPECT_EQ(extractAll(fixtures() / "prefix.tar", out.path(), false, std::string("R/")), 1);
    EXPECT_EQ(entriesBelow(out.path()), (std::set<std::string>{"a.txt"}));
    EXPECT_EQ(TestSupport::readBytes(out / "a.txt"), "in R\n");
}

TEST(LibArchiveExtract, MacJunkIsSkippedOnlyWhenAsked)
{
    // The flag comes from isMacJunk on each listed item, and the listing gives the order the
    // expected vector follows.
    const auto items = bridge().listEntries(fixtures() / "junk.tar", {});
    std::vector<std::pair<std::string, bool>> junk;
    junk.reserve(items.size());
    for (const auto &item : items)
        junk.emplace_back(item.name, item.isMacJunk());
    // A "._" file name is junk, but "._" on a folder does not make the file inside it junk, as
    // ._top/inner.txt shows.
    EXPECT_EQ(junk, (std::vector<std::pair<std::string, bool>>{{"__MACOSX/._keep.txt", true},
                                                               {"folder/.DS_Store", true},
                                                               {"._b.txt", true},
                                                               {"._top/inner.txt", false},
                                                               {"keep.txt", false}}));
    TestSupport::TempDir skipping, keeping;
    // With skipping on, only the two entries not marked as junk are written.
    EXPECT_EQ(extractAll(fixtures() / "junk.tar", skipping.path(), true), 2);
    EXPECT_EQ(filesBelow(skipping.path()), (std::map<std::string, std::string>{
                                               {"._top/inner.txt", "not junk\n"}, {"keep.txt", "keep\n"}}));
    // Without skipping, all five entries are written.
    EXPECT_EQ(extractAll(fixtures() / "junk.tar", keeping.path(), false), 5);
}

TEST(LibArchiveExtract, SpecialFilesBecomeRegularFilesOfTheirDataAndSymbolicLinksAreLeftOut)
{
    TestSupport::TempDir out;
    // The three files written are the empty file, the FIFO and the character device; the folder d
    // is not counted and the symbolic link is not written.
    EXPECT_EQ(extractAll(fixtures() / "kinds.tar", out.path()), 3);
    EXPECT_EQ(entriesBelow(out.path()), (std::set<std::string>{"d", "d/empty.txt", "d/fifo", "d/char"}));
    // The FIFO and the device come out as empty regular files.
    EXPECT_EQ(filesBelow(out.path()),
              (std::map<std::string, std::string>{{"d/empty.txt", ""}, {"d/fifo", ""}, {"d/char", ""}}));

    // 7-Zip reading a pipe stores the piped bytes under a FIFO entry.
    TestSupport::TempDir piped;
    // The FIFO entry here carries data, which is written into an ordinary file.
    EXPECT_EQ(extractAll(fixtures() / "fifo.7z", piped.path()), 1);
    EXPECT_EQ(filesBelow(piped.path()), (std::map<std::string, std::string>{{"fifo.txt", "abc"}}));

    EXPECT_TRUE(bridge().listEntries(fixtures() / "empty.tar", {}).empty());
    // An archive with no entries writes nothing and returns 0 without an error.
    EXPECT_EQ(extractAll(fixtures() / "empty.tar", out.path()), 0);
}

TEST(LibArchiveExtract, RepeatedNamesGoToFreeNamesAndRepeatedFoldersMerge)
{
    TestSupport::TempDir out;
    // Six files are written: a repeated name goes to the next free name, such as "a 2.txt", and
    // the folder d, seen twice, becomes one folder holding both x.txt and y.txt.
    EXPECT_EQ(extractAll(fixtures() / "twins.tar", out.path()), 6);
    // The composed and decomposed forms of 한글.txt clash once names are composed, so the second
    // one, with "nfd" inside, goes to "한글 2.txt".
    EXPECT_EQ(filesBelow(out.path()), (std::map<std::string, std::string>{{"한글.txt", "nfc\n"},
                                                                          {"한글 2.txt", "nfd\n"},
                                                                          {"a.txt", "first\n"},
                                                                          {"a 2.txt", "second\n"},
                                                                          {"d/x.txt", "x\n"},
                                                                          {"d/y.txt", "y\n"}}));
}

TEST(LibArchiveExtract, ATruncatedStreamSaysSoAndLeavesNoPartialFile)
{
    const auto listed = errorOf([&] { bridge().listEntries(fixtures() / "truncated.tar.gz", {}); });
    EXPECT_EQ(listed.kind(), Kind::failed);
    // Listing reports the truncation in its detail.
    EXPECT_THAT(listed.detail().toStdString(), testing::StartsWith("Truncated input file"));

    TestSupport::TempDir out;
    const auto extracted = errorOf([&] { extractAll(fixtures() / "truncated.tar.gz", out.path()); });
    EXPECT_EQ(extracted.kind(), Kind::failed);
    // The extraction detail is compared in lower case, since only the mention of truncation is
    // checked.
    EXPECT_THAT(extracted.detail().toLower().toStdString(), testing::HasSubstr("truncated"));
    // first.txt was complete before the stream ran out and stays, while the file being written
    // when it ended is removed.
    EXPECT_EQ(entriesBelow(out.path()), (std::set<std::string>{"first.txt"}));
}

TEST(LibArchiveExtract, AFullDiskLeavesNoPartialFile)
{
    TestSupport::TempDir dir;
    const auto small = dir / "small";
    const TestSupport::SmallDisk disk(small);
    // Without root the small tmpfs cannot be mounted, and the test is skipped rather than failed.
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";

    const auto big = dir.file("src/big.bin");
    // big.bin is 8 MiB, and the test depends on this being more than the small disk can hold.
    fs::resize_file(big, 8 << 20);
    bridge().createArchive(
        TestSupport::folderHolding(dir / "full.tar.gz").get(), dir / "full.tar.gz",
        {{"first.txt", dir.file("src/first.txt", "first\n"), false}, {"big.bin", big, false}},
        LibArchive::WriteFormat::tarGz);
    // The write error names the full path being written and the system's text for the error.
    EXPECT_EQ(errorOf([&] { extractAll(dir / "full.tar.gz", small); }),
              Error::failed(QString::fromStdString("쓰기 실패: " + small.native() +
                                                   "/big.bin (No space left on device)")));
    // first.txt fits and stays; the partly written big.bin is removed.
    EXPECT_EQ(entriesBelow(small), (std::set<std::string>{"first.txt"}));
}

TEST(LibArchiveExtract, EverythingGoesToTheSingleTarget)
{
    TestSupport::TempDir out;
    const auto target = out / "elsewhere" / "only 2.txt";
    fs::create_directories(target.parent_path());
    // With a single target, the entry goes to that path under its given name, "only 2.txt", and
    // not to its own name below the destination.
    EXPECT_EQ(bridge().extract(fixtures() / "one.tar", out.path(), false, {}, target, {}), 1);
    // Only the target and its folder appear below out, so nothing was written at the entry's own
    // path.
    EXPECT_EQ(entriesBelow(out.path()), (std::set<std::string>{"elsewhere", "elsewhere/only 2.txt"}));
    EXPECT_EQ(TestSupport::readBytes(target), "the only file\n");
}

TEST(LibArchiveExtract, ADamagedHeaderFailsInsteadOfEndingEarly)
{
    // A damaged tar header raises an error in listing as well, rather than ending the list early
    // as if the archive ended there.
    EXPECT_EQ(errorOf([&] { bridge().listEntries(fixtures() / "damaged.tar", {}); }),
              Error::failed(QStringLiteral("Damaged tar archive")));
    TestSupport::TempDir out;
    EXPECT_EQ(errorOf([&] { extractAll(fixtures() / "damaged.tar", out.path()); }),
              Error::failed(QStringLiteral("Damaged tar archive")));
    // The file read before the damaged header stays.
    EXPECT_EQ(entriesBelow(out.path()), (std::set<std::string>{"first.txt"}));
}

TEST(LibArchiveExtract, PasswordTroubleIsToldApart)
{
    // In this 7z the names themselves need the password, so even listing fails with
    // passwordRequired.
    EXPECT_EQ(errorOf([&] { bridge().listEntries(fixtures() / "hidden-names.7z", {}); }).kind(),
              Kind::passwordRequired);

    const auto locked = fixtures() / "locked.zip";
    // The zip's names can be read without a password; 29 is the length of the secret text, "Secret
    // contents of the file.\n".
    EXPECT_EQ(bridge().listEntries(locked, {}), (std::vector<Item>{{"secret.txt", false, 29}}));
    TestSupport::TempDir out;
    EXPECT_EQ(errorOf([&] { extractAll(locked, out.path()); }).kind(), Kind::passwordRequired);
    // No password gives passwordRequired, and a wrong one gives wrongPassword.
    EXPECT_EQ(errorOf([&] { extractAll(locked, out.path(), false, {}, QStringLiteral("wrong")); }).kind(),
              Kind::wrongPassword);
    // The file whose data could not be read is not left behind.
    EXPECT_TRUE(entriesBelow(out.path()).empty());
    // The same out folder is used, and after the earlier failures it was left empty, so the
    // correct password writes just the one file.
    EXPECT_EQ(extractAll(locked, out.path(), false, {}, QStringLiteral("secret")), 1);
    EXPECT_EQ(TestSupport::readBytes(out / "secret.txt"), "Secret contents of the file.\n");
}

TEST(LibArchiveExtract, ErrorTextsAreInterpreted)
{
    const struct {
        const char *text;
        Error expected;
    } cases[] = {
        {"Incorrect passphrase", Error::wrongPassword()},
        {"Invalid PASSWORD given", Error::wrongPassword()},
        {"Passphrase required for this entry", Error::passwordRequired()},
        {"The archive header is encrypted, but currently not supported", Error::passwordRequired()},
        {"Unrecognized archive format", Error::failed(QStringLiteral("Unrecognized archive format"))},
    };
    // Matching ignores case ("PASSWORD", "Passphrase"), a header that cannot be read is told apart
    // as needing a password, and any other text becomes failed with that text as its detail.
    for (const auto &c : cases)
        EXPECT_EQ(LibArchive::interpret(c.text), c.expected) << c.text;
}

TEST(LibArchiveExtract, FileSystemFailuresAreReported)
{
    TestSupport::TempDir dir;
    const auto missing = errorOf([&] { bridge().listEntries(dir / "missing.tar", {}); });
    EXPECT_EQ(missing.kind(), Kind::failed);
    // A missing archive fails with the file's name in the detail.
    EXPECT_THAT(missing.detail().toStdString(), testing::HasSubstr("missing.tar"));

    // A destination that is a file: the folders cannot be made and the write names its path.
    const auto notAFolder = dir.file("plain", "x");
    // Extracting into a regular file fails at the first write, with the path joined below it and
    // the system text "Not a directory".
    EXPECT_EQ(errorOf([&] { extractAll(fixtures() / "one.tar", notAFolder); }),
              Error::failed(QString::fromStdString("쓰기 실패: " + notAFolder.native() +
                                                   "/only.txt (Not a directory)")));
}
