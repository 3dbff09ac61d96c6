/*
 * Exercises FreedesktopTrash against real folders. It moves items into the home Trash or a
 * volume's Trash along with their .trashinfo records, numbers names that collide, shortens
 * over-long names, restores without replacing, and leaves no Trash folder where nothing moved.
 * Moves go either through a descriptor of the item's folder (moveToTrashAt, or prepareMoveAt
 * followed by finish) or through the trashByPath and restoreByPath helpers. Many tests point
 * XDG_DATA_HOME at a fresh folder so they start with an empty home Trash. Some run their steps
 * under a refused writeback or a full disk and read back only the block's return code.
 */
#include "Platform/FreedesktopTrash.h"

#include "Core/Files/AtomicFile.h"
#include "Core/Files/Changes.h"
#include "Core/Files/Descriptor.h"
#include "Core/Text.h"
#include "Platform/TrashPlaces.h"
#include "support/TestSupport.h"
#include "support/TrashByPath.h"

#include <gtest/gtest.h>

#include <QString>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {

// An item in the Trash sits at <Trash>/files/<name>, so its record is two levels up, at
// <Trash>/info/<name>.trashinfo.
std::string infoOf(const fs::path &trashed)
{
    return TestSupport::readBytes(trashed.parent_path().parent_path() / "info" /
                                  (trashed.filename().native() + ".trashinfo"));
}

// Returns 0 when stat fails, so two paths that cannot be read compare equal.
dev_t deviceOf(const fs::path &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// Moves the item through a descriptor of its folder.
fs::path trashAt(Trash &trash, const fs::path &item)
{
    // O_PATH | O_DIRECTORY gets a handle on the folder without reading it, and fails if the path
    // is not a folder. The move is then made relative to that handle, using the bare file name.
    const Descriptor folder(::open(item.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    Changes changes;
    return trash.moveToTrashAt(folder.get(), item.filename().native(), item, changes);
}

// The home Trash of the block's own, in a data folder of its own: no other test's Trash, and no
// Trash that this process has met before.
struct OwnDataHome {
    // Saves the current XDG_DATA_HOME and points it at the folder for the object's lifetime, so
    // homeTrash() resolves to <folder>/Trash.
    explicit OwnDataHome(const fs::path &folder) : saved(std::getenv("XDG_DATA_HOME"))
    {
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    // Puts the saved value back on scope exit, including when an ASSERT ends the test early.
    ~OwnDataHome() { ::setenv("XDG_DATA_HOME", saved.c_str(), 1); }
    std::string saved;
};

} // namespace

TEST(FreedesktopTrash, MovesIntoHomeTrashWithEscapedOriginalPath)
{
    TempDir dir;
    // A Korean name with a space, and a name whose bytes are not UTF-8 (CP949 of 한).
    const fs::path korean = dir.file("사진 1.jpg", "abc");
    const fs::path raw = dir.file("\xc7\xd1.txt", "raw");

    FreedesktopTrash trash;
    const fs::path home = FreedesktopTrash::homeTrash();
    // With no other volume involved, the Trash is <XDG_DATA_HOME>/Trash.
    EXPECT_EQ(home, fs::path(std::getenv("XDG_DATA_HOME")) / "Trash");

    const fs::path trashedKorean = TestSupport::trashByPath(trash, korean);
    // A free name is used unchanged in files/.
    EXPECT_EQ(trashedKorean, home / "files" / "사진 1.jpg");
    EXPECT_FALSE(fs::exists(korean));
    EXPECT_EQ(TestSupport::readBytes(trashedKorean), "abc");
    const std::string info = infoOf(trashedKorean);
    // rfind at position 0 tests that the record starts with the header followed directly by the
    // Path key.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    // The Path value is percent-encoded byte by byte, and the space becomes %20.
    EXPECT_NE(info.find("%EC%82%AC%EC%A7%84%201.jpg\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\nDeletionDate=20"), std::string::npos) << info;

    const fs::path trashedRaw = TestSupport::trashByPath(trash, raw);
    // Name bytes that are not UTF-8 are kept as they are in files/.
    EXPECT_EQ(trashedRaw.filename().native(), "\xc7\xd1.txt");
    // In the record, those same bytes are percent-encoded, not dropped or converted.
    EXPECT_NE(infoOf(trashedRaw).find("/%C7%D1.txt\n"), std::string::npos);

    // When trash-list is installed, it must list the original path, so the record is readable by
    // another implementation of the format.
    if (TestSupport::haveProgram(QStringLiteral("trash-list"))) {
        const auto listed = TestSupport::run(QStringLiteral("trash-list"), {});
        EXPECT_NE(listed.out.find(korean.native()), std::string::npos) << listed.out << listed.err;
    }
}

TEST(FreedesktopTrash, SameNameTwiceGetsNumberedAndNothingIsReplaced)
{
    // The numbers count from an empty Trash, whatever other tests of this process put there.
    TestSupport::removeTree(FreedesktopTrash::homeTrash());
    TempDir dir;
    FreedesktopTrash trash;
    const fs::path first = TestSupport::trashByPath(trash, dir.file("a/.DS_Store", "one"));
    const fs::path second = TestSupport::trashByPath(trash, dir.file("b/.DS_Store", "two"));
    const fs::path third = TestSupport::trashByPath(trash, dir.file("c/photo.jpg", "three"));
    const fs::path fourth = TestSupport::trashByPath(trash, dir.file("d/photo.jpg", "four"));
    EXPECT_EQ(first.filename(), ".DS_Store");
    // A name that starts with a dot counts as having no extension, so the number goes at the end.
    EXPECT_EQ(second.filename(), ".DS_Store 2");
    EXPECT_EQ(third.filename(), "photo.jpg");
    // Here the number goes before the extension: photo.jpg becomes photo 2.jpg.
    EXPECT_EQ(fourth.filename(), "photo 2.jpg");
    EXPECT_EQ(TestSupport::readBytes(first), "one");
    EXPECT_EQ(TestSupport::readBytes(second), "two");
    EXPECT_EQ(TestSupport::readBytes(fourth), "four");
    // The second record names the original path inside b, not the numbered name.
    EXPECT_NE(infoOf(second).find((dir / "b/.DS_Store").native()), std::string::npos);
}

// Moves prepared ahead write their records first, and those reach the disk with the job's one sync
// of the file system: finishing them writes nothing back on its own (refused here), where a move
// made at once does. A name taken meanwhile still moves the later one to the next name.
TEST(FreedesktopTrash, PreparedMovesShareTheJobsSync)
{
    TestSupport::removeTree(FreedesktopTrash::homeTrash());
    TempDir dir;
    dir.file("a/x.txt", "one");
    dir.file("b/x.txt", "two");
    dir.file("c/x.txt", "three");
    // runRefusing runs the block under the writeBack refusal and yields the block's return value.
    // Each number from 1 to 4 marks which step went wrong.
    const int result = TestSupport::runRefusing(TestSupport::Refusal::writeBack, [&] {
        FreedesktopTrash trash;
        std::vector<Descriptor> folders;
        for (const char *folder : {"a", "b", "c"})
            folders.emplace_back(::open((dir / folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        // Both prepared moves belong to this one bulk job.
        Changes job(Changes::Job::bulk);
        auto first = trash.prepareMoveAt(folders[0].get(), "x.txt", dir / "a/x.txt", job);
        auto second = trash.prepareMoveAt(folders[1].get(), "x.txt", dir / "b/x.txt", job);
        // A null record means the move did not write its record ahead, which is reported as 1.
        AtomicFile *const records[] = {first->record(), second->record()};
        if (!records[0] || !records[1])
            return 1;
        // A single sync covers both records before either move is finished.
        AtomicFile::syncTogether(records);
        try {
            // The second move is finished first and must get x.txt, and the first must then get x
            // 2.txt. Any other pair returns 2.
            if (second->finish().filename() != "x.txt" || first->finish().filename() != "x 2.txt")
                return 2;
        } catch (const Trash::Error &) {
            return 3;
        }
        try {
            Changes lone;
            // A move made at once has to write its own record back, which the refusal blocks, so
            // it must throw. Reaching 4 means it did not throw.
            trash.moveToTrashAt(folders[2].get(), "x.txt", dir / "c/x.txt", lone);
        } catch (const Trash::Error &) {
            return 0;
        }
        return 4;
    });
    EXPECT_EQ(result, 0)
        << "1: no record ahead, 2: other names, 3: failed, 4: a lone record not written back";
    const fs::path files = FreedesktopTrash::homeTrash() / "files";
    EXPECT_EQ(TestSupport::readBytes(files / "x.txt"), "two");
    EXPECT_EQ(TestSupport::readBytes(files / "x 2.txt"), "one");
    EXPECT_NE(infoOf(files / "x 2.txt").find((dir / "a/x.txt").native() + "\n"), std::string::npos);
    // The refused move left the third item where it was.
    EXPECT_EQ(TestSupport::readBytes(dir / "c/x.txt"), "three");
    // Only the two finished moves have records; the refused move left none.
    EXPECT_EQ(TestSupport::entriesBelow(FreedesktopTrash::homeTrash() / "info"),
              (std::set<std::string>{"x.txt.trashinfo", "x 2.txt.trashinfo"}));
}

// A free name costs one try, however many items of that name the Trash holds: the Trash is read
// once, at the first name found taken, and each search goes on where the last one for the name
// ended. Nothing that was there is replaced, and names other programs left are passed over.
TEST(FreedesktopTrash, FreeNameTakesOneTryWhateverTheTrashHolds)
{
    // 3000 names: .DS_Store, then .DS_Store 2 through .DS_Store 3000, all of them taken in both
    // files/ and info/.
    std::vector<std::string> thousands;
    for (int n = 1; n <= 3000; ++n)
        thousands.push_back(n == 1 ? std::string(".DS_Store") : ".DS_Store " + std::to_string(n));
    // Each case fills files/ and info/ first, then trashes expected.size() items of one name and
    // compares the names given, in order. In the gaps case, x 3.txt is free and is given first;
    // the next search goes on from 4, finds it taken, and gives x 5.txt and then x 6.txt. A record
    // alone, or a file alone, is enough to make its name taken.
    const struct {
        const char *label;
        std::vector<std::string> files;   // already in files/
        std::vector<std::string> records; // already in info/ (without .trashinfo)
        std::string name;
        std::vector<std::string> expected; // one item of the name for each
    } cases[] = {
        {"empty Trash", {}, {}, ".DS_Store", {".DS_Store", ".DS_Store 2", ".DS_Store 3", ".DS_Store 4"}},
        {"gaps left by others",
         {"x.txt", "x 2.txt", "x 4.txt"},
         {"x.txt", "x 2.txt", "x 4.txt"},
         "x.txt",
         {"x 3.txt", "x 5.txt", "x 6.txt"}},
        {"a record without its file", {}, {"x.txt", "x 2.txt"}, "x.txt", {"x 3.txt"}},
        {"a file without its record", {"x.txt"}, {}, "x.txt", {"x 2.txt", "x 3.txt"}},
        {"a name that is numbered itself", {"p 2.jpg"}, {"p 2.jpg"}, "p 2.jpg", {"p 2 2.jpg", "p 2 3.jpg"}},
        {"no extension", {"README"}, {"README"}, "README", {"README 2"}},
        {"thousands of one name",
         thousands,
         thousands,
         ".DS_Store",
         {".DS_Store 3001", ".DS_Store 3002", ".DS_Store 3003"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        // A fresh data home for each case, so homeTrash() is a Trash that only this case filled.
        const OwnDataHome dataHome(dir.folder("data"));
        const fs::path home = FreedesktopTrash::homeTrash();
        for (const auto &name : c.files)
            dir.file(("data/Trash/files/" + name), "old " + name);
        for (const auto &name : c.records)
            dir.file(("data/Trash/info/" + name + ".trashinfo"), "[Trash Info]\nPath=/old\n");
        // files/ and info/ are created even when a case puts nothing in them, so the Trash exists
        // before the first move.
        TestSupport::makeFolders(home / "files");
        TestSupport::makeFolders(home / "info");

        FreedesktopTrash trash;
        // Only the growth of namesTried over this case is compared.
        const std::uint64_t triesBefore = TrashPlaces::namesTried();
        std::vector<std::string> names;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const fs::path item =
                dir.file("items/" + std::to_string(i) + "/" + c.name, "new " + std::to_string(i));
            const fs::path trashed = trashAt(trash, item);
            names.push_back(trashed.filename().native());
            EXPECT_EQ(TestSupport::readBytes(trashed), "new " + std::to_string(i));
            // The expected Path value is built by replacing each space with %20. Every other
            // character is compared as it is.
            std::string recorded = item.native();
            for (std::size_t at = 0; (at = recorded.find(' ', at)) != std::string::npos;)
                recorded.replace(at, 1, "%20");
            EXPECT_NE(infoOf(trashed).find("\nPath=" + recorded + "\n"), std::string::npos);
        }
        EXPECT_EQ(names, c.expected);
        // One try each, and one more where the first name tried was taken.
        EXPECT_LE(TrashPlaces::namesTried() - triesBefore, c.expected.size() + 1);
        // Every file and record that was already there must be unchanged.
        for (const auto &name : c.files)
            EXPECT_EQ(TestSupport::readBytes(home / "files" / name), "old " + name);
        for (const auto &name : c.records)
            EXPECT_EQ(TestSupport::readBytes(home / "info" / (name + ".trashinfo")),
                      "[Trash Info]\nPath=/old\n");
    }
}

// Another program taking names in the same Trash at the same time: each item still gets a name of
// its own with its own record, and nothing is replaced.
TEST(FreedesktopTrash, TwoProcessesTrashingOneNameAtOnceReplaceNothing)
{
    TempDir dir;
    const OwnDataHome dataHome(dir.folder("data"));
    // 150 items for each process, all named .DS_Store, so the two children contend for the same
    // numbered names.
    constexpr int perProcess = 150;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < perProcess; ++i)
            dir.file("p" + std::to_string(p) + "/" + std::to_string(i) + "/.DS_Store",
                     std::to_string(p) + "/" + std::to_string(i));
    }
    for (int p = 0; p < 2; ++p) {
        // Each child trashes its own items, and the parent then checks the Trash the two children
        // shared.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // In the child, failed moves are counted. _exit skips the atexit handlers and static
        // destructors of the child's copy of the process, and exit status 1 means at least one
        // move failed.
        if (child == 0) {
            int failed = 0;
            FreedesktopTrash trash;
            for (int i = 0; i < perProcess; ++i) {
                try {
                    trashAt(trash, dir / ("p" + std::to_string(p)) / std::to_string(i) / ".DS_Store");
                } catch (const Trash::Error &) {
                    ++failed;
                }
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    // Both children must end normally with status 0.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const fs::path home = FreedesktopTrash::homeTrash();
    std::set<std::string> contents;
    // Each file's content is p/i, which is unique per item. Its record's Path must therefore end
    // in /p<p>/<i>/.DS_Store.
    for (const auto &name : TestSupport::entriesBelow(home / "files")) {
        const std::string content = TestSupport::readBytes(home / "files" / name);
        contents.insert(content);
        // The record names the item the file came from.
        EXPECT_NE(infoOf(home / "files" / name).find("/p" + content + "/.DS_Store\n"), std::string::npos)
            << name;
    }
    // 300 distinct contents mean no item replaced another, and 300 records mean each item has a
    // record of its own.
    EXPECT_EQ(contents.size(), 2u * perProcess);
    EXPECT_EQ(TestSupport::entriesBelow(home / "info").size(), 2u * perProcess);
}

// A Trash folder is made only for something moved into it: a move that fails, or a prepared one
// given up, leaves no Trash folder behind (and one that was there stays).
TEST(FreedesktopTrash, NoTrashFolderIsLeftWhereNothingWasMoved)
{
    enum class Step { missingItem, fullDisk, preparedGivenUp, preparedItemGone, preparedFinished };
    // trashAfter says whether the Trash folder, with both files/ and info/, must exist afterwards.
    // Only a finished move, or a Trash that was already there, leaves one.
    const struct {
        const char *label;
        Step step;
        bool trashWasThere;
        bool trashAfter;
    } cases[] = {
        {"the item is not there", Step::missingItem, false, false},
        {"a full disk", Step::fullDisk, false, false},
        {"a full disk, Trash already there", Step::fullDisk, true, true},
        {"a prepared move given up", Step::preparedGivenUp, false, false},
        {"a prepared move whose item went away", Step::preparedItemGone, false, false},
        {"a prepared move made", Step::preparedFinished, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path data = dir.folder("data");
        const OwnDataHome dataHome(data);
        if (c.trashWasThere) {
            TestSupport::makeFolders(data / "Trash/files");
            TestSupport::makeFolders(data / "Trash/info");
        }
        const fs::path item = dir.file("items/photo.jpg", "photo");
        const Descriptor folder(::open(item.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        FreedesktopTrash trash;
        Changes changes;
        switch (c.step) {
        case Step::missingItem:
            // The named item does not exist, so the move throws.
            EXPECT_THROW(trash.moveToTrashAt(folder.get(), "gone.jpg", dir / "items/gone.jpg", changes),
                         Trash::Error);
            break;
        case Step::fullDisk: {
            // Under the full-disk refusal the move must fail, and its description must carry the
            // system's text for a lack of space.
            const int result = TestSupport::runRefusing(TestSupport::Refusal::fullDisk, [&] {
                try {
                    trash.moveToTrashAt(folder.get(), "photo.jpg", item, changes);
                } catch (const Trash::Error &error) {
                    return error.description().contains(QStringLiteral("No space left on device")) ? 0 : 2;
                }
                return 1;
            });
            EXPECT_EQ(result, 0) << "1: moved, 2: another reason";
            break;
        }
        case Step::preparedGivenUp:
            // The prepared move is dropped without finish at the end of this statement. Its record
            // was made, yet no Trash folder may remain.
            EXPECT_NE(trash.prepareMoveAt(folder.get(), "photo.jpg", item, changes)->record(), nullptr);
            break;
        case Step::preparedItemGone: {
            const auto move = trash.prepareMoveAt(folder.get(), "photo.jpg", item, changes);
            // The item is moved aside between prepare and finish, so finish must throw. It is then
            // moved back so that the item-exists check below holds.
            fs::rename(item, dir / "photo.jpg");
            EXPECT_THROW(move->finish(), Trash::Error);
            fs::rename(dir / "photo.jpg", item);
            break;
        }
        case Step::preparedFinished:
            // A finished move lands in the data home's Trash under the unchanged name.
            EXPECT_EQ(trash.prepareMoveAt(folder.get(), "photo.jpg", item, changes)->finish(),
                      data / "Trash/files/photo.jpg");
            break;
        }
        EXPECT_EQ(fs::exists(data / "Trash"), c.trashAfter);
        EXPECT_EQ(fs::exists(data / "Trash/files") && fs::exists(data / "Trash/info"), c.trashAfter);
        // Only a finished move takes the item away from its folder.
        EXPECT_EQ(fs::exists(item), c.step != Step::preparedFinished);
    }
}

TEST(FreedesktopTrash, LongestNameIsShortenedInTheTrashOnly)
{
    TempDir dir;
    // 255 bytes, the longest name there is; the shortening must not end inside a character.
    const std::string name = std::string(239, 'a') + "한한한한.txt";
    const fs::path item = dir.file(name, "long");
    FreedesktopTrash trash;
    const fs::path trashed = TestSupport::trashByPath(trash, item);
    ASSERT_EQ(name.size(), 255u);
    // The record's name adds .trashinfo (10 bytes), so the name in files/ may be at most 245
    // bytes.
    EXPECT_LE(trashed.filename().native().size() + std::string(".trashinfo").size(), 255u);
    // The cut must not split a multi-byte character.
    EXPECT_TRUE(Text::isValidUtf8(trashed.filename().native()));
    // The record keeps the full original name, percent-encoded, not the shortened one.
    EXPECT_NE(infoOf(trashed).find(std::string(239, 'a') + "%ED%95%9C%ED%95%9C%ED%95%9C%ED%95%9C.txt\n"),
              std::string::npos);
    // Restoring to the original path brings back the full 255-byte name.
    TestSupport::restoreByPath(trash, trashed, item);
    EXPECT_EQ(TestSupport::readBytes(item), "long");
}

// The longest names, numbered too: each shortened name is a whole name of its own, with its
// record beside it, however the name's extension lies.
TEST(FreedesktopTrash, LongNamesNumberedInTheTrashStayWhole)
{
    // Four shapes of a 255-byte name. The first has a multi-byte tail. The second has an extension
    // of 253 bytes, past the 245-byte limit on its own. The third has no dot at all. The fourth
    // has a 54-byte extension that still fits.
    const std::string names[] = {
        std::string(239, 'a') + "한한한한.txt",
        "a." + std::string(253, 'b'), // an "extension" longer than any name the Trash can give
        std::string(255, 'c'),
        std::string(200, 'd') + "." + std::string(54, 'e'),
    };
    for (const auto &name : names) {
        SCOPED_TRACE(name.substr(0, 12));
        ASSERT_EQ(name.size(), 255u);
        TempDir dir;
        const OwnDataHome dataHome(dir.folder("data"));
        FreedesktopTrash trash;
        std::set<std::string> given;
        // Three items of the same long name: each must be shortened, the later two numbered as
        // well, and every name must still fit in 245 bytes.
        for (int i = 0; i < 3; ++i) {
            const fs::path item = dir.file(std::to_string(i) + "/" + name, std::to_string(i));
            const fs::path trashed = trashAt(trash, item);
            const std::string inTrash = trashed.filename().native();
            EXPECT_EQ(inTrash.find('\0'), std::string::npos);
            EXPECT_LE(inTrash.size() + std::string(".trashinfo").size(), 255u);
            EXPECT_TRUE(Text::isValidUtf8(inTrash));
            EXPECT_EQ(TestSupport::readBytes(trashed), std::to_string(i));
            // The record points into the item's own folder: 0, 1 or 2.
            EXPECT_NE(infoOf(trashed).find("/" + std::to_string(i) + "/"), std::string::npos);
            given.insert(inTrash);
        }
        // Three distinct names and three records, so shortening and numbering never made two names
        // collide.
        EXPECT_EQ(given.size(), 3u);
        EXPECT_EQ(TestSupport::entriesBelow(FreedesktopTrash::homeTrash() / "info").size(), 3u);
    }
}

TEST(FreedesktopTrash, RestorePutsBackAndNeverReplaces)
{
    TempDir dir;
    FreedesktopTrash trash;
    const fs::path original = dir.file("folder/inner.txt", "inner");
    const fs::path folder = original.parent_path();
    // A whole folder is trashed together with its content.
    const fs::path trashed = TestSupport::trashByPath(trash, folder);
    EXPECT_FALSE(fs::exists(folder));

    // Something new took the name meanwhile: the restore fails and both stay.
    dir.folder("folder");
    // A new, empty folder now holds the original name, so the restore must fail with the system's
    // text for an existing file rather than merge or replace.
    try {
        TestSupport::restoreByPath(trash, trashed, folder);
        ADD_FAILURE() << "restore replaced an existing entry";
    } catch (const Trash::Error &error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("File exists")))
            << error.description().toStdString();
    }
    // The failed restore left the trashed folder and its content untouched.
    EXPECT_TRUE(fs::exists(trashed / "inner.txt"));

    // With the name free again, the restore succeeds and removes the record as well.
    fs::remove(folder);
    TestSupport::restoreByPath(trash, trashed, folder);
    EXPECT_EQ(TestSupport::readBytes(original), "inner");
    EXPECT_FALSE(fs::exists(trashed));
    EXPECT_FALSE(fs::exists(trashed.parent_path().parent_path() / "info" / "folder.trashinfo"));
}

// A folder swapped for a link after it was opened: the move takes the entry of the folder held
// open, never the one the link leads to.
TEST(FreedesktopTrash, MoveActsOnTheFolderHeldOpenNotOnALinkPutInItsPlace)
{
    TempDir dir;
    dir.file("shared/sub/.DS_Store", "scanned");
    const fs::path outside = dir.file("elsewhere/.DS_Store", "not below the root");
    // The descriptor is opened before the swap, so it still refers to the real folder.
    const Descriptor folder(::open((dir / "shared/sub").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    // swapForLink puts a link to elsewhere at shared/sub. The original folder stays at
    // shared/sub.old, as the check below relies on.
    TestSupport::swapForLink(dir / "shared/sub", outside.parent_path());

    FreedesktopTrash trash;
    Changes changes;
    const fs::path trashed =
        trash.moveToTrashAt(folder.get(), ".DS_Store", dir / "shared/sub/.DS_Store", changes);
    // The trashed file is the one from the folder held open, and the file the link leads to keeps
    // its content.
    EXPECT_EQ(TestSupport::readBytes(trashed), "scanned");
    EXPECT_FALSE(fs::exists(dir / "shared/sub.old/.DS_Store"));
    EXPECT_EQ(TestSupport::readBytes(outside), "not below the root");
}

TEST(FreedesktopTrash, MissingItemFailsWithSystemText)
{
    TempDir dir;
    FreedesktopTrash trash;
    try {
        TestSupport::trashByPath(trash, dir / "nothing-here");
        ADD_FAILURE() << "no error";
    } catch (const Trash::Error &error) {
        // The description names the item and carries the system's text for a missing file.
        EXPECT_TRUE(error.description().contains(QStringLiteral("nothing-here")));
        EXPECT_TRUE(error.description().contains(QStringLiteral("No such file or directory")));
    }
    // No reservation is left behind.
    const fs::path info = FreedesktopTrash::homeTrash() / "info" / "nothing-here.trashinfo";
    // No record stays reserved in info/ for the failed move.
    EXPECT_FALSE(fs::exists(info));
}

TEST(FreedesktopTrash, ItemOnAnotherDeviceGoesToThatVolumesTrash)
{
    // /dev/shm serves as the second file system, but only when it is writable and on a different
    // device than the home Trash's data folder.
    const fs::path top = "/dev/shm";
    if (::access(top.c_str(), W_OK) != 0 ||
        deviceOf(top) == deviceOf(FreedesktopTrash::homeTrash().parent_path()))
        GTEST_SKIP() << "no writable second file system";
    // The two places a volume Trash can take: <uid> inside a shared .Trash, or a .Trash-<uid> of
    // the user's own.
    const std::string uid = std::to_string(::getuid());
    const fs::path shared = top / ".Trash";
    const fs::path own = top / (".Trash-" + uid);
    // symlink_status is used so that a dangling link also counts as present.
    if (fs::exists(fs::symlink_status(shared)) || fs::exists(fs::symlink_status(own)))
        GTEST_SKIP() << "the second file system already has a trash";

    // The states of the shared .Trash. Only a real folder with the sticky bit is used; the other
    // three cases fall back to .Trash-<uid>.
    enum class Shared { none, sticky, notSticky, link };
    const struct {
        Shared shared;
        fs::path expected;
    } cases[] = {
        {Shared::none, own / "files"},
        {Shared::sticky, shared / uid / "files"},
        {Shared::notSticky, own / "files"}, // anybody could have planted it
        {Shared::link, own / "files"},
    };
    // The folder that the link case points .Trash at.
    const fs::path sticky = top / ("quillfern-sticky-" + std::to_string(::getpid()));
    const fs::path item = top / ("quillfern-trash-test-" + std::to_string(::getpid()));
    // Leaves the second file system as it was, also when a check fails.
    struct Cleanup {
        std::vector<fs::path> paths;
        ~Cleanup()
        {
            for (const auto &path : paths)
                TestSupport::removeTree(path);
        }
    };
    for (const auto &c : cases) {
        // Built for each case, so the destructor clears all four paths at the end of every
        // iteration.
        const Cleanup cleanup{{item, shared, own, sticky}};
        if (c.shared == Shared::sticky || c.shared == Shared::notSticky) {
            fs::create_directory(shared);
            ::chmod(shared.c_str(), c.shared == Shared::sticky ? 01777 : 0777);
        } else if (c.shared == Shared::link) {
            fs::create_directory(sticky);
            ::chmod(sticky.c_str(), 01777);
            fs::create_directory_symlink(sticky, shared);
        }
        TestSupport::writeBytes(item, "x");

        FreedesktopTrash trash;
        const fs::path trashed = TestSupport::trashByPath(trash, item);
        EXPECT_EQ(trashed.parent_path(), c.expected);
        EXPECT_FALSE(fs::exists(item));
        // On a volume the recorded path is relative to the volume's top folder.
        EXPECT_NE(infoOf(trashed).find("\nPath=" + item.filename().native() + "\n"), std::string::npos)
            << infoOf(trashed);
        struct stat st {};
        // lstat on the user's own Trash folder (<uid> or .Trash-<uid>) does not follow a link, and
        // the folder must have mode 0700.
        ASSERT_EQ(::lstat(c.expected.parent_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        TestSupport::restoreByPath(trash, trashed, item);
        EXPECT_EQ(TestSupport::readBytes(item), "x");
    }

    // A move that fails on a full volume leaves no Trash folder there.
    const Cleanup cleanup{{item, own}};
    TestSupport::writeBytes(item, "x");
    // Under the full-disk refusal the move must throw, and 0 means it did.
    const int result = TestSupport::runRefusing(TestSupport::Refusal::fullDisk, [&] {
        FreedesktopTrash trash;
        try {
            trashAt(trash, item);
        } catch (const Trash::Error &) {
            return 0;
        }
        return 1;
    });
    EXPECT_EQ(result, 0);
    // No .Trash-<uid> may be created, and the item stays in place.
    EXPECT_FALSE(fs::exists(fs::symlink_status(own)));
    EXPECT_TRUE(fs::exists(item));
}

TEST(FreedesktopTrash, UnprivilegedUserCannotTrashWhatItCannotMove)
{
    TempDir dir;
    const fs::path item = dir.file("locked/.DS_Store", "x");
    // With write permission taken off its folder, the item cannot be removed from it by an
    // unprivileged user.
    ASSERT_EQ(::chmod(item.parent_path().c_str(), 0555), 0);
    // A data folder the unprivileged user owns, so only the move itself can be refused.
    const fs::path ownData = dir.folder("own-data");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(ownData.c_str(), 65534, 65534), 0);
    }
    const std::string savedDataHome = std::getenv("XDG_DATA_HOME");
    // The block's description text comes back as a string, or moved if nothing was thrown.
    const std::string text = TestSupport::runAsNobodyCapture([&] {
        ::setenv("XDG_DATA_HOME", ownData.c_str(), 1);
        std::string result = "moved";
        try {
            FreedesktopTrash trash;
            TestSupport::trashByPath(trash, item);
        } catch (const Trash::Error &error) {
            result = error.description().toStdString();
        }
        ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
        return result;
    });
    // The move must fail with the system's permission text. The item stays, and neither a record
    // nor a Trash folder appears in the data folder.
    EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(item));
    EXPECT_FALSE(fs::exists(ownData / "Trash/info/.DS_Store.trashinfo"));
    EXPECT_FALSE(fs::exists(ownData / "Trash"));
}

TEST(FreedesktopTrash, InstalledTrashReplacesTheShared)
{
    // A Trash subclass that moves nothing and returns a path under /fake.
    struct Fake : Trash {
        fs::path moveToTrashAt(int, const std::string &name, const fs::path &, Changes &) override
        {
            return fs::path("/fake") / name;
        }
        void restoreAt(const fs::path &, int, const std::string &, const fs::path &) override {}
    } fake;
    // By default, shared() is a FreedesktopTrash.
    EXPECT_NE(dynamic_cast<FreedesktopTrash *>(&Trash::shared()), nullptr);
    // install replaces what shared() returns, and installing nullptr brings the FreedesktopTrash
    // back.
    Trash::install(&fake);
    EXPECT_EQ(&Trash::shared(), &fake);
    Trash::install(nullptr);
    EXPECT_NE(dynamic_cast<FreedesktopTrash *>(&Trash::shared()), nullptr);
}
