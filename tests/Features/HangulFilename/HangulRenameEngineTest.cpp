/*
 * Tests the engine that lists file and folder names lying outside a chosen Unicode form, composed
 * NFC or decomposed NFD, and renames them into it. Each test builds a tree in a TempDir and calls
 * addURLs, which stores the roots and scans them. It then checks the items and counts, calls
 * applyAll, and checks the disk, the rows and the roots afterwards. setForm and rescan rebuild the
 * list from the stored roots, so one engine can be turned around. Permission cases run the engine
 * as an unprivileged user so the chmod bits bite. The link tests read the rewritten link rows
 * through engine.links.
 */
#include "Features/HangulFilename/HangulRenameEngine.h"

#include "Core/Text.h"
#include "support/LinkShapes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;
using Status = HangulRenameEngine::Item::Status;
using TestSupport::TempDir;

namespace {

// Both spellings show the same text but differ in bytes, and the tests rely on that difference.
const std::string hangulNfc = "한글 문서";
const std::string hangulNfd = Text::toNfd(hangulNfc);

using TestSupport::entriesBelow;

// Returns the raw last path component of each item, in list order. Tests can then compare NFC and
// NFD spellings byte for byte rather than as equal-looking text.
std::vector<std::string> names(const HangulRenameEngine &engine)
{
    std::vector<std::string> out;
    for (const auto &item : engine.items())
        out.push_back(fs::path(item.url).filename().native());
    return out;
}

} // namespace

TEST(HangulRenameEngine, FormRawValuesAndLabels)
{
    EXPECT_EQ(HangulRenameEngine::formFromString("nfc"), HangulRenameEngine::Form::nfc);
    EXPECT_EQ(HangulRenameEngine::formFromString("nfd"), HangulRenameEngine::Form::nfd);
    // Only the exact lowercase raw value parses, so an uppercase spelling yields nullopt.
    EXPECT_EQ(HangulRenameEngine::formFromString("NFC"), std::nullopt);
    EXPECT_EQ(HangulRenameEngine::toString(HangulRenameEngine::Form::nfd), QStringLiteral("nfd"));
    EXPECT_EQ(HangulRenameEngine::label(HangulRenameEngine::Form::nfc),
              QStringLiteral("Windows용 · 완성형 (NFC)"));
}

TEST(HangulRenameEngine, ScanFindsNamesOutsideTheFormAndLeavesOthersAlone)
{
    TempDir dir;
    // The root has a decomposed name, so it is listed as an item as well as scanned.
    const fs::path root = dir.folder(hangulNfd);      // root itself is examined
    dir.file(hangulNfd + "/" + hangulNfd + ".hwp");   // decomposed file
    dir.file(hangulNfd + "/" + hangulNfc + " 2.hwp"); // already composed
    dir.file(hangulNfd + "/plain.txt");               // ASCII: normalized in either form
    dir.file(hangulNfd + "/\xc7\xd1\xb1\xdb.txt");    // CP949 bytes: never an item
    // Entries inside a package folder are skipped, but the package folder's own name is still
    // judged. This one is ASCII and is counted as already normalized.
    dir.file(hangulNfd + "/Pages.app/" + hangulNfd);  // inside a package: never examined
    dir.file(hangulNfd + "/" + Text::toNfd("키노트") + ".KEY/x/" + hangulNfd); // package, any case
    // This link points back at the root. It is listed for its own decomposed name, and the scan
    // does not enter it, which would otherwise loop.
    fs::create_symlink(root, root / Text::toNfd("링크")); // a link is examined, not followed

    HangulRenameEngine engine;
    engine.addURLs({root});
    // Path order compares composed forms: 링 < 키 < 한.
    const std::vector<std::string> expected = {hangulNfd, Text::toNfd("링크"), Text::toNfd("키노트") + ".KEY",
                                               hangulNfd + ".hwp"};
    // The root sorts first because its path is a prefix of every entry below it.
    std::vector<std::string> found = names(engine);
    EXPECT_EQ(found, expected);
    // The composed name, plain.txt and Pages.app are already normalized.
    EXPECT_EQ(engine.alreadyNormalizedCount(), 3);
    EXPECT_EQ(engine.items()[0].newName, hangulNfc);
    EXPECT_TRUE(engine.items()[0].isDirectory);
    EXPECT_FALSE(engine.items()[1].isDirectory);
    // Nothing has been applied yet, so every listed item is still pending.
    EXPECT_EQ(engine.pendingCount(), 4);

    // The other direction finds the composed names instead.
    engine.setForm(HangulRenameEngine::Form::nfd);
    EXPECT_EQ(names(engine), (std::vector<std::string>{hangulNfc + " 2.hwp"}));
    EXPECT_EQ(engine.items()[0].newName, Text::toNfd(hangulNfc + " 2.hwp"));
}

TEST(HangulRenameEngine, RootsAreStandardizedAndComparedByBytes)
{
    TempDir dir;
    const fs::path nfd = dir.folder(hangulNfd);
    const fs::path nfc = dir.folder(hangulNfc);
    HangulRenameEngine engine;
    QSignalSpy rootsSpy(&engine, &HangulRenameEngine::scannedRootsChanged);
    QSignalSpy itemsSpy(&engine, &HangulRenameEngine::itemsChanged);
    // The trailing slash and the "." form standardize to the same path as nfd and are dropped as
    // duplicates. nfc differs only in bytes, so it stays as a second root, and the whole call
    // emits one roots signal.
    engine.addURLs({nfd, fs::path(nfd.native() + "/"), dir.path() / "." / hangulNfd, nfc});
    EXPECT_EQ(engine.scannedRoots(), (std::vector<fs::path>{nfd, nfc}));
    EXPECT_EQ(rootsSpy.count(), 1);
    // An empty call leaves the roots unchanged, so no roots signal fires, but the engine still
    // rescans and emits itemsChanged.
    engine.addURLs({});
    EXPECT_EQ(rootsSpy.count(), 1);
    EXPECT_EQ(itemsSpy.count(), 2); // the empty call rescanned too
}

TEST(HangulRenameEngine, NestedRootsListAnEntryOnce)
{
    TempDir dir;
    const fs::path outer = dir.folder("outer");
    const fs::path inner = dir.folder("outer/" + hangulNfd);
    dir.file("outer/" + hangulNfd + "/" + hangulNfd);
    // Whichever order the roots come in, the inner folder's entries are reached through both
    // roots. They must appear once, giving two items rather than four.
    for (const auto &roots : {std::vector<fs::path>{outer, inner}, std::vector<fs::path>{inner, outer}}) {
        HangulRenameEngine engine;
        engine.addURLs(roots);
        EXPECT_EQ(engine.items().size(), 2u);
    }
}

TEST(HangulRenameEngine, ApplyRenamesDeepestFirstAndFollowsRenamedRoot)
{
    TempDir dir;
    const fs::path other = dir.folder("other");
    const fs::path root = dir.folder(hangulNfd);
    dir.file(hangulNfd + "/" + hangulNfd + ".txt", "contents");
    HangulRenameEngine engine;
    engine.addURLs({other, root});
    ASSERT_EQ(engine.items().size(), 2u);
    // The folder sorts before its file, and "other" contributes no item, so row 0 is the folder.
    const QUuid folderId = engine.items()[0].id;

    // The file is renamed before its folder, so its path under the folder's old name is still
    // valid when its turn comes.
    engine.applyAll();
    EXPECT_EQ(engine.doneCount(), 2);
    EXPECT_EQ(engine.items()[0].id, folderId); // same rows, same order
    EXPECT_EQ(engine.items()[0].url, dir / hangulNfc);
    // The file was renamed first, inside the folder's old name.
    EXPECT_EQ(engine.items()[1].url, dir / hangulNfd / (hangulNfc + ".txt"));
    // The stored root moves with the renamed folder, while "other" stays in its place.
    EXPECT_EQ(engine.scannedRoots(), (std::vector<fs::path>{other, dir / hangulNfc}));
    EXPECT_EQ(TestSupport::readBytes(dir / hangulNfc / (hangulNfc + ".txt")), "contents");
    EXPECT_EQ(entriesBelow(dir.path()),
              (std::set<std::string>{"other", hangulNfc, hangulNfc + "/" + hangulNfc + ".txt"}));

    engine.applyAll(); // nothing pending: nothing happens
    EXPECT_EQ(engine.doneCount(), 2);
    // A rescan finds nothing left to do; the two renamed names and "other" are now the three
    // already-normalized entries.
    engine.rescan();
    EXPECT_TRUE(engine.items().empty());
    EXPECT_EQ(engine.alreadyNormalizedCount(), 3);

    // Assigning the same form rescans as well.
    engine.addURLs({dir.file(Text::toNfd("새 파일"))});
    engine.applyAll();
    ASSERT_EQ(engine.doneCount(), 1);
    // Setting the form the engine already has still rescans, so the done row disappears.
    engine.setForm(HangulRenameEngine::Form::nfc);
    EXPECT_TRUE(engine.items().empty());
}

TEST(HangulRenameEngine, BothFormsSideBySideKeepTheirContents)
{
    TempDir dir;
    // Both spellings exist side by side, so renaming one onto the other would destroy the other's
    // contents.
    dir.file(hangulNfd + ".txt", "decomposed");
    dir.file(hangulNfc + ".txt", "composed");
    HangulRenameEngine engine;
    engine.addURLs({dir.path()});
    ASSERT_EQ(engine.items().size(), 1u);
    engine.applyAll();
    EXPECT_EQ(engine.items()[0].status, Status::failed(QStringLiteral("File exists")));
    EXPECT_EQ(engine.items()[0].url, dir / (hangulNfd + ".txt"));
    EXPECT_EQ(TestSupport::readBytes(dir / (hangulNfd + ".txt")), "decomposed");
    EXPECT_EQ(TestSupport::readBytes(dir / (hangulNfc + ".txt")), "composed");
    // The rename passes through a temporary name, and after the failure that name is gone again.
    EXPECT_EQ(entriesBelow(dir.path()).size(), 2u); // no temporary name left behind
    engine.rescan();
    // A failed row stays outside the form, so the next scan lists it again.
    EXPECT_EQ(engine.pendingCount(), 1); // listed again
}

TEST(HangulRenameEngine, BothFormsLinkedToOneFileStayApart)
{
    // Two names of one inode look like one entry by inode, but they are two entries: the
    // rename through the temporary name must meet the other name and undo its first step.
    TempDir dir;
    const fs::path decomposed = dir.file(hangulNfd, "shared");
    // A hard link gives the composed name the same inode, so an inode check alone cannot tell the
    // two entries apart.
    fs::create_hard_link(decomposed, dir / hangulNfc);
    HangulRenameEngine engine;
    engine.addURLs({decomposed});
    engine.applyAll();
    EXPECT_EQ(engine.items()[0].status, Status::failed(QStringLiteral("File exists")));
    EXPECT_EQ(entriesBelow(dir.path()), (std::set<std::string>{hangulNfd, hangulNfc}));
}

TEST(HangulRenameEngine, FailedFirstStepKeepsTheName)
{
    TempDir dir;
    const fs::path locked = dir.folder("locked");
    dir.file("locked/" + hangulNfd);
    // Mode 0555 takes away write permission on the folder. The block passed to runAsNobodyCapture
    // runs as another user, whose rename inside it then fails.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const std::string result = TestSupport::runAsNobodyCapture([&] {
        HangulRenameEngine engine;
        engine.addURLs({locked});
        engine.applyAll();
        // "no item" marks a scan that did not find exactly the one entry expected.
        return engine.items().size() == 1 ? engine.items()[0].status.message.toStdString() : "no item";
    });
    EXPECT_EQ(result, "Permission denied");
    EXPECT_TRUE(fs::exists(locked / hangulNfd));
}

TEST(HangulRenameEngine, UnreadableFoldersAreCounted)
{
    TempDir dir;
    dir.file("a/closed/" + hangulNfd);
    dir.folder("a/closed2");
    // Searchable but not readable, for the owner as for everybody else.
    ASSERT_EQ(::chmod((dir / "a/closed").c_str(), 0300), 0);
    ASSERT_EQ(::chmod((dir / "a/closed2").c_str(), 0300), 0);
    const int unreadable = TestSupport::runAsNobody([&] {
        HangulRenameEngine engine;
        engine.addURLs({dir / "a"});
        return int(engine.unreadableCount());
    });
    // Both closed folders count, the empty one included.
    EXPECT_EQ(unreadable, 2);
}

TEST(HangulRenameEngine, TreeMatchesConvmvBothWays)
{
    // The test fails rather than skips when convmv is absent, so a missing tool cannot pass
    // silently.
    if (!TestSupport::haveProgram(QStringLiteral("convmv")))
        GTEST_FAIL() << "convmv is missing (scripts/install-deps installs it)";
    TempDir dir;
    const std::vector<std::string> words = {"가나다",      "한글 문서", "사진_2024",
                                            "회의록-초안", "ㄱ자",      "café"};
    const fs::path ours = dir.folder("ours");
    // Ten folders of 99 files each give 990 files plus 10 folders, the 1000 entries checked at the
    // end. The accented word adds a decomposition that is not Hangul.
    for (int folder = 0; folder < 10; ++folder) {
        const std::string f = Text::toNfd(words[folder % words.size()] + " " + std::to_string(folder));
        for (int n = 0; n < 99; ++n)
            dir.file("ours/" + f + "/" + Text::toNfd(words[n % words.size()] + std::to_string(n) + ".txt"),
                     std::to_string(n));
    }
    // The peer copy is converted by convmv alone, and after each direction both trees must list
    // the same names.
    fs::copy(ours, dir / "peer", fs::copy_options::recursive);
    const fs::path peer = dir / "peer";

    // The NFC pass runs first and the NFD pass then turns the same tree back, with convmv doing
    // the same to the peer each time.
    for (const auto form : {HangulRenameEngine::Form::nfc, HangulRenameEngine::Form::nfd}) {
        const QString flag =
            form == HangulRenameEngine::Form::nfc ? QStringLiteral("--nfc") : QStringLiteral("--nfd");
        HangulRenameEngine engine;
        engine.setForm(form);
        engine.addURLs({ours});
        EXPECT_GT(engine.pendingCount(), 0);
        engine.applyAll();
        EXPECT_EQ(engine.failedCount(), 0);
        const auto converted = TestSupport::run(
            QStringLiteral("convmv"),
            {QStringLiteral("-r"), flag, QStringLiteral("-f"), QStringLiteral("utf8"), QStringLiteral("-t"),
             QStringLiteral("utf8"), QStringLiteral("--notest"), QString::fromStdString(peer.native())});
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        EXPECT_EQ(entriesBelow(ours), entriesBelow(peer));

        // An independent check of every name.
        const char *script = form == HangulRenameEngine::Form::nfc
                                 ? "while(<>){chomp; print \"$_\\n\" if $_ ne NFC($_)}"
                                 : "while(<>){chomp; print \"$_\\n\" if $_ ne NFD($_)}";
        const auto listing = TestSupport::run(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("find . | perl -CSA -MUnicode::Normalize -e '%1'")
                                       .arg(QString::fromUtf8(script))},
            ours);
        EXPECT_EQ(listing.exitCode, 0) << listing.err;
        EXPECT_EQ(listing.out, "");
    }
    EXPECT_EQ(entriesBelow(ours).size(), 10u + 990u);
}

TEST(HangulRenameEngine, BrokenExample)
{
    TempDir dir;
    HangulRenameEngine engine;
    // An engine with no items has no example to offer.
    EXPECT_EQ(engine.brokenExample(), std::nullopt);

    const struct {
        std::string name;
        std::optional<QString> example;
    } cases[] = {
        {"report_" + Text::toNfd("보고서") + ".docx", QStringLiteral("ㅂㅗㄱㅗㅅㅓ")},
        {Text::toNfd("가나다라마바사아자차카타파") + ".txt",
         QStringLiteral("ㄱㅏㄴㅏㄷㅏㄹㅏㅁㅏㅂㅏㅅㅏㅇㅏㅈㅏㅊㅏㅋㅏㅌㅏ…")},
        {"plain." + Text::toNfd("확장"), std::nullopt}, // the extension never contributes
        {Text::toNfd("caf\xc3\xa9-x"), QStringLiteral("cafe\u00b4")},
    };
    for (const auto &c : cases) {
        TempDir one;
        one.file(c.name);
        HangulRenameEngine e;
        e.addURLs({one / c.name});
        ASSERT_EQ(e.items().size(), 1u) << c.name;
        EXPECT_EQ(e.brokenExample(), c.example) << c.name;
    }

    // Only pending rows count.
    engine.addURLs({dir.file(Text::toNfd("한"))});
    EXPECT_EQ(engine.brokenExample(), QStringLiteral("ㅎㅏㄴ"));
    engine.applyAll();
    // After applyAll the row is done rather than pending, so no example remains.
    EXPECT_EQ(engine.brokenExample(), std::nullopt);
}

TEST(HangulRenameEngine, WindowsPreview)
{
    // Each decomposed letter shows as a separate mark: jamo, a spacing voicing mark or a spacing
    // accent. The final cluster of 값 stays one jamo, ASCII passes through unchanged, and an empty
    // name gives an empty preview.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("한글 문서.hwp"), QStringLiteral("ㅎㅏㄴㄱㅡㄹ ㅁㅜㄴㅅㅓ.hwp")},
        {QStringLiteral("がっこう"), QStringLiteral("か゛っこう")},
        {QStringLiteral("plain-ASCII_1.txt"), QStringLiteral("plain-ASCII_1.txt")},
        {QStringLiteral("\u00e9"), QStringLiteral("e\u00b4")},
        {QStringLiteral("값"), QStringLiteral("ㄱㅏㅄ")},
        {QString(), QString()},
    };
    for (const auto &[name, preview] : cases)
        EXPECT_EQ(windowsPreview(name), preview) << name.toStdString();
}

// A scanned folder swapped for a link between the scan and the rename: the rename fails with the
// system's reason and renames nothing the link leads to.
TEST(HangulRenameEngine, FolderSwappedForALinkSinceTheScanIsNotFollowed)
{
    TempDir dir;
    dir.file("shared/sub/" + hangulNfd, "scanned");
    dir.file("elsewhere/" + hangulNfd, "not below the root");
    HangulRenameEngine engine;
    engine.addURLs({dir / "shared"});
    ASSERT_EQ(engine.pendingCount(), 1);
    // The real folder moves to sub.old and sub becomes a link to elsewhere. The rename must not
    // pass through that link.
    TestSupport::swapForLink(dir / "shared/sub", dir / "elsewhere");

    engine.applyAll();
    EXPECT_EQ(engine.items()[0].status.message.toStdString(), "Not a directory");
    EXPECT_EQ(entriesBelow(dir / "elsewhere"), (std::set<std::string>{hangulNfd}));
    EXPECT_EQ(entriesBelow(dir / "shared/sub.old"), (std::set<std::string>{hangulNfd}));
}

// Links below the root keep reaching what the tool renames, whatever their shape; the way back
// (decomposing the names again) gives every link its old text.
TEST(HangulRenameEngineLinks, LinksFollowTheRenamesAndBack)
{
    TempDir dir;
    const fs::path root = dir.folder("root");
    const fs::path outside = dir.folder("outside");
    // make builds links of many shapes, tree records the names before the run, and reached records
    // what each link leads to.
    const auto shapes = LinkShapes::make(dir, root, outside);
    const auto before = LinkShapes::tree(root);
    const auto reached = LinkShapes::reached(root, shapes, false);

    HangulRenameEngine engine;
    engine.addURLs({root});
    // Links that still reach their targets add no pending rows, so only the names count.
    EXPECT_EQ(engine.pendingCount(), LinkShapes::names); // no link is broken yet
    engine.applyAll();
    LinkShapes::expectFixed(root, outside, shapes, reached);
    EXPECT_EQ(engine.links.rows().size(), LinkShapes::rewritten(shapes));
    // doneCount counts the renamed names and the rewritten links together.
    EXPECT_EQ(engine.doneCount(), int(LinkShapes::names + LinkShapes::rewritten(shapes)));
    EXPECT_EQ(engine.failedCount(), 0);
    for (const auto &row : engine.links.rows())
        EXPECT_EQ(fs::read_symlink(row.path).native(), row.newText) << row.path;

    // The NFD pass must restore every name and every link text exactly.
    engine.setForm(HangulRenameEngine::Form::nfd);
    engine.applyAll();
    EXPECT_EQ(engine.failedCount(), 0);
    EXPECT_EQ(LinkShapes::tree(root), before);
}

// What a pass killed between its renames and the links' rewrites leaves: links that spell the
// names in the other form. The next scan counts them, the next pass heals them, and removes the
// hidden links a rewrite cut short left; other hidden names are not the tool's.
TEST(HangulRenameEngineLinks, ANextPassHealsWhatAKilledOneLeft)
{
    // This exact hidden name is the one the tool treats as its own. The other hidden names below
    // differ from it by one character or by case, and must survive.
    const std::string ours = ".brindlow-link-0F3C2A9E-5B1D-4C7E-9A2B-6D8E1F0A3B4C";
    // A count of 1 leaves a tree killed after its first rename, while SIZE_MAX leaves one with
    // every name composed.
    for (const std::size_t renamed : {std::size_t(1), SIZE_MAX}) {
        SCOPED_TRACE(renamed);
        TempDir dir;
        const fs::path root = dir.folder("root");
        const fs::path outside = dir.folder("outside");
        const auto shapes = LinkShapes::make(dir, root, outside);
        const auto reached = LinkShapes::reached(root, shapes, false);
        // composeNames renames names without rewriting the links, as a killed pass would leave
        // them.
        LinkShapes::composeNames(root, renamed);
        // These two leftover hidden links, one in the root and one in real, must be removed by the
        // pass.
        fs::create_symlink("real", root / ours);
        fs::create_symlink("gone", root / "real" / ours);
        dir.file("root/.brindlow-link-0F3C2A9E-5B1D-4C7E-9A2B-6D8E1F0A3B4D", "a file of that name");
        fs::create_symlink("real", root / ".brindlow-link-0f3c2a9e-5b1d-4c7e-9a2b-6d8e1f0a3b4c");

        HangulRenameEngine engine;
        engine.addURLs({root});
        // Killed after the first rename: two links reach nothing, three names are left.
        EXPECT_EQ(engine.pendingCount(), renamed == 1 ? 2 + 3 : 9);
        engine.applyAll();
        LinkShapes::expectFixed(root, outside, shapes, reached);
        EXPECT_EQ(engine.failedCount(), 0);
        EXPECT_FALSE(fs::is_symlink(root / ours));
        EXPECT_FALSE(fs::is_symlink(root / "real" / ours));
        EXPECT_TRUE(fs::is_regular_file(root / ".brindlow-link-0F3C2A9E-5B1D-4C7E-9A2B-6D8E1F0A3B4D"));
        EXPECT_TRUE(fs::is_symlink(root / ".brindlow-link-0f3c2a9e-5b1d-4c7e-9a2b-6d8e1f0a3b4c"));
    }
}

// A link whose folder may not be written keeps its text: a failed row with the system's reason,
// counted with the rest; a later pass that may write there heals it.
TEST(HangulRenameEngineLinks, ALinkThatCannotBeRewrittenFails)
{
    TempDir dir;
    const fs::path root = dir.folder("root");
    dir.file("root/" + hangulNfd + "/f.txt", "f");
    fs::create_symlink("../" + hangulNfd + "/f.txt", dir.folder("root/locked") / "link");
    fs::create_symlink(hangulNfd + "/f.txt", root / "open");
    // The folders are opened to all so the unprivileged user may write there, and then locked
    // alone is made read-only.
    for (const char *folder : {"root", "root/locked"})
        fs::permissions(dir / folder, fs::perms::all);
    fs::permissions(root / hangulNfd, fs::perms::all);
    ASSERT_EQ(::chmod((root / "locked").c_str(), 0555), 0);
    const std::string result = TestSupport::runAsNobodyCapture([&] {
        HangulRenameEngine engine;
        engine.addURLs({root});
        engine.applyAll();
        std::string out =
            std::to_string(engine.doneCount()) + " done, " + std::to_string(engine.failedCount()) + " failed";
        for (const auto &row : engine.links.rows())
            if (row.status.kind == LinkRepair::Row::Status::Kind::failed)
                out += "; " + row.path + ": " + row.status.message.toStdString();
        return out;
    });
    // The folder rename and the link named open succeed, while the link inside locked fails with
    // the system's reason.
    EXPECT_EQ(result, "2 done, 1 failed; " + (root / "locked/link").native() + ": Permission denied");
    EXPECT_EQ(fs::read_symlink(root / "open").native(), hangulNfc + "/f.txt");
    // The failed rewrite leaves no temporary entry behind in locked.
    EXPECT_EQ(entriesBelow(root / "locked"), (std::set<std::string>{"link"}));

    ASSERT_EQ(::chmod((root / "locked").c_str(), 0755), 0);
    HangulRenameEngine engine;
    engine.addURLs({root});
    // A fresh scan sees the link in locked, which still spells the old name, as the one pending
    // row.
    EXPECT_EQ(engine.pendingCount(), 1);
    engine.applyAll();
    EXPECT_EQ(fs::read_symlink(root / "locked/link").native(), "../" + hangulNfc + "/f.txt");
    // Reading through the rewritten link reaches the file's contents again.
    EXPECT_EQ(TestSupport::readBytes(root / "locked/link"), "f");
}
