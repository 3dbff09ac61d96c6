// Listing a folder, and the walk below a dropped root.
#include "Core/Files/DirectoryScan.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/EntryType.h"
#include "Core/Files/TreeWalk.h"
#include "Core/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using TestSupport::TempDir;

// The expected order is by code point, not by case-folded name: every "." name comes first, and
// "B" comes before "a". Hidden names stay in the listing.
TEST(DirectoryScan, ListsHiddenEntriesInCodePointOrder)
{
    TempDir dir;
    for (const char *name : {"a", "B", ".DS_Store", "._a", "c"})
        dir.file(name);
    dir.folder("sub");
    // The link points at nothing, yet it is listed under its own name, and unreadableCount stays
    // 0, so a dangling link is not counted as unreadable.
    fs::create_symlink("nowhere", dir / "link");
    DirectoryScan scan;
    EXPECT_EQ(scan.list(dir.path()),
              (std::vector<std::string>{".DS_Store", "._a", "B", "a", "c", "link", "sub"}));
    EXPECT_EQ(scan.unreadableCount, 0);
}

TEST(DirectoryScan, EquivalentNfcAndNfdNamesKeepReadOrder)
{
    TempDir dir;
    const std::string nfc = "\xED\x95\x9C"; // 한
    // The two spellings are different byte strings, so both files exist side by side, but they
    // become equal once normalized to NFC.
    const std::string nfd = Text::toNfd(nfc);
    dir.file(nfd);
    dir.file(nfc);
    dir.file("z");
    // readdir's order is the file system's; the listing must keep it for the two equal keys.
    std::vector<std::string> raw;
    // This records readdir's own order for the two equal-key names, leaving "z" out.
    for (const auto &e : fs::directory_iterator(dir.path()))
        if (e.path().filename() != "z")
            raw.push_back(e.path().filename().native());
    DirectoryScan scan;
    const auto names = scan.list(dir.path());
    ASSERT_EQ(names.size(), 3u);
    // "z" comes first because its code point is below both Hangul spellings.
    EXPECT_EQ(names[0], "z");
    // Matching readdir's order shows that the sort is stable for names whose NFC keys are equal.
    EXPECT_EQ((std::vector<std::string>{names[1], names[2]}), raw);
}

TEST(DirectoryScan, MissingEmptyAndPlainFilesYieldNothingWithoutCounting)
{
    TempDir dir;
    const auto empty = dir.folder("empty");
    const auto file = dir.file("file");
    // An empty folder, a plain file and a missing path all give an empty list, and none of them
    // raises the count.
    DirectoryScan scan;
    EXPECT_TRUE(scan.list(empty).empty());
    EXPECT_TRUE(scan.list(file).empty());
    EXPECT_TRUE(scan.list(dir / "missing").empty());
    EXPECT_EQ(scan.unreadableCount, 0);
}

TEST(DirectoryScan, UnreadableFolderIsCountedEachTime)
{
    TempDir dir;
    const auto locked = dir.folder("locked");
    dir.file("locked/inside");
    // Mode 0 clears every permission bit. The check runs inside runAsNobody and hands its result
    // back as an int.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const int result = TestSupport::runAsNobody([&] {
        DirectoryScan scan;
        const bool empty = scan.list(locked).empty() && scan.list(locked).empty();
        // 100 marks a listing that came back non-empty. Otherwise the count is returned, and it is
        // 2 because each failed list call counts once.
        return empty ? int(scan.unreadableCount) : 100;
    });
    EXPECT_EQ(result, 2);
    ::chmod(locked.c_str(), 0755);
}

TEST(DirectoryScan, NameThatIsNotUtf8CanBeReopened)
{
    TempDir dir;
    const std::string cp949 = "\xC7\xD1\xB1\xDB.txt"; // 한글.txt in CP949
    dir.file(cp949, "data");
    DirectoryScan scan;
    // The name comes back byte for byte, so it reopens as it is. Only the display form through
    // lossyUtf8 loses bytes.
    const auto names = scan.list(dir.path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], cp949);
    EXPECT_EQ(TestSupport::readBytes(dir.path() / names[0]), "data");
    EXPECT_EQ(Text::lossyUtf8(names[0]), QStringLiteral("\uFFFD\u0471\uFFFD.txt"));
}

TEST(ScanSupport, ForEachFileWalksFoldersButNotLinksAndCanPassHiddenEntriesOver)
{
    TempDir dir;
    dir.file("top/a", "12345");
    dir.file("top/.hidden/b");
    dir.file("top/.c");
    dir.file("top/sub/d");
    fs::create_directory_symlink("sub", dir / "top/link");
    for (const bool skipHidden : {false, true}) {
        DirectoryScan scan;
        // One WalkedSet is shared by the forEachFile calls of one run, and it keeps any entry from
        // being offered twice.
        auto walked = ScanSupport::WalkedSet::holdingRoots({dir / "top"});
        std::vector<std::pair<std::string, bool>> seen;
        ScanSupport::forEachFile(scan, dir / "top", skipHidden, walked,
                                 [&](const fs::path &file, bool inside) {
                                     seen.emplace_back(file.lexically_relative(dir.path()).native(), inside);
                                 });
        std::vector<std::pair<std::string, bool>> expected{
            {"top/a", true}, {"top/link", true}, {"top/sub/d", true}};
        if (!skipHidden)
            expected.insert(expected.begin(), {{"top/.c", true}, {"top/.hidden/b", true}});
        EXPECT_EQ(seen, expected) << skipHidden;
    }
    DirectoryScan scan;
    auto walked = ScanSupport::WalkedSet::holdingRoots({dir / "top/a"});
    std::vector<bool> given;
    // With a file as the root, the callback gets inside == false.
    ScanSupport::forEachFile(scan, dir / "top/a", true, walked,
                             [&](const fs::path &, bool inside) { given.push_back(inside); });
    EXPECT_EQ(given, std::vector<bool>{false}); // a file given by itself is not inside a folder

    // Two roots, one inside the other: each entry once, the inner root's as its own.
    const std::vector<fs::path> roots{dir / "top", dir / "top/sub"};
    // The two roots share one set, so "top/sub/d" is offered only once across both walks, and no
    // hidden entry appears.
    auto both = ScanSupport::WalkedSet::holdingRoots(roots);
    std::vector<std::string> once;
    for (const auto &root : roots)
        ScanSupport::forEachFile(scan, root, true, both, [&](const fs::path &file, bool) {
            once.push_back(file.lexically_relative(dir.path()).native());
        });
    EXPECT_EQ(once, (std::vector<std::string>{"top/a", "top/link", "top/sub/d"}));
    EXPECT_EQ(ScanSupport::entrySize(dir / "top/a"), 5);
    // A missing path gives a size of 0, not an error.
    EXPECT_EQ(ScanSupport::entrySize(dir / "missing"), 0);
}

// A kill in the middle of a write where the file system refuses O_TMPFILE leaves the layer's
// hidden working file: no walk offers it, whatever the depth; a name of the user's that only looks
// like one is offered.
TEST(ScanSupport, TheFileLayersLeftoverWorkingFilesAreNeverOffered)
{
    TempDir dir;
    dir.file("top/a.txt", "a");
    dir.file("top/.quillfern-notes.tmp", "the user's");
    const fs::path top = dir / "top";
    // leaveWorkingFile leaves one working file in "top" and one in "top/sub". noPartialFiles
    // returning false confirms that they are there.
    const std::string outer = TestSupport::leaveWorkingFile(top).filename().native();
    const std::string inner = TestSupport::leaveWorkingFile(dir.folder("top/sub")).filename().native();
    EXPECT_TRUE(isWorkingFileName(outer));
    EXPECT_TRUE(isWorkingFileName(inner));
    EXPECT_FALSE(TestSupport::noPartialFiles(top));

    DirectoryScan scan;
    std::vector<std::string> seen;
    ScanSupport::walkBelow(scan, top.native(), [&](const ScanSupport::WalkEntry &entry) {
        seen.push_back(fs::path(entry.path).lexically_relative(top).native());
        // Returning true makes the walk descend, so only folders are entered.
        return entry.type().isDirectory;
    });
    // Neither working file is offered, including the one a level down. The user's look-alike name
    // is still listed.
    EXPECT_EQ(seen, (std::vector<std::string>{".quillfern-notes.tmp", "a.txt", "sub"}));
}
