// The send checkups as the router's board drives them: one engine per session, added to or
// asked, and dropped two seconds after its tab went away for good.
#include "Core/Router.h"
#include "Core/Scheduler.h"
#include "Core/TabOpener.h"
#include "Features/SendCheckup/SendCheckupEngine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using TestSupport::TempDir;

// Each test gets a freshly reset router with the checkup engine attached and a manual clock
// installed as the scheduler, so delays pass only when a test calls advance.
class CheckupOnTheBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        Router::shared().resetForTesting();
        SendCheckupEngine::attachToRouter();
        Scheduler::install(&clock);
    }
    void TearDown() override
    {
        // Undoes SetUp: removes the clock, clears the tab-opening callback and resets the router,
        // so no session, engine or pending utility carries into the next test.
        Scheduler::install(nullptr);
        TabOpener::shared().setOpenTab({});
        Router::shared().resetForTesting();
    }
    Router &router = Router::shared();
    ManualScheduler clock;
    TempDir dir;
};

TEST_F(CheckupOnTheBoard, ArrivalStartsAnEmptyCheckupOrBecomesItsPendingArrival)
{
    const QUuid a = QUuid::createUuid();
    router.registerSession(a);
    const auto one = dir.file("one.txt");
    const auto two = dir.file("two.txt");
    const auto three = dir.file("three.txt");

    // With no engine yet for the only registered session, the paths become the new engine's roots
    // and nothing is pending; sendCheckup is handed out once, since a second take gives nullopt.
    router.openCheckup({one});
    SendCheckupEngine &engine = SendCheckupEngine::session(a);
    EXPECT_EQ(engine.roots(), PathList{one});
    EXPECT_TRUE(engine.pendingArrival().empty());
    EXPECT_EQ(router.takePendingUtility(a), Utility::sendCheckup);
    EXPECT_EQ(router.takePendingUtility(a), std::nullopt);

    // Once the engine exists, arrivals leave its roots alone and are held as pending; the latest
    // arrival wins.
    router.openCheckup({two});
    router.openCheckup({three});
    EXPECT_EQ(engine.roots(), PathList{one});
    EXPECT_EQ(engine.pendingArrival(), PathList{three}); // the second pending arrival replaces the first
    EXPECT_EQ(router.takePendingUtility(a), Utility::sendCheckup);

    // An empty path list marks no utility as pending for the session.
    router.openCheckup({});
    EXPECT_FALSE(router.hasPendingUtility(a));
    SendCheckupEngine::discard(a);
}

TEST_F(CheckupOnTheBoard, DiscardWaitsTwoSecondsAndSparesASessionThatCameBack)
{
    const QUuid gone = QUuid::createUuid();
    const QUuid back = QUuid::createUuid();
    // Both sessions get an engine and a pending tweaks request, then lose their content at time 0,
    // which starts a two-second wait for each.
    for (const QUuid &s : {gone, back}) {
        router.registerSession(s);
        SendCheckupEngine::session(s);
        router.request(Utility::tweaks, s);
        router.contentDisappeared(s);
    }
    // At 1000 ms, back registers again; the wait for gone is not over, so its engine remains.
    clock.advance(1000);
    router.registerSession(back);
    EXPECT_TRUE(SendCheckupEngine::hasSession(gone));
    // At 2000 ms, the engine and pending utility of gone are dropped, while back keeps both
    // because it registered again.
    clock.advance(1000);
    EXPECT_FALSE(SendCheckupEngine::hasSession(gone));
    EXPECT_FALSE(router.hasPendingUtility(gone));
    EXPECT_TRUE(SendCheckupEngine::hasSession(back));
    EXPECT_EQ(router.takePendingUtility(back), Utility::tweaks);
    SendCheckupEngine::discard(back);
}

TEST_F(CheckupOnTheBoard, ASecondCloseGetsItsOwnTwoSeconds)
{
    const QUuid s = QUuid::createUuid();
    router.registerSession(s);
    SendCheckupEngine::session(s);
    router.contentDisappeared(s);
    // A close at 0, a return at 1500 and a second close at 1500: the first check falls due at 2000
    // but finds the newer close, so the engine goes only at 3500.
    clock.advance(1500);
    router.registerSession(s);
    router.contentDisappeared(s);
    clock.advance(1000); // the first close's check is due now, but a newer close stands
    EXPECT_TRUE(SendCheckupEngine::hasSession(s));
    clock.advance(1000);
    EXPECT_FALSE(SendCheckupEngine::hasSession(s));
}
