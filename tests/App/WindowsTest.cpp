/*
 * Drives the settings, about and update-result windows, and the helpers behind them, through Qt
 * widgets under GoogleTest. Each test checks what the windows show and what they write to the
 * stored settings. The Windows fixture installs a fake updater and a fake login-item service
 * before each of its tests. Afterwards it closes every dialog and host window, flushes deferred
 * deletes, and resets app-info overrides, relaunch hooks, installed file-manager actions, stored
 * settings, the router and the tab opener, so its tests do not depend on their order. Tests
 * outside the fixture call pure functions such as feed evaluation, support-link lookup and the
 * heart's shapes, or run a FeedUpdater of their own on local feed files.
 */
#include "App/AboutDialog.h"
#include "App/AppCommands.h"
#include "App/ContentView.h"
#include "App/HostWindow.h"
#include "App/InterfaceLanguage.h"
#include "App/LoginItem.h"
#include "App/ManualLink.h"
#include "App/MenuBarContent.h"
#include "App/SettingsDialog.h"
#include "App/SupportButton.h"
#include "App/UpdateCheck.h"
#include "Core/AppInfo.h"
#include "Core/LanguageSetting.h"
#include "Core/Localization.h"
#include "Core/Router.h"
#include "Core/Scheduler.h"
#include "Core/Settings.h"
#include "Core/SupportLink.h"
#include "Core/TabOpener.h"
#include "Features/DailyWord/DailyWord.h"
#include "Features/DailyWord/DailyWordSetting.h"
#include "Features/DailyWord/DailyWords.h"
#include "Platform/Autostart.h"
#include "Platform/FileManagerActions.h"
#include "Platform/Updater.h"
#include "Ui/PageStyle.h"
#include "Ui/ToggleSwitch.h"
#include "support/SaveShot.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using TestSupport::saveShot;

namespace {

// Updater whose availability the test sets by hand. set() stores the flag and emits the change
// signal, so listeners receive the same value that canCheckForUpdates() then returns. checks
// counts how often a check was asked for.
class FakeUpdater : public Updater {
public:
    bool can = false;
    int checks = 0;
    bool canCheckForUpdates() const override { return can; }
    void checkForUpdates() override { ++checks; }
    void set(bool value)
    {
        can = value;
        emit canCheckForUpdatesChanged(value);
    }
};

// Login-item service that keeps its state in memory. With failRegistration set, registerApp()
// counts the attempt and then throws Autostart::Error before enabling, so a test can see that a
// refusal leaves the state off while registrations still rises.
class FakeLoginService : public LoginItem::Service {
public:
    bool enabled = false;
    bool failRegistration = false;
    int registrations = 0;
    int unregistrations = 0;
    void registerApp() override
    {
        ++registrations;
        if (failRegistration)
            throw Autostart::Error(QStringLiteral("refused"));
        enabled = true;
    }
    void unregisterApp() override
    {
        ++unregistrations;
        enabled = false;
    }
    bool isEnabled() const override { return enabled; }
};

class Windows : public ::testing::Test {
protected:
    // Installed before any window is made, so dialogs created in the test find these fakes through
    // the install points.
    void SetUp() override
    {
        Updater::install(&updater);
        LoginItem::install(&login);
    }
    // The windows are closed and DeferredDelete events flushed first, so windows scheduled for
    // deletion go while the fakes still exist. The remaining calls reset each piece of shared
    // state a test in this document changes.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(w) || qobject_cast<HostWindow *>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Updater::install(nullptr);
        LoginItem::install(nullptr);
        AppInfo::clearOverrides();
        SettingsDialog::setRelaunchHooks({}, {});
        FileManagerActions::removeForUser();
        Settings::open()->clear();
        Router::shared().resetForTesting();
        TabOpener::shared().setOpenTab({});
    }

    // Fixture members, so every test starts with fresh fakes whose flags are false and whose
    // counters are zero.
    FakeUpdater updater;
    FakeLoginService login;
};

} // namespace

// Choosing a language writes it to the AppleLanguages list at once and shows the restart row,
// while choosing System removes the key. Whether the row shows is held only by the dialog, so a
// new dialog hides it even though the stored choice changed.
TEST_F(Windows, LanguagePickerListsSystemThenTheTwentyAndAChoiceShowsTheRestartRow)
{
    LanguageSettings::apply(LanguageSetting::german);
    // Made with new and left to TearDown, which closes every remaining dialog.
    auto *settings = new SettingsDialog;
    QComboBox *picker = settings->languagePicker();
    ASSERT_EQ(picker->count(), 22); // system, a divider, twenty languages
    EXPECT_EQ(picker->itemText(0), LanguageSettings::label(LanguageSetting::system));
    EXPECT_TRUE(picker->itemText(1).isEmpty());
    EXPECT_EQ(picker->itemText(2), QStringLiteral("한국어"));
    EXPECT_EQ(picker->itemText(21), QStringLiteral("Türkçe"));
    // The current item is matched by its data, the language code, so the German choice applied
    // above shows as de.
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("de"));
    settings->show();
    EXPECT_FALSE(settings->restartRow()->isVisible());

    // findData selects the English row by its code, not by its position in the list.
    picker->setCurrentIndex(picker->findData(QStringLiteral("en")));
    EXPECT_EQ(Settings::open()->value("AppleLanguages").toStringList(), QStringList{QStringLiteral("en")});
    EXPECT_TRUE(settings->restartRow()->isVisible());
    // Following the system removes the value and still asks for the restart.
    picker->setCurrentIndex(0);
    EXPECT_FALSE(Settings::open()->contains("AppleLanguages"));
    EXPECT_TRUE(settings->restartRow()->isVisible());
    saveShot(*settings, "settings");
    settings->close();

    // The flag is not stored: a new window starts without the row, showing the stored choice.
    LanguageSettings::apply(LanguageSetting::japanese);
    SettingsDialog fresh;
    fresh.show();
    EXPECT_FALSE(fresh.needsRestart());
    EXPECT_FALSE(fresh.restartRow()->isVisible());
    EXPECT_EQ(fresh.languagePicker()->currentData().toString(), QStringLiteral("ja"));
}

// Checks the notice twice: once through the palette colour of the role the label paints with, and
// once by counting pixels in a grab of the label.
TEST_F(Windows, TheRestartNoticeIsOrange)
{
    SettingsDialog settings;
    settings.show();
    QComboBox *picker = settings.languagePicker();
    picker->setCurrentIndex(picker->findData(QStringLiteral("en")));
    auto *notice = settings.restartRow()->findChild<QLabel *>(QStringLiteral("restartText"));
    ASSERT_NE(notice, nullptr);
    // The colour it is drawn in: the row lies on the group's Base background, where a label uses Text.
    const QColor orange = PageStyle::color(Tone::orange, settings.palette());
    EXPECT_EQ(notice->palette().color(notice->foregroundRole()), orange);

    // And on screen: its letters are orange, not grey.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage image = notice->grab().toImage();
    int orangeDots = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when red exceeds blue by more than 90 and red > green > blue. For
            // example (230, 140, 40) counts, while a grey such as (128, 128, 128) already fails
            // the first test.
            orangeDots += c.red() - c.blue() > 90 && c.green() > c.blue() && c.red() > c.green();
        }
    // More than 20 such pixels separates coloured letters from grey ones.
    EXPECT_GT(orangeDots, 20);
}

// The hooks stand in for starting a process and for quitting, so relaunch() is checked without
// leaving the test process. It must pass the running binary with --relaunched and call the quit
// hook exactly once.
TEST_F(Windows, RelaunchStartsTheProgramDirectlyAndQuits)
{
    QString program;
    QStringList arguments;
    int quits = 0;
    SettingsDialog::setRelaunchHooks(
        [&](const QString &p, const QStringList &a) {
            program = p;
            arguments = a;
            return false; // even a failed start quits
        },
        [&] { ++quits; });
    SettingsDialog settings;
    settings.relaunch();
    EXPECT_EQ(program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(arguments, QStringList{QStringLiteral("--relaunched")});
    EXPECT_EQ(quits, 1);
}

// Turning the daily word off stores the running version string, not a plain flag, and the switch
// reads as on whenever the running version differs from the stored one. Here 1.4.0 is stored, the
// version becomes 1.5.0, and the switch is on while 1.4.0 is still stored.
TEST_F(Windows, DailyWordSwitchStoresTheVersionAndComesBackWithANewOne)
{
    AppInfo::setOverride(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.4.0"));
    {
        SettingsDialog settings;
        ToggleSwitch *toggle = settings.dailyWordToggle();
        EXPECT_TRUE(toggle->isChecked()); // nothing stored
        toggle->click();
        EXPECT_FALSE(toggle->isChecked());
        EXPECT_EQ(Settings::open()->value(DailyWordSetting::settingsKey).toString(), QStringLiteral("1.4.0"));
        // A second dialog, built from the stored value, agrees with the first.
        SettingsDialog again;
        EXPECT_FALSE(again.dailyWordToggle()->isChecked());
    }
    // An update: on again without any write.
    AppInfo::setOverride(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.5.0"));
    SettingsDialog updated;
    EXPECT_TRUE(updated.dailyWordToggle()->isChecked());
    EXPECT_EQ(Settings::open()->value(DailyWordSetting::settingsKey).toString(), QStringLiteral("1.4.0"));
    // Off and then on again: the final on leaves no version under the key.
    updated.dailyWordToggle()->click();
    updated.dailyWordToggle()->click();
    EXPECT_EQ(Settings::open()->value(DailyWordSetting::settingsKey).toString(), QString());
}

// A registration that throws must leave the switch off and must not be followed by an unregister
// call. The next attempt succeeds, turning the switch off calls unregisterApp once, and a new
// dialog takes its state from isEnabled().
TEST_F(Windows, FailedLoginRegistrationTurnsTheToggleBackWithoutASecondCall)
{
    login.failRegistration = true;
    SettingsDialog settings;
    ToggleSwitch *toggle = settings.loginToggle();
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(login.registrations, 1);
    EXPECT_EQ(login.unregistrations, 0);

    login.failRegistration = false;
    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(login.enabled);
    toggle->click();
    EXPECT_FALSE(login.enabled);
    EXPECT_EQ(login.unregistrations, 1);
    // Set directly, so the reopened dialog's switch can only come from isEnabled().
    login.enabled = true;
    SettingsDialog reopened;
    EXPECT_TRUE(reopened.loginToggle()->isChecked());
}

// The file-manager row is read when the window becomes active. Installing the actions from outside
// changes nothing until an ActivationChange event reaches the dialog. After that the label
// replaces the button, the caption changes and the remove button appears. Confirming the remove
// question uninstalls the actions and brings back the first state.
TEST_F(Windows, RightClickMenuRowFollowsTheInstalledActionsWhenTheWindowIsActiveAgain)
{
    // The Korean captions expected here are what the interface shows in this test run.
    auto *settings = SettingsDialog::present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    EXPECT_FALSE(settings->fileManagerMenuOn());
    EXPECT_TRUE(settings->fileManagerButton()->isVisible());
    EXPECT_FALSE(settings->fileManagerOnLabel()->isVisible());
    EXPECT_TRUE(
        settings->fileManagerCaption()->text().startsWith(QStringLiteral("Finder 우클릭 메뉴에 넣으려면")));

    // Installed directly, bypassing the dialog, with a program path that contains a space.
    FileManagerActions::installForUser(QStringLiteral("/opt/with space/quillfern"));
    EXPECT_TRUE(FileManagerActions::isInstalled());
    // Coming back to the window reads the state again.
    QEvent activation(QEvent::ActivationChange);
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QCoreApplication::sendEvent(settings, &activation);
    EXPECT_TRUE(settings->fileManagerMenuOn());
    EXPECT_TRUE(settings->fileManagerOnLabel()->isVisible());
    EXPECT_FALSE(settings->fileManagerButton()->isVisible());
    EXPECT_EQ(settings->fileManagerCaption()->text(),
              QStringLiteral("Finder에서 파일을 우클릭하면 \"Quillfern\"이 보입니다."));
    saveShot(*settings, "settings-menu-on");

    // The user's own copies come out again through the button beside the label.
    QPushButton *remove = settings->fileManagerRemoveButton();
    ASSERT_TRUE(remove->isVisible());
    QString asked;
    // The confirmation box is modal, so remove->click() blocks in its event loop. The zero-delay
    // timer runs inside that loop, records the question and presses Yes.
    QTimer::singleShot(0, [&asked] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = box->text();
            box->button(QMessageBox::Yes)->click();
        }
    });
    remove->click();
    EXPECT_EQ(asked, QStringLiteral("파일 관리자의 우클릭 메뉴에서 누리함을 뺄까요?"));
    EXPECT_FALSE(FileManagerActions::isInstalled());
    EXPECT_TRUE(settings->fileManagerButton()->isVisible());
    EXPECT_FALSE(settings->fileManagerOnLabel()->isVisible());
    EXPECT_FALSE(remove->isVisible());
}

// A word file of one's own that is passed over is named in the settings, with the reason.
TEST(SettingsWindow, SaysWhenTheOwnWordFileIsNotUsedAndWhy)
{
    // The store reads its file once, when first used: start it afresh, whatever ran before.
    DailyWordStore::resetSharedForTesting();
    // The file holds one entry line followed by 4 << 20 = 4194304 '#' bytes, which is over the 4
    // MiB named in the expected message. The store therefore keeps the built-in words.
    const auto file = DailyWordStore::defaultFileURL();
    TestSupport::writeBytes(file, "너무 긴 말씀 | 가 1:1\n" + std::string(std::size_t{4} << 20, '#'));
    EXPECT_EQ(DailyWordStore::shared().words(), DailyWords::all());
    SettingsDialog settings;
    ASSERT_NE(settings.dailyWordProblem(), nullptr);
    // Any U+200B in the label text is removed before the comparison.
    const QString text = settings.dailyWordProblem()->text().remove(QChar(0x200B));
    EXPECT_EQ(text, QStringLiteral("%1 파일을 쓰지 않고 기본 말씀을 보여 줍니다: 4MiB보다 큽니다")
                        .arg(QString::fromStdString(file.native())));
    settings.show();
    saveShot(settings, "settings-word-file-unused");
    // Removes the file and resets the store, so the next use reads the default file afresh.
    std::filesystem::remove(file);
    DailyWordStore::resetSharedForTesting();
}

// render() puts the program path in place of @QUILLFERN_EXEC@, quoted for the template. With
// false, as for a desktop-entry Exec line, a path with space, quote or $ is wrapped in double
// quotes, and each quote and $ gets a backslash that is itself doubled, while a plain path goes in
// bare. With true, quotes and backslashes are escaped as in a JSON string, so /a"\b becomes
// /a\"\\b.
TEST(FileManagerActions, TemplatesGetTheProgramQuotedForTheirFormat)
{
    const QString path = QStringLiteral("/opt/a \"b\" $c/quillfern");
    EXPECT_EQ(FileManagerActions::render(QStringLiteral("Exec=@QUILLFERN_EXEC@ --service %U"), path, false),
              QStringLiteral("Exec=\"/opt/a \\\\\"b\\\\\" \\\\$c/quillfern\" --service %U"));
    EXPECT_EQ(FileManagerActions::render(QStringLiteral("Exec=@QUILLFERN_EXEC@ %U"),
                                         QStringLiteral("/usr/bin/quillfern"), false),
              QStringLiteral("Exec=/usr/bin/quillfern %U"));
    EXPECT_EQ(
        FileManagerActions::render(QStringLiteral("[\"@QUILLFERN_EXEC@\"]"), QStringLiteral("/a\"\\b"), true),
        QStringLiteral("[\"/a\\\"\\\\b\"]"));
}

// With both version keys overridden by nullopt, the label shows the default 1.0.0 (1). The size is
// fixed because minimum equals maximum, so a resize request leaves it unchanged, and a second
// present() returns the same window.
TEST_F(Windows, AboutWindowShowsTheDefaultVersionAndKeepsItsSize)
{
    AppInfo::setOverride(QStringLiteral("CFBundleShortVersionString"), std::nullopt);
    AppInfo::setOverride(QStringLiteral("CFBundleVersion"), std::nullopt);
    AboutDialog *about = AboutDialog::present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("버전 1.0.0 (1)"));
    const QSize size = about->size();
    about->resize(size.width() + 200, size.height() + 100);
    // Lets the resize be applied or refused before the size is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(about->size(), size);
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    saveShot(*about, "about");
    // Asking again brings the same window forward.
    EXPECT_EQ(AboutDialog::present(), about);

    // Its support button shows the given title and tooltip whatever the language.
    EXPECT_EQ(about->supportButton()->label()->text(), QStringLiteral("후원하기"));
    // Korean here although the language is not set, matching the preceding comment's whatever the
    // language.
    EXPECT_EQ(about->supportButton()->toolTip(),
              QStringLiteral("누리함이 마음에 드셨다면 개발을 도와주세요."));
}

// The tray action, the main window's menu action and the about button must all follow
// canCheckForUpdatesChanged. They are off at first, on after set(true), and off again while a
// check runs. The button click and the action trigger each call checkForUpdates once, which gives
// 2.
TEST_F(Windows, EveryUpdateButtonFollowsTheUpdater)
{
    MenuBarContent tray(
        SleepSwitch{[] { return false; }, [] {}, [] {}, [](QObject *, std::function<void()>) {}});
    ContentView *content = HostWindow::openMainWindow();
    auto *host = qobject_cast<HostWindow *>(content->window());
    AboutDialog *about = AboutDialog::present();
    const QList<QAction *> actions{tray.findChild<QAction *>(QStringLiteral("checkForUpdates")),
                                   host->menuBar()->findChild<QAction *>(QStringLiteral("checkForUpdates"))};
    ASSERT_FALSE(actions.contains(nullptr));
    // Gathers the enabled state of both actions and then of the about button, so each comparison
    // covers three controls.
    auto states = [&] {
        std::vector<bool> out;
        for (QAction *a : actions)
            out.push_back(a->isEnabled());
        out.push_back(about->updateButton()->isEnabled());
        return out;
    };
    // Off because the fake starts with can set to false.
    EXPECT_EQ(states(), std::vector<bool>(3, false));
    updater.set(true);
    EXPECT_EQ(states(), std::vector<bool>(3, true));
    updater.set(false); // a check is running
    EXPECT_EQ(states(), std::vector<bool>(3, false));
    updater.set(true);
    about->updateButton()->click();
    actions.first()->trigger();
    EXPECT_EQ(updater.checks, 2);

    // A model made while the updater can check is enabled at once.
    CheckForUpdatesViewModel late;
    EXPECT_TRUE(late.canCheckForUpdates());
}

// How versions compare is UpdateFeed's table; here, what a feed's text gives.
TEST(Updater, FeedTextsAreEvaluatedAgainstTheCurrentVersion)
{
    using Kind = UpdateCheckResult::Kind;
    // evaluate() takes the feed text and the current version. JSON with version and url gives the
    // version and the address. Plain text starting with 1.0.0, checked against 1.0.0, is up to
    // date. Empty text, or JSON without a version, fails.
    EXPECT_EQ(FeedUpdater::evaluate("{\"version\":\"1.2.0\",\"url\":\"https://x/\"}", "1.0.0").kind,
              Kind::newVersion);
    EXPECT_EQ(FeedUpdater::evaluate("{\"version\":\"1.2.0\",\"url\":\"https://x/\"}", "1.0.0").address,
              "https://x/");
    EXPECT_EQ(FeedUpdater::evaluate("1.0.0\nnotes", "1.0.0").kind, Kind::upToDate);
    EXPECT_EQ(FeedUpdater::evaluate("", "1.0.0").kind, Kind::failed);
    EXPECT_EQ(FeedUpdater::evaluate("{\"name\":\"x\"}", "1.0.0").kind, Kind::failed);

    // Without a feed address no check can start.
    FeedUpdater none(QString(), QStringLiteral("1.0.0"));
    EXPECT_FALSE(none.canCheckForUpdates());
    none.checkForUpdates(); // nothing happens
}

// Each language tag gives a page path and a label. ko tags go to /support/, and HK, TW and MO go
// to zh-Hant, with either - or _. Other Chinese forms go to zh, pt-BR goes to pt, and unknown or
// empty tags such as it fall back to English. The << c.language names the tag in any failure.
TEST(SupportLink, PageLabelAndTooltipFollowTheLanguage)
{
    const QString origin = SupportLink::origin();
    const struct {
        const char *language;
        const char *path;
        const char *label;
    } cases[] = {
        {"ko", "/support/", "후원하기"},
        {"ko-KR", "/support/", "후원하기"},
        {"en", "/support/en/", "Support"},
        {"zh-HK", "/support/zh-Hant/", "支援開發"},
        {"zh-TW", "/support/zh-Hant/", "支援開發"},
        {"zh_MO", "/support/zh-Hant/", "支援開發"},
        {"zh", "/support/zh/", "支持开发"},
        {"zh-Hans", "/support/zh/", "支持开发"},
        {"zh-SG", "/support/zh/", "支持开发"},
        {"pt-BR", "/support/pt/", "Apoiar"},
        {"it", "/support/en/", "Support"},
        {"", "/support/en/", "Support"},
    };
    for (const auto &c : cases) {
        const QString language = QString::fromUtf8(c.language);
        EXPECT_EQ(SupportLink::url(language).toString(), origin + QString::fromUtf8(c.path)) << c.language;
        EXPECT_EQ(SupportLink::label(language), QString::fromUtf8(c.label)) << c.language;
    }
    EXPECT_EQ(SupportLink::tooltip(QStringLiteral("it")),
              QStringLiteral("If this app helps you, consider supporting its development."));
    // A tag that is no language comes back unchanged from normalized().
    EXPECT_EQ(SupportLink::normalized(QStringLiteral("--")), QStringLiteral("--"));
}

// shellShape(t) gives the heart's transform at a point of the beat. At 1.05 it is a wide, flat
// squash turned by -7 about an anchor low in the shape, at 0 the rest shape, and at 1.14 a wider
// rebound anchored at the centre.
TEST(SupportHeart, BeatShapesAndShades)
{
    const SupportHeart::Shell squash = SupportHeart::shellShape(1.05);
    EXPECT_NEAR(squash.scaleX, 1.34, 1e-9);
    EXPECT_NEAR(squash.scaleY, 0.74, 1e-9);
    EXPECT_NEAR(squash.rotation, -7, 1e-9);
    EXPECT_NEAR(squash.anchorX, 0.5, 1e-9);
    EXPECT_NEAR(squash.anchorY, 0.72, 1e-9);
    const SupportHeart::Shell rest = SupportHeart::shellShape(0);
    EXPECT_NEAR(rest.scaleX, 1, 1e-9);
    EXPECT_NEAR(rest.rotation, 0, 1e-9);
    const SupportHeart::Shell rebound = SupportHeart::shellShape(1.14);
    EXPECT_NEAR(rebound.scaleX, 1.2, 1e-9);
    EXPECT_NEAR(rebound.anchorY, 0.5, 1e-9);

    const auto [base, light] = SupportHeart::babyShades(6);
    EXPECT_NEAR(base.blueF(), 1.0, 1e-3);
    // Expected 0.18 + 0.82 × 0.28 ≈ 0.4096, that is 0.18 taken 28 percent of the way to 1.
    EXPECT_NEAR(light.redF(), 0.18 + 0.82 * 0.28, 2e-3);
    const QRectF box(0, 0, 10, 10);
    const QPainterPath heart = SupportHeart::heartPath(box);
    EXPECT_TRUE(heart.contains(QPointF(5, 6)));
    EXPECT_FALSE(heart.contains(QPointF(5, 0.5))); // the notch between the lobes
}

// The heart animates only while its window is active and reduced motion is off. It starts in an
// active window and stops within 2 s once another window takes activation. A heart created after
// setReduceMotion(true) does not animate, even in an active window.
TEST_F(Windows, HeartIsStaticWithReducedMotionOrAnInactiveWindow)
{
    QWidget window;
    auto *heart = new SupportHeart(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Polled for up to 2000 ms, since the change follows window activation events.
    EXPECT_TRUE(QTest::qWaitFor([&] { return heart->isAnimating(); }, 2000));

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !heart->isAnimating(); }, 2000));

    SupportHeart::setReduceMotion(true);
    QWidget calm;
    auto *still = new SupportHeart(&calm);
    calm.show();
    calm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&calm));
    EXPECT_FALSE(still->isAnimating());
}

// For each stored choice, install() makes it the interface language, and with no argument
// normalized() gives that language's key; portuguese, for example, gives pt.
TEST(InterfaceLanguage, StoredChoiceBecomesTheInterfaceLanguageAtStart)
{
    const struct {
        LanguageSetting choice;
        const char *key;
    } cases[] = {{LanguageSetting::chineseTraditional, "zh-Hant"},
                 {LanguageSetting::chinese, "zh-Hans"},
                 {LanguageSetting::portuguese, "pt"},
                 {LanguageSetting::hausa, "ha"}};
    for (const auto &c : cases) {
        LanguageSettings::apply(c.choice);
        InterfaceLanguage::install();
        // The support link and the manual follow the chosen language, not the system's.
        EXPECT_EQ(SupportLink::normalized(std::nullopt), QString::fromLatin1(c.key));
    }
    // Hausa is the last choice installed, so the manual's folder is ha.
    EXPECT_TRUE(ManualLink::manualURL().toString().endsWith(QStringLiteral("/ha/")));
    // The English translation is compiled into the Qt resources.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/i18n/quillfern_en.qm")));
    // Restores the system choice and the default locale, so later tests start from the system
    // language.
    LanguageSettings::apply(LanguageSetting::system);
    QLocale::setDefault(QLocale::system());
}

// A check on a local feed runs asynchronously. canCheckForUpdates() turns false at once, a second
// call is ignored, and exactly one checkFinished arrives, reporting 9.0.0 as a new version. The
// availability signal fires twice, false and then true.
TEST(Updater, FeedCheckReportsTheResultAndBlocksASecondCheckMeanwhile)
{
    TestSupport::TempDir dir;
    const auto feed = dir.file("feed.json", "{\"version\": \"9.0.0\", \"url\": \"https://example.com/get\"}");
    FeedUpdater updater(QUrl::fromLocalFile(QString::fromStdString(feed.native())).toString(),
                        QStringLiteral("1.0.0"));
    QSignalSpy enabled(&updater, &Updater::canCheckForUpdatesChanged);
    QSignalSpy finished(&updater, &Updater::checkFinished);
    ASSERT_TRUE(updater.canCheckForUpdates());
    updater.checkForUpdates();
    EXPECT_FALSE(updater.canCheckForUpdates()); // running
    updater.checkForUpdates();                  // ignored while running
    // wait() runs the event loop until the signal arrives or 10 s pass.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.count(), 1);
    // Each spy entry is the signal's argument list, and its first argument holds the
    // UpdateCheckResult as a QVariant.
    const auto result = finished.first().first().value<UpdateCheckResult>();
    EXPECT_EQ(result.kind, UpdateCheckResult::Kind::newVersion);
    EXPECT_EQ(result.version, QStringLiteral("9.0.0"));
    EXPECT_TRUE(updater.canCheckForUpdates());
    ASSERT_EQ(enabled.count(), 2);
    EXPECT_FALSE(enabled.at(0).first().toBool());
    EXPECT_TRUE(enabled.at(1).first().toBool());

    // A feed that cannot be read is a failure, not an "up to date".
    FeedUpdater missing(QUrl::fromLocalFile(QString::fromStdString((dir / "none.json").native())).toString(),
                        QStringLiteral("1.0.0"));
    QSignalSpy failed(&missing, &Updater::checkFinished);
    missing.checkForUpdates();
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed.first().first().value<UpdateCheckResult>().kind, UpdateCheckResult::Kind::failed);
}

// What went wrong is said in the interface's language, with where the feed was looked for.
TEST(Updater, FailedFetchIsToldInTheInterfacesLanguage)
{
    TestSupport::TempDir dir;
    const QString feed = QUrl::fromLocalFile(QString::fromStdString((dir / "none.json").native())).toString();
    const struct {
        QString system;
        QString said;
    } cases[] = {
        {QStringLiteral("en-US"), QStringLiteral("The update information could not be fetched.\nAddress: ")},
        {QStringLiteral("ko-KR"), QStringLiteral("업데이트 정보를 받지 못했습니다.\n주소: ")},
    };
    for (const auto &c : cases) {
        InterfaceLanguage::install({c.system});
        FeedUpdater updater(feed, QStringLiteral("1.0.0"));
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.checkForUpdates();
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_EQ(finished.first().first().value<UpdateCheckResult>().detail, c.said + feed);
    }
    InterfaceLanguage::install({QStringLiteral("C")});
    QLocale::setDefault(QLocale::system());
}

// Only http and https addresses with a host are offered, and HTTP is written as http. file,
// javascript, smb, an https without a host and free text all give an empty address, while the kind
// is still newVersion because 9.0 is above 1.0.
TEST(Updater, FeedIsReadWithinItsBoundAndOnlyAWebAddressIsOffered)
{
    const struct {
        const char *url;
        const char *offered;
    } addresses[] = {
        {"https://example.com/get", "https://example.com/get"},
        {"HTTP://example.com/", "http://example.com/"},
        {"file:///usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"smb://server/share", ""},
        {"https:no-host", ""},
        {"not a url at all", ""},
    };
    for (const auto &a : addresses) {
        const QByteArray feed = QByteArray(R"({"version":"9.0","url":")") + a.url + R"("})";
        const auto result = FeedUpdater::evaluate(feed, QStringLiteral("1.0"));
        EXPECT_EQ(result.kind, UpdateCheckResult::Kind::newVersion) << a.url;
        EXPECT_EQ(result.address, QString::fromLatin1(a.offered)) << a.url;
    }

    // A feed over 64 KiB is no feed: the check fails instead of reading on.
    TestSupport::TempDir dir;
    // 6 + 71680 bytes, past the 65536 limit. The check fails with the size message and leaves the
    // updater ready again.
    const auto big = dir.file("feed.txt", "9.0.0\n" + std::string(std::size_t{70} * 1024, 'x'));
    FeedUpdater updater(QUrl::fromLocalFile(QString::fromStdString(big.native())).toString(),
                        QStringLiteral("1.0"));
    QSignalSpy finished(&updater, &Updater::checkFinished);
    updater.checkForUpdates();
    ASSERT_TRUE(finished.wait(10000));
    const auto result = finished.first().first().value<UpdateCheckResult>();
    EXPECT_EQ(result.kind, UpdateCheckResult::Kind::failed);
    EXPECT_EQ(result.detail, QStringLiteral("업데이트 정보가 너무 큽니다."));
    EXPECT_TRUE(updater.canCheckForUpdates());
}

// A version holding an HTML link is emitted. The box, found by its object name updateResult, must
// contain the string verbatim, and every label in it must use Qt::PlainText, so the markup is not
// shown as a link.
TEST_F(Windows, UpdateResultShowsTheFeedsWordsAsPlainText)
{
    // After this call, emitting checkFinished on the installed fake is enough to open the box.
    UpdateCheck::presentResults();
    UpdateCheckResult result;
    result.kind = UpdateCheckResult::Kind::newVersion;
    result.version = QStringLiteral("<a href=\"file:///etc\">9.0</a>");
    emit updater.checkFinished(result);
    QMessageBox *box = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("updateResult"))
            box = qobject_cast<QMessageBox *>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(result.version));
    const QList<QLabel *> labels = box->findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    for (QLabel *label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    box->close();
}

TEST(InterfaceLanguage, LinksFollowTheLanguageTheInterfaceShowsAlsoByFallback)
{
    LanguageSettings::apply(LanguageSetting::system);
    const QString support = SupportLink::origin() + QStringLiteral("/support/");
    const struct {
        QStringList system;
        QString key;         // a text whose translation shows which language the interface speaks
        QString manual;      // folder of the manual
        QString supportPage; // path after /support/
    } cases[] = {
        // The C locale has no translation: the interface falls back to Korean, and so do the links.
        {{QStringLiteral("C")}, QStringLiteral("누리함"), QString(), QString()},
        {{QStringLiteral("de-DE"), QStringLiteral("en-GB")},
         QStringLiteral("Quillfern"),
         QStringLiteral("en/"),
         QStringLiteral("en/")},
        {{QStringLiteral("ko-KR")}, QStringLiteral("누리함"), QString(), QString()},
    };
    for (const auto &c : cases) {
        InterfaceLanguage::install(c.system);
        EXPECT_EQ(L("누리함"), c.key) << c.system.join(',').toStdString();
        EXPECT_EQ(ManualLink::manualURL().toString(), ManualLink::baseAddress() + c.manual)
            << c.system.join(',').toStdString();
        EXPECT_EQ(SupportLink::url().toString(), support + c.supportPage) << c.system.join(',').toStdString();
    }
    InterfaceLanguage::install({QStringLiteral("C")});
    QLocale::setDefault(QLocale::system());
}

namespace {
// Stands in for the browser: records the addresses handed to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Named in setUrlHandler; QDesktopServices calls it by name for each URL of the registered
    // scheme.
    void open(const QUrl &url) { opened.append(url); }
};
} // namespace

namespace {

// The box that shows the last check's result, if one is open.
QMessageBox *updateResultBox()
{
    // Only a visible box counts, so a box that is closed but not yet deleted is passed over.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("updateResult") && w->isVisible())
            return qobject_cast<QMessageBox *>(w);
    return nullptr;
}

} // namespace

// Closing the new-version box with Esc or with the title bar's close must destroy it without
// opening the download page. Any URL handed to the desktop for https is recorded. A version of
// eight nine-digit parts, which isReadableVersion accepts, must still fit the screen width.
TEST_F(Windows, NewVersionBoxClosesWithEscAndTheTitleBarsCloseWithoutOpeningThePage)
{
    UpdateCheck::presentResults();
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    UpdateCheckResult result;
    result.kind = UpdateCheckResult::Kind::newVersion;
    result.version = QStringLiteral("9.0");
    result.address = QStringLiteral("https://example.com/get");
    const struct {
        const char *how;
        std::function<void(QMessageBox &)> close;
    } ways[] = {
        {"Esc", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        // What the window manager sends for the title bar's close button.
        {"title bar", [](QMessageBox &box) { box.windowHandle()->close(); }},
    };
    for (const auto &way : ways) {
        emit updater.checkFinished(result);
        // QPointer becomes null when the box is destroyed, which is how the wait below sees it go.
        QPointer<QMessageBox> box = updateResultBox();
        ASSERT_NE(box, nullptr) << way.how;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box)) << way.how;
        ASSERT_NE(box->findChild<QPushButton *>(), nullptr);
        way.close(*box);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 5000)) << way.how;
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_TRUE(browser.opened.isEmpty()) << "closing is no choice of the download page";

    // The longest version a feed may announce still fits on the screen.
    result.version =
        QStringLiteral("999999999.999999999.999999999.999999999.999999999.999999999.999999999.999999999");
    ASSERT_TRUE(Updater::isReadableVersion(result.version));
    emit updater.checkFinished(result);
    QMessageBox *box = updateResultBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
    box->close();
}

// With no language given, the label and tooltip come from SupportLink's defaults. A click on the
// label child must reach the button and hand exactly one URL, SupportLink::url(), to the desktop.
TEST(SupportButton, ClickHandsTheSupportPageToTheDesktopAndDefaultsFollowTheLanguage)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    SupportButton plain;
    EXPECT_EQ(plain.label()->text(), SupportLink::label());
    EXPECT_EQ(plain.toolTip(), SupportLink::tooltip());
    plain.resize(plain.sizeHint());
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    // A click on the label part of the button counts as a click on the button.
    QTest::mouseClick(plain.label(), Qt::LeftButton);
    // Unset while the catcher still exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), SupportLink::url());
}

#include "WindowsTest.moc"
