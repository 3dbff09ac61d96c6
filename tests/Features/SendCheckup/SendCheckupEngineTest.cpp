// Sessions, roots and the diagnosis of the send checkup.
#include "Features/SendCheckup/SendCheckupEngine.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {
// Decomposed spelling paired with nfcHan below; the roots test shows both are kept as separate
// roots.
const std::string nfdHan = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"; // 한, decomposed
const std::string nfcHan = "\xED\x95\x9C";
} // namespace

TEST(SendCheckupDiagnosis, EmptyEngineFindsNothing)
{
    SendCheckupEngine engine;
    // An empty engine reports nothing found, selects no kinds and has every fix switch on by
    // default.
    EXPECT_EQ(engine.inferenceMessage(), QStringLiteral("문제를 찾지 못했어요 — 그대로 보내셔도 좋아요."));
    EXPECT_EQ(engine.selectedKinds(), 0);
    EXPECT_EQ(engine.unreadableWarning(), std::nullopt);
    EXPECT_TRUE(engine.fixHangul() && engine.fixJunk() && engine.fixNames() && engine.fixHeic());
}

TEST(SendCheckupDiagnosis, MessageFollowsTheOrderOfKinds)
{
    TempDir dir;
    const auto both = dir.folder("both");
    for (int i = 0; i < 3; ++i)
        dir.file("both/" + nfdHan + std::to_string(i));
    dir.file("both/.DS_Store");
    // ._x and the .DS_Store make up the two junk items the message counts.
    dir.file("both/._x");
    const auto junkOnly = dir.folder("junk");
    for (int i = 0; i < 5; ++i)
        dir.folder("junk/f" + std::to_string(i) + "/.DS_Store"); // a folder named .DS_Store is junk too
    const auto namesOnly = dir.folder("names");
    dir.file("names/a?b");
    // x.heic adds a second selected kind without being named in the message, hence two kinds with
    // a names-only message.
    dir.file("names/x.heic");

    const struct {
        fs::path root;
        QString message;
        int kinds;
    } cases[] = {
        {both,
         QStringLiteral("자소가 분리된 파일명 3개와 시스템 잔여 파일 2개가 발견됐어요 — Windows로 보낼 "
                        "준비로 판단했어요."),
         2},
        {junkOnly, QStringLiteral("시스템 잔여 파일 5개만 발견됐어요 — 정리하면 깔끔하게 보낼 수 있어요."),
         1},
        {namesOnly, QStringLiteral("Windows에서 저장할 수 없는 이름 1개를 찾았어요."), 2}, // and one HEIC
    };
    for (const auto &c : cases) {
        SendCheckupEngine engine;
        engine.addURLs({c.root});
        EXPECT_EQ(engine.inferenceMessage(), c.message) << c.root;
        EXPECT_EQ(engine.selectedKinds(), c.kinds) << c.root;
    }

    SendCheckupEngine engine;
    engine.addURLs({both});
    engine.setFixJunk(false); // not counted as selected, still mentioned
    EXPECT_EQ(engine.selectedKinds(), 1);
    EXPECT_TRUE(engine.inferenceMessage().contains(QStringLiteral("시스템 잔여 파일 2개")));
}

TEST(SendCheckupDiagnosis, UnreadableWarningNamesTheLargestCount)
{
    TempDir dir;
    // Folders with mode 0 can't be listed by a user without special rights; the warning counts
    // both.
    for (const char *name : {"a", "b"})
        ::chmod(dir.folder(name).c_str(), 0);
    const std::string text = TestSupport::runAsNobodyCapture([&] {
        SendCheckupEngine engine;
        engine.addURLs({dir.path()});
        return engine.unreadableWarning().value_or(QStringLiteral("none")).toStdString();
    });
    EXPECT_EQ(text, "폴더 2개는 권한이 없어 살펴보지 못했습니다");
    // Permissions are restored so the temp folder can be removed.
    for (const char *name : {"a", "b"})
        ::chmod((dir / name).c_str(), 0755);
}

TEST(SendCheckupRoots, DedupesThroughLinksKeepsTwinsAndMissingPaths)
{
    TempDir dir;
    const auto folder = dir.folder("f");
    fs::create_symlink(folder, dir / "link");
    const auto nfc = dir.folder(nfcHan);
    const auto nfd = dir.folder(nfdHan);
    const auto missing = dir / "missing";
    SendCheckupEngine engine;
    QSignalSpy roots(&engine, &SendCheckupEngine::rootsChanged);
    // Byte-exact: the composed and decomposed twins both stay, repeats and the link go.
    engine.addURLs({folder, dir / "link", folder, nfc, nfd, missing, missing});
    // Order of first appearance is kept; the link resolves to the folder already held and is
    // dropped, as are the repeats.
    EXPECT_EQ(engine.roots(), (PathList{folder, nfc, nfd, missing}));
    // The whole call adds roots but notifies once.
    EXPECT_EQ(roots.count(), 1);
    engine.addURLs({folder});
    EXPECT_EQ(roots.count(), 1); // nothing new: no notification

    engine.setPendingArrival({folder});
    engine.setFixNames(false);
    // clear() empties the roots but keeps the pending arrival and the fix switches.
    engine.clear();
    EXPECT_TRUE(engine.roots().empty());
    EXPECT_EQ(engine.pendingArrival(), PathList{folder});
    EXPECT_FALSE(engine.fixNames());
}

TEST(SendCheckupRoots, ObserversHearOnlyRealChanges)
{
    SendCheckupEngine engine;
    QSignalSpy switches(&engine, &SendCheckupEngine::fixSwitchesChanged);
    QSignalSpy fixed(&engine, &SendCheckupEngine::isFixedChanged);
    QSignalSpy arrival(&engine, &SendCheckupEngine::pendingArrivalChanged);
    engine.setFixJunk(true);
    engine.setPendingArrival({});
    engine.clear();
    // Setting values already in place notifies no one.
    EXPECT_EQ(switches.count() + fixed.count() + arrival.count(), 0);
    engine.setFixJunk(false);
    // fixAll() changes the fixed state once, with no roots at all.
    engine.fixAll();
    engine.setPendingArrival({"/x"});
    EXPECT_EQ(switches.count(), 1);
    EXPECT_EQ(fixed.count(), 1);
    EXPECT_EQ(arrival.count(), 1);
}

TEST(SendCheckupRoots, SessionRegistryHandsOutOneEngineUntilDiscarded)
{
    TempDir dir;
    const QUuid id = QUuid::createUuid();
    SendCheckupEngine &engine = SendCheckupEngine::session(id);
    EXPECT_EQ(&engine, &SendCheckupEngine::session(id));
    engine.setFixHeic(false);
    engine.setPendingArrival({dir.file("x")});
    SendCheckupEngine::discard(id);
    // After discard the same id gives a fresh engine: default switches and no pending arrival.
    EXPECT_TRUE(SendCheckupEngine::session(id).fixHeic());
    EXPECT_TRUE(SendCheckupEngine::session(id).pendingArrival().empty());
    SendCheckupEngine::discard(id);
    // Discarding an id with no engine is allowed and does nothing.
    SendCheckupEngine::discard(id); // nothing there: nothing happens
}
