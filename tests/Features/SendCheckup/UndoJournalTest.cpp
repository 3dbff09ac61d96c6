/*
 * Checks the undo journal, a list of recorded renames, trashes and creations that undo reverses
 * one entry at a time. Undo reports how many entries it restored, how many failed, and a reversed
 * flag for each entry. Each test sets up files in a temporary folder, records entries, then
 * changes the disk behind the journal before undoing. It then checks which entries were reversed
 * and what the folder holds afterwards. An entry whose file is no longer the one recorded is left
 * as it now stands and counts as failed.
 */
#include "Features/SendCheckup/UndoJournal.h"
#include "Platform/Trash.h"
#include "support/TestSupport.h"
#include "support/TrashByPath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {

// lstat does not follow links, so any entry at the path counts as present, including a link whose
// target is gone.
bool present(const fs::path &p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Sorted so the comparisons do not depend on the order in which the directory lists its entries.
std::vector<std::string> namesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(UndoJournal, EmptyJournalTouchesNothing)
{
    // An empty journal has nothing to reverse, so both counts stay zero.
    const auto result = UndoJournal().undo();
    EXPECT_EQ(result.restored, 0);
    EXPECT_EQ(result.failed, 0);
}

TEST(UndoJournal, RenamesAreReversedLastFirst)
{
    TempDir dir;
    dir.file("C", "data");
    // A was renamed to B, then B to C; undo works from the last entry, C back to B and then B back
    // to A, so both entries are restored and only A remains.
    const UndoJournal journal(
        {UndoJournal::renamed(dir / "A", dir / "B"), UndoJournal::renamed(dir / "B", dir / "C")});
    const auto result = journal.undo();
    EXPECT_EQ(result.restored, 2);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"A"});
}

TEST(UndoJournal, RenameBackOntoATakenNameFailsAndLeavesBoth)
{
    TempDir dir;
    dir.file("X", "someone else");
    dir.file("Y", "ours");
    // Reversing this rename would move Y onto X, which is occupied; the entry fails, its reversed
    // flag is false, and both files keep their contents.
    const auto result = UndoJournal({UndoJournal::renamed(dir / "X", dir / "Y")}).undo();
    EXPECT_EQ(result.restored, 0);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.reversed, std::vector<bool>{false});
    EXPECT_EQ(TestSupport::readBytes(dir / "X"), "someone else");
    EXPECT_EQ(TestSupport::readBytes(dir / "Y"), "ours");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"X", "Y"})); // no hidden temporary left
}

TEST(UndoJournal, ARenameIsReversedOnlyForTheEntryItMoved)
{
    // The entry moved on, or deleted (whose inode number a file system such as ext4 gives the
    // next new file at once), and another file made under its new name.
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted);
        TempDir dir;
        dir.file("Y", "ours");
        // The journal is built while Y is still the moved entry; in both cases a new file then
        // takes the name Y, and undo must not move that file to X.
        const UndoJournal journal(
            {UndoJournal::renamed(dir / "X", dir / "Y")}); // recorded right after the move
        if (deleted)
            fs::remove(dir / "Y");
        else
            fs::rename(dir / "Y", dir / "moved on");
        dir.file("Y", "someone else's, under the new name");
        const auto result = journal.undo();
        EXPECT_EQ(result.failed, 1);
        const std::vector<std::string> left =
            deleted ? std::vector<std::string>{"Y"} : std::vector<std::string>{"Y", "moved on"};
        EXPECT_EQ(namesIn(dir.path()), left);
        EXPECT_EQ(TestSupport::readBytes(dir / "Y"), "someone else's, under the new name");
    }
}

TEST(UndoJournal, NfcAndNfdNamesAreTwoEntriesHere)
{
    TempDir dir;
    const std::string nfd = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"; // 한 decomposed
    const std::string nfc = "\xED\x95\x9C";
    dir.file(nfc, "renamed to NFC");
    // The rename went from the decomposed name to the composed one; undo compares names as bytes,
    // so the composed file is renamed back under the decomposed name.
    const auto result = UndoJournal({UndoJournal::renamed(dir / nfd, dir / nfc)}).undo();
    EXPECT_EQ(result.restored, 1);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{nfd});
}

TEST(UndoJournal, TrashedItemComesBackUnlessItsPlaceIsTakenOrItIsGone)
{
    TempDir dir;
    const auto back = dir.file("back.txt", "1");
    const auto taken = dir.file("taken.txt", "2");
    const auto emptied = dir.file("emptied.txt", "3");
    Trash &trash = Trash::shared();
    const auto backTrash = TestSupport::trashByPath(trash, back);
    const auto takenTrash = TestSupport::trashByPath(trash, taken);
    const auto emptiedTrash = TestSupport::trashByPath(trash, emptied);
    // After trashing, the original path of taken is reoccupied and the trashed copy of emptied is
    // removed, so only back can return: reversed is true, false, false.
    dir.file("taken.txt", "new file");
    fs::remove(emptiedTrash);

    const UndoJournal journal({UndoJournal::trashed(back, backTrash), UndoJournal::trashed(taken, takenTrash),
                               UndoJournal::trashed(emptied, emptiedTrash)});
    const auto result = journal.undo();
    EXPECT_EQ(result.restored, 1);
    EXPECT_EQ(result.failed, 2);
    EXPECT_EQ(result.reversed, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(TestSupport::readBytes(back), "1");
    EXPECT_EQ(TestSupport::readBytes(taken), "new file");
    // The failed restore leaves the trashed copy of taken where it was in the Trash.
    EXPECT_TRUE(present(takenTrash));
    // The restored item's .trashinfo went with it.
    const auto info =
        backTrash.parent_path().parent_path() / "info" / (backTrash.filename().native() + ".trashinfo");
    EXPECT_FALSE(present(info));
}

TEST(UndoJournal, OnlyTheTrashedItemComesBackNotAnotherUnderItsNameInTheTrash)
{
    TempDir dir;
    const auto junk = dir.file(".DS_Store", "ours");
    const auto inTrash = TestSupport::trashByPath(Trash::shared(), junk);
    const UndoJournal journal({UndoJournal::trashed(junk, inTrash)});
    // The Trash is emptied, and another file thrown away gets the same place there.
    fs::rename(inTrash, dir / "emptied");
    TestSupport::writeBytes(inTrash, "someone else's");

    EXPECT_EQ(journal.undo().failed, 1);
    EXPECT_FALSE(present(junk));
    EXPECT_EQ(TestSupport::readBytes(inTrash), "someone else's");
}

TEST(UndoJournal, CreatedFileIsTrashedOnlyWhenItIsTheOneWritten)
{
    TempDir dir;
    const auto ours = dir.file("ours.jpg", "jpeg");
    const auto deleted = dir.file("deleted.jpg", "jpeg");
    const auto replaced = dir.file("replaced.jpg", "jpeg");
    const auto folder = dir.folder("moved");
    const auto inMoved = dir.file("moved/x.jpg", "jpeg");
    const UndoJournal journal({UndoJournal::created(ours), UndoJournal::created(deleted),
                               UndoJournal::created(replaced), UndoJournal::created(inMoved)});
    // The file ours stays as written, deleted disappears, replaced is rewritten, and the folder of
    // inMoved is swapped for a new one. A created file that is already gone counts as reversed,
    // while a file or folder that is not the recorded one is left in place.
    fs::remove(deleted);
    fs::remove(replaced);
    dir.file("replaced.jpg", "the user's own file");
    fs::remove(inMoved);
    fs::rename(folder, dir / "moved away");
    fs::create_directory(folder); // a different folder under the recorded name

    const auto result = journal.undo();
    EXPECT_EQ(result.reversed, (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(present(ours));
    EXPECT_EQ(TestSupport::readBytes(replaced), "the user's own file");
}
