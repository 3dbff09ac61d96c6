// Watching for a tray that comes after the program, over a private D-Bus with a stand-in
// StatusNotifierWatcher; the real session bus is never used.
#include "support/PrivateBus.h"
#include "support/StandInTrayWatcher.h"
#include "support/TestSupport.h"

#include "Core/Scheduler.h"
#include "Platform/TrayWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The panel's watcher on a thread of its own, as a panel answers from its own process: a question
// the program asks and waits for gets its answer.
class PanelThread {
public:
    explicit PanelThread(QDBusConnection panel)
        : watcher_(new TestSupport::StandInTrayWatcher(std::move(panel)))
    {
        watcher_->moveToThread(&thread_);
        thread_.start();
    }
    ~PanelThread()
    {
        run([](TestSupport::StandInTrayWatcher &watcher) { delete &watcher; });
        thread_.quit();
        thread_.wait();
    }
    PanelThread(const PanelThread &) = delete;
    PanelThread &operator=(const PanelThread &) = delete;

    // Runs the step on the panel's thread and waits for it.
    void run(const std::function<void(TestSupport::StandInTrayWatcher &)> &step)
    {
        QMetaObject::invokeMethod(
            watcher_, [&] { step(*watcher_); }, Qt::BlockingQueuedConnection);
    }
    bool appear()
    {
        bool appeared = false;
        run([&](TestSupport::StandInTrayWatcher &watcher) { appeared = watcher.appear(); });
        return appeared;
    }
    void hostRegisters()
    {
        run([](TestSupport::StandInTrayWatcher &watcher) { watcher.hostRegisters(); });
    }
    int questions() const { return watcher_->questions(); }

private:
    QThread thread_;
    TestSupport::StandInTrayWatcher *watcher_;
};

class TrayWatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::haveProgram(QStringLiteral("dbus-daemon")));
        ASSERT_FALSE(bus.address().isEmpty());
        ASSERT_TRUE(program.isConnected());
        ASSERT_TRUE(panel.isConnected());
        Scheduler::install(&clock);
    }
    void TearDown() override { Scheduler::install(nullptr); }

    // Asks the panel a question of the program's own and waits for the answer. The bus keeps the
    // order of each connection's messages, so whatever the panel sent the program before it
    // answered (signals, answers to the watcher) has been handled by then.
    bool roundTrip()
    {
        QDBusMessage question = QDBusMessage::createMethodCall(
            TrayWatcher::watcherService, TrayWatcher::watcherPath,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        question << QStringLiteral("org.kde.StatusNotifierWatcher")
                 << QStringLiteral("IsStatusNotifierHostRegistered");
        QDBusPendingCallWatcher call(program.asyncCall(question));
        QSignalSpy answered(&call, &QDBusPendingCallWatcher::finished);
        return answered.wait(10000);
    }

    ManualScheduler clock;
    TestSupport::TempDir dir;
    TestSupport::PrivateBus bus{dir};
    QDBusConnection program = bus.connection(QStringLiteral("program"));
    QDBusConnection panel = bus.connection(QStringLiteral("panel"));
};

} // namespace

TEST_F(TrayWatcherTest, WatcherWithoutAHostIsNoTrayAndTheHostsRegistrationIsHeard)
{
    TrayWatcher watcher(program);
    QSignalSpy appeared(&watcher, &TrayWatcher::appeared);
    EXPECT_FALSE(watcher.isAvailable());
    watcher.watch();

    PanelThread panelWatcher(panel);
    ASSERT_TRUE(panelWatcher.appear());
    // The watcher alone is no tray: Qt would find no host to show an icon.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelWatcher.questions() >= 1; }, 10000)); // heard and asked
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(appeared.count(), 0);
    EXPECT_FALSE(watcher.isAvailable());

    panelWatcher.hostRegisters();
    ASSERT_TRUE(appeared.wait(10000));
    panelWatcher.hostRegisters(); // told once only
    // The second word is handled, and the answer to any question it raised has come.
    ASSERT_TRUE(roundTrip());
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(appeared.count(), 1);
}

TEST_F(TrayWatcherTest, AWatcherStartedWithItsHostCountsAtOnceAndAnotherTrayIsAskedAgain)
{
    // The start asks and waits for the answer, which a panel gives from its own process: here
    // from a thread of its own.
    {
        PanelThread panelWatcher(panel);
        panelWatcher.hostRegisters();
        ASSERT_TRUE(panelWatcher.appear());
        TrayWatcher already(program);
        EXPECT_TRUE(already.isAvailable());
    }

    // No bus at all, and an XEmbed-like tray that is asked again whenever one announces itself,
    // however late: nothing is polled meanwhile.
    int looks = 0;
    bool trayThere = false;
    TrayWatcher other(QDBusConnection(QStringLiteral("no such bus")), [&] {
        ++looks;
        return trayThere;
    });
    QSignalSpy appeared(&other, &TrayWatcher::appeared);
    other.watch();
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(clock.pendingCount(), 0u);
    clock.advance(10 * 60 * 1000);
    EXPECT_EQ(looks, 1);
    other.lookAgain(); // an announcement of something else: still no tray
    EXPECT_EQ(appeared.count(), 0);
    trayThere = true;
    other.lookAgain();
    ASSERT_EQ(appeared.count(), 1);
    EXPECT_EQ(looks, 3);
    other.lookAgain(); // found: no more looks, told once
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(appeared.count(), 1);
}
