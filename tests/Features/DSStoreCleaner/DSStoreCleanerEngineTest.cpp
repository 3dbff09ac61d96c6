/*
 * Tests DSStoreCleanerEngine, which scans dropped paths for .DS_Store entries, "._" AppleDouble
 * files and __MACOSX folders, lists each with its kind and size, and moves them to the Trash on
 * trashAll. The helpers reduce the engine's items to paths relative to a base, and they install a
 * Trash that refuses every move through Trash::install. The tests check which names and types
 * match, how the per-kind include flags rebuild the list, and that trashAll writes into the home
 * Trash with one folder sync. They also check how an item's status reads when a move is refused,
 * the entry is gone, or its folder was swapped for a link.
 */
#include "Features/DSStoreCleaner/DSStoreCleanerEngine.h"

#include "Core/FilePath.h"
#include "Core/Files/Changes.h"
#include "Platform/FreedesktopTrash.h"
#include "support/FakeTrash.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Engine = DSStoreCleanerEngine;
using Kind = Engine::Kind;
using State = Engine::Item::Status::Kind;
using TestSupport::TempDir;

namespace {

// One listed item, reduced to its path relative to the base, its kind and its size, and compared
// field by field through the defaulted ==.
struct Found {
    std::string path;
    Kind kind;
    std::int64_t size;
    bool operator==(const Found &) const = default;
};

// Keeps the engine's own item order, so the expected lists below are written in that order.
std::vector<Found> found(const Engine &engine, const fs::path &base)
{
    std::vector<Found> out;
    for (const auto &item : engine.items())
        out.push_back({item.url.lexically_relative(base).native(), item.kind, item.size});
    return out;
}

// Lets gtest print a Found in failure messages as path/kind/size.
void PrintTo(const Found &f, std::ostream *os)
{
    *os << f.path << "/" << int(f.kind) << "/" << f.size;
}

// A Trash that refuses every item, running a step first.
struct RefusingTrash : Trash {
    // Called with the item's path just before the refusal, so a test can change the disk at the
    // moment of the move.
    std::function<void(const fs::path &)> before;
    fs::path moveToTrashAt(int, const std::string &, const fs::path &item, Changes &) override
    {
        if (before)
            before(item);
        // The thrown message becomes the item's failure status; the tests read back "refused".
        throw Trash::Error(QStringLiteral("refused"));
    }
    // Nothing to restore, since this Trash never moves anything.
    void restoreAt(const fs::path &, int, const std::string &, const fs::path &) override {}
};

// Installs the given Trash for its own scope and installs nullptr when the scope ends.
struct InstalledTrash {
    explicit InstalledTrash(Trash *trash) { Trash::install(trash); }
    ~InstalledTrash() { Trash::install(nullptr); }
};

} // namespace

TEST(DSStoreCleaner, FindsTheThreeKindsByNameAndType)
{
    TempDir dir;
    // Resolved, so that lexically_relative against the engine's item paths gives the short names
    // in the expected list.
    const fs::path root = FilePath::realPathOrSame(dir.folder("r"));
    dir.file("r/.DS_Store", "1234");
    // Matching is case-sensitive, so this file and the lower-case __macosx folder are not listed.
    dir.file("r/.ds_store", "no");
    dir.folder("r/sub/.DS_Store/inside"); // a folder of that name counts
    dir.file("r/sub/.DS_Store/inside/x", "123");
    dir.file("r/._photo.jpg", "12");
    dir.file("r/._.DS_Store", "1");
    dir.file("r/._dir/.DS_Store", "12345"); // "._" folders are entered
    // A file named __MACOSX is not listed; only a folder of that name matches.
    dir.file("r/__MACOSX", "not a folder");
    // 15 = 10 + 5 bytes: the size of a __MACOSX folder is the sum of the files anywhere below it.
    dir.file("r/a/__MACOSX/._a", "1234567890");
    dir.file("r/a/__MACOSX/deep/._b", "12345");
    dir.folder("r/empty/__MACOSX");
    dir.folder("r/__macosx");
    // A dangling link with an ordinary name is not junk.
    fs::create_symlink("/nonexistent", root / "b.link");
    // The link text "elsewhere" is 9 bytes, the size listed for sub/._link.
    fs::create_symlink("elsewhere", root / "sub/._link");

    Engine engine;
    engine.addURLs({root});
    const std::vector<Found> expected = {
        {".DS_Store", Kind::dsStore, 4},        {"._.DS_Store", Kind::appleDouble, 1},
        {"._dir/.DS_Store", Kind::dsStore, 5},  {"._photo.jpg", Kind::appleDouble, 2},
        {"a/__MACOSX", Kind::macosxFolder, 15}, {"empty/__MACOSX", Kind::macosxFolder, 0},
        {"sub/.DS_Store", Kind::dsStore, 3},    {"sub/._link", Kind::appleDouble, 9}, // a link's own size
    };
    EXPECT_EQ(found(engine, root), expected);
    // Everything looked at except what lies inside matched folders.
    EXPECT_EQ(engine.scannedCount(), 17);
    // 39 = 4 + 1 + 5 + 2 + 15 + 0 + 3 + 9, the sizes of all eight listed items.
    EXPECT_EQ(engine.pendingSize(), 39);

    QSignalSpy flagSpy(&engine, &Engine::includeAppleDoubleChanged);
    QSignalSpy itemsSpy(&engine, &Engine::itemsChanged);
    // Turning AppleDouble off drops the three "._" items, which leaves 8 - 3 = 5.
    engine.setIncludeAppleDouble(false);
    EXPECT_EQ(engine.items().size(), 5u);
    EXPECT_EQ(found(engine, root)[2].path, "a/__MACOSX"); // still holds "._" files
    // Setting false a second time: the flag signal stays at one, while itemsChanged fires again.
    engine.setIncludeAppleDouble(false);
    EXPECT_EQ(flagSpy.count(), 1);
    EXPECT_EQ(itemsSpy.count(), 2); // every assignment rescans
    engine.setIncludeDSStore(false);
    engine.setIncludeMacosx(false);
    // With all three kinds off, nothing is listed.
    EXPECT_TRUE(engine.items().empty());
    engine.setIncludeMacosx(true);
    // Only the two __MACOSX folders come back, because the other two kinds are still off.
    EXPECT_EQ(engine.items().size(), 2u);
}

TEST(DSStoreCleaner, DroppedJunkIsAnItemByItself)
{
    TempDir dir;
    const fs::path base = FilePath::realPathOrSame(dir.path());
    dir.file("x/.DS_Store", "12");
    dir.file("x/__MACOSX/._in", "123");
    dir.file("x/._photo.jpg", "1");
    dir.folder("x/._folder");
    Engine engine;
    // Dropped entries that are junk themselves become items. The "._folder" folder and the two
    // missing paths do not, yet all six count as scanned roots.
    engine.addURLs({base / "x/.DS_Store", base / "x/__MACOSX", base / "x/._photo.jpg", base / "x/._folder",
                    base / "gone/.DS_Store", base / "gone/._x"});
    EXPECT_EQ(found(engine, base), (std::vector<Found>{{"x/.DS_Store", Kind::dsStore, 2},
                                                       {"x/._photo.jpg", Kind::appleDouble, 1},
                                                       {"x/__MACOSX", Kind::macosxFolder, 3}}));
    EXPECT_EQ(engine.scannedRoots().size(), 6u);

    // A root inside another root lists its entries once, whichever comes first.
    for (const auto &roots : {std::vector<fs::path>{base / "x/.DS_Store", base / "x"},
                              std::vector<fs::path>{base / "x", base / "x/.DS_Store"}}) {
        Engine nested;
        nested.addURLs(roots);
        // Three items in either order, because the .DS_Store root is not listed again under the x
        // root.
        EXPECT_EQ(nested.items().size(), 3u);
    }
}

TEST(DSStoreCleaner, TrashAllMovesIntoTheTrashOfTheTestHome)
{
    TempDir dir;
    const fs::path root = FilePath::realPathOrSame(dir.folder("photos"));
    dir.file("photos/.DS_Store", "ds");
    dir.file("photos/._a.jpg", "ad");
    dir.file("photos/a.jpg", "photo");
    dir.file("photos/__MACOSX/._a.jpg", "inner");
    Engine engine;
    // The nested root lies inside a folder that is trashed as a whole.
    engine.addURLs({root, root / "__MACOSX/._a.jpg"});
    // Four items: .DS_Store, ._a.jpg, the __MACOSX folder and the ._a.jpg root nested inside it.
    ASSERT_EQ(engine.items().size(), 4u);

    // The Trash's records reach the disk with one sync of their folder for the whole pass.
    const std::uint64_t syncsBefore = Changes::folderSyncsMade();
    engine.trashAll();
    EXPECT_EQ(Changes::folderSyncsMade(), syncsBefore + 1);
    EXPECT_EQ(engine.trashedCount(), 4);
    EXPECT_EQ(engine.pendingSize(), 0);
    const fs::path files = FreedesktopTrash::homeTrash() / "files";
    for (const auto &item : engine.items()) {
        // symlink_status, so that a link left behind would still count as existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(item.url))) << item.url;
        if (item.url == root / "__MACOSX/._a.jpg") {
            EXPECT_EQ(item.trashedTo, std::nullopt); // went with its folder
        } else {
            ASSERT_TRUE(item.trashedTo.has_value()) << item.url;
            EXPECT_EQ(item.trashedTo->parent_path(), files);
        }
    }
    // Files that are not junk stay in place with their bytes.
    EXPECT_EQ(TestSupport::readBytes(root / "a.jpg"), "photo");

    // Cross-checks with the trash-list program when it is installed; each original path must
    // appear on a line of its own.
    if (TestSupport::haveProgram(QStringLiteral("trash-list"))) {
        const auto listed = TestSupport::run(QStringLiteral("trash-list"), {});
        for (const char *name : {"/.DS_Store", "/._a.jpg", "/__MACOSX"})
            EXPECT_NE(listed.out.find(root.native() + name + "\n"), std::string::npos)
                << listed.out << listed.err;
    }
    engine.trashAll(); // nothing pending: nothing happens
    EXPECT_EQ(engine.trashedCount(), 4);
}

TEST(DSStoreCleaner, RefusedMoveFailsAlsoWhenTheEntryIsGone)
{
    TempDir dir;
    const fs::path root = FilePath::realPathOrSame(dir.folder("r"));
    dir.file("r/.DS_Store");
    dir.file("r/gone/._x");
    RefusingTrash trash;
    // Deletes ._x while the move is being refused, so that entry is gone when the engine looks at
    // the outcome.
    trash.before = [&](const fs::path &item) {
        if (item.filename() == "._x")
            fs::remove(item);
    };
    InstalledTrash installed(&trash);
    Engine engine;
    engine.addURLs({root});
    engine.trashAll();
    ASSERT_EQ(engine.items().size(), 2u);
    // The refused .DS_Store fails with the Trash's message.
    EXPECT_EQ(engine.items()[0].status, Engine::Item::Status::failed(QStringLiteral("refused")));
    // Gone by other means than this pass: not moved to the Trash by us.
    EXPECT_EQ(engine.items()[1].status, Engine::Item::Status::failed(QStringLiteral("refused")));
    // Failed items are no longer pending, so pendingSize is 0 even though nothing moved.
    EXPECT_EQ(engine.failedCount(), 2);
    EXPECT_EQ(engine.pendingSize(), 0);
}

TEST(DSStoreCleaner, ItemMovedAwaySinceTheScanFailsWithTheSystemsReason)
{
    TempDir dir;
    const fs::path root = FilePath::realPathOrSame(dir.folder("r"));
    dir.file("r/sub/.DS_Store", "ds");
    dir.file("r/._kept", "ad");
    Engine engine;
    engine.addURLs({root});
    ASSERT_EQ(engine.pendingCount(), 2);
    // Renaming the folder after the scan leaves the listed path pointing at nothing.
    fs::rename(root / "sub", root / "sub2");

    engine.trashAll();
    // ._kept still moves, and only the item under the renamed folder fails.
    EXPECT_EQ(engine.trashedCount(), 1);
    EXPECT_EQ(engine.failedCount(), 1);
    const auto &moved = engine.items()[1];
    ASSERT_EQ(moved.url, root / "sub/.DS_Store");
    // The failure text ends with the system's text for the missing path.
    EXPECT_EQ(moved.status,
              Engine::Item::Status::failed(QString::fromUtf8(
                  "'.DS_Store' 항목을 휴지통으로 옮기지 못했습니다. (No such file or directory)")));
    EXPECT_FALSE(moved.trashedTo);
    // The file under the new folder name is left untouched.
    EXPECT_EQ(TestSupport::readBytes(root / "sub2/.DS_Store"), "ds");
}

TEST(DSStoreCleaner, UnexaminableEntryAfterRefusalStaysFailed)
{
    TempDir dir;
    const fs::path own = FilePath::realPathOrSame(dir.folder("own"));
    // When run as root, the folder is given owner and group 65534 before the runAsNobodyCapture
    // child creates entries inside it.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    }
    const std::string result = TestSupport::runAsNobodyCapture([&] {
        const fs::path folder = own / "f";
        fs::create_directory(folder);
        TestSupport::writeBytes(folder / ".DS_Store", "x");
        RefusingTrash trash;
        // The folder loses its search permission: lstat then fails with EACCES, not ENOENT.
        trash.before = [&](const fs::path &) { ::chmod(folder.c_str(), 0600); };
        InstalledTrash installed(&trash);
        Engine engine;
        engine.addURLs({folder});
        engine.trashAll();
        ::chmod(folder.c_str(), 0700);
        return engine.items().size() == 1 ? engine.items()[0].status.message.toStdString() : "no item";
    });
    // The refusal message stays, rather than a message built from the failed lstat.
    EXPECT_EQ(result, "refused");
}

TEST(DSStoreCleaner, UnreadableFoldersAreCountedAsUnprivilegedUser)
{
    TempDir dir;
    dir.file("r/closed/.DS_Store");
    dir.file("r/__MACOSX/closed/._x", "12");
    dir.file("r/__MACOSX/._y", "123");
    // 0300 gives write and search but no read, so the folder can be entered but not listed.
    ASSERT_EQ(::chmod((dir / "r/closed").c_str(), 0300), 0);
    ASSERT_EQ(::chmod((dir / "r/__MACOSX/closed").c_str(), 0300), 0);
    const std::string result = TestSupport::runAsNobodyCapture([&] {
        Engine engine;
        engine.addURLs({dir / "r"});
        std::string out = std::to_string(engine.scan.unreadableCount);
        for (const auto &item : engine.items())
            out += " " + item.url.filename().native() + "=" + std::to_string(item.size);
        return out;
    });
    // Both closed folders count as unreadable, and closed/.DS_Store is not listed. __MACOSX is
    // sized 3, from ._y, the only file that could be read below it.
    EXPECT_EQ(result, "2 __MACOSX=3");
}

// A scanned folder swapped for a link to a folder outside the root between the scan and the move:
// the item fails with the system's reason, and neither the file the link leads to nor the one in
// the folder moved aside is touched.
TEST(DSStoreCleaner, FolderSwappedForALinkSinceTheScanIsNotFollowed)
{
    TempDir dir;
    const fs::path root = FilePath::realPathOrSame(dir.folder("shared"));
    dir.file("shared/sub/.DS_Store", "scanned");
    const fs::path outside = dir.file("elsewhere/.DS_Store", "not below the root");
    Engine engine;
    engine.addURLs({root});
    ASSERT_EQ(engine.pendingCount(), 1);
    // swapForLink moves sub aside to sub.old and puts a link to the outside folder in its place.
    TestSupport::swapForLink(root / "sub", outside.parent_path());
    const fs::path trashed = FreedesktopTrash::homeTrash() / "files";
    // Records the Trash's files folder before the pass, to show afterwards that nothing was added.
    const auto trashedBefore =
        fs::exists(trashed) ? TestSupport::entriesBelow(trashed) : std::set<std::string>();

    engine.trashAll();
    // The move fails with the text for ENOTDIR instead of following the link to the outside
    // folder.
    EXPECT_EQ(engine.items()[0].status,
              Engine::Item::Status::failed(
                  QString::fromUtf8("'.DS_Store' 항목을 휴지통으로 옮기지 못했습니다. (Not a directory)")));
    EXPECT_EQ(TestSupport::readBytes(outside), "not below the root");
    EXPECT_EQ(TestSupport::readBytes(root / "sub.old/.DS_Store"), "scanned");
    EXPECT_EQ(fs::exists(trashed) ? TestSupport::entriesBelow(trashed) : std::set<std::string>(),
              trashedBefore);
}

// The folder swapped for a link at the very moment of the first move, after the pass reached it:
// both moves act on the folder the scan found (moved aside, still below the root), the second one
// too, and nothing the link leads to is touched.
TEST(DSStoreCleaner, FolderSwappedDuringThePassKeepsActingOnTheScannedFolder)
{
    TempDir dir;
    // Records each path it moves in trash.moved and runs beforeMove at each move.
    FakeTrash trash(dir / "trash");
    const fs::path root = FilePath::realPathOrSame(dir.folder("shared"));
    dir.file("shared/sub/.DS_Store", "scanned");
    dir.file("shared/sub/deeper/.DS_Store", "scanned deeper");
    dir.file("elsewhere/.DS_Store", "not below the root");
    dir.file("elsewhere/deeper/.DS_Store", "not below the root either");
    Engine engine;
    engine.addURLs({root});
    ASSERT_EQ(engine.pendingCount(), 2);
    // Swaps sub for a link at the first move only; the is_symlink check prevents a second swap.
    trash.beforeMove = [&](const fs::path &) {
        if (!fs::is_symlink(root / "sub"))
            TestSupport::swapForLink(root / "sub", dir / "elsewhere");
    };

    engine.trashAll();
    EXPECT_EQ(engine.trashedCount(), 2);
    ASSERT_EQ(trash.moved.size(), 2u);
    // Both moved files hold the contents the scan saw, so both moves acted on the folder now named
    // sub.old.
    EXPECT_EQ(TestSupport::readBytes(trash.moved[0]), "scanned");
    EXPECT_EQ(TestSupport::readBytes(trash.moved[1]), "scanned deeper");
    // sub.old keeps only deeper, whose .DS_Store went to the Trash.
    EXPECT_EQ(TestSupport::entriesBelow(root / "sub.old"), (std::set<std::string>{"deeper"}));
    // The link's target keeps every entry it had.
    EXPECT_EQ(TestSupport::entriesBelow(dir / "elsewhere"),
              (std::set<std::string>{".DS_Store", "deeper", "deeper/.DS_Store"}));
}
