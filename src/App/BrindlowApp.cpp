/*
 * Builds the application object, which owns the delegate and the tray menu, and starts it in three
 * layered steps. The first start makes a tray watcher and a listener for tray announcements. The
 * second asks the watcher whether a tray is there and either drops it or keeps watching. The third
 * shows the tray if there is one, opens the first main window and runs the delegate's launch
 * steps. When a tray turns up later, trayAppeared shows the icon and drops both watchers.
 */
#include "App/BrindlowApp.h"

#include "App/AppDelegate.h"
#include "App/AppIcon.h"
#include "App/ContentView.h"
#include "App/HostWindow.h"
#include "App/MenuBarContent.h"
#include "App/X11Desktop.h"
#include "Core/Localization.h"
#include "Features/SendCheckup/SendCheckupEngine.h"
#include "Platform/TrayWatcher.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTabWidget>

BrindlowApp::BrindlowApp()
    : delegate_(std::make_unique<AppDelegate>()),
      menu_(std::make_unique<MenuBarContent>(SleepSwitch::shared()))
{
    // Quitting on the last closed window stays off until start knows whether a tray exists and
    // sets it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationDisplayName(L("누리함"));
    QApplication::setWindowIcon(AppIcon::icon());
}

BrindlowApp::~BrindlowApp() = default;

void BrindlowApp::start(bool launchedAsLoginItem)
{
    auto tray = std::make_unique<TrayWatcher>(QDBusConnection::sessionBus(), &X11Desktop::hasSystemTray);
    // Heard from before the first look, so a tray that starts in between is not missed.
    trayAnnouncements_ =
        std::make_unique<X11Desktop::TrayAnnouncements>([watcher = QPointer<TrayWatcher>(tray.get())] {
            // The watcher is reached through a QPointer because the announcements may outlive it:
            // once the watcher is destroyed, a late announcement does nothing.
            if (watcher)
                watcher->lookAgain();
        });
    start(launchedAsLoginItem, std::move(tray));
}

void BrindlowApp::start(bool launchedAsLoginItem, std::unique_ptr<TrayWatcher> tray)
{
    const bool there = tray->isAvailable();
    start(launchedAsLoginItem, there);
    if (there) {
        // With a tray there already, nothing is watched; the watcher itself is destroyed when this
        // call returns.
        trayAnnouncements_.reset();
        return;
    }
    trayWatcher_ = std::move(tray);
    // Queued, so trayAppeared, which destroys the watcher, never runs inside the watcher's own
    // signal.
    connect(trayWatcher_.get(), &TrayWatcher::appeared, this, &BrindlowApp::trayAppeared,
            Qt::QueuedConnection);
    trayWatcher_->watch();
}

void BrindlowApp::start(bool launchedAsLoginItem, bool withTray)
{
    launchedAsLoginItem_ = launchedAsLoginItem;
    sinceStart_.start();
    if (withTray)
        showTray();
    // Without a tray nothing leads back to a closed window: closing the last one quits.
    QApplication::setQuitOnLastWindowClosed(tray_ == nullptr);
    HostWindow::openMainWindow();
    delegate_->applicationDidFinishLaunching(launchedAsLoginItem, tray_ != nullptr);
}

void BrindlowApp::showTray()
{
    tray_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
    tray_->setToolTip(L("누리함"));
    tray_->setContextMenu(menu_.get());
    // A click on the item opens its menu, as a menu-bar item does.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu_->popup(QCursor::pos());
    });
    tray_->show();
}

void BrindlowApp::trayAppeared()
{
    trayWatcher_.reset();
    trayAnnouncements_.reset();
    // If the icon is already shown, only the watchers are dropped.
    if (tray_)
        return;
    showTray();
    QApplication::setQuitOnLastWindowClosed(false);
    // Example: a login launch whose panel appears 10000 ms in, with its single tab still on the
    // empty home tool, keeps only the tray; at 20000 ms, or once files were added, the window
    // stays.
    if (launchedAsLoginItem_ && sinceStart_.elapsed() < loginTrayGrace && windowsAsLaunched())
        AppDelegate::keepOnlyTheTray();
}

bool BrindlowApp::windowsAsLaunched()
{
    const QList<HostWindow *> hosts = HostWindow::hosts();
    if (hosts.size() != 1 || hosts.first()->tabs()->count() != 1)
        return false;
    const ContentView *content = hosts.first()->currentContent();
    return content && content->selection() == Utility::sendCheckup &&
           (!SendCheckupEngine::hasSession(content->session()) ||
            SendCheckupEngine::session(content->session()).roots().empty());
}
