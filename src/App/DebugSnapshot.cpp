/*
 * Drives scripted picture runs from command-line flags. startHooks starts three runs, and each one
 * does nothing unless its flag (--manual-shots, --uitest-shots or --about-shots) is present. A run
 * writes to the argument after its flag, or to a folder under the system temp path when no
 * argument follows. Each run builds a Sequence of timed steps on the main thread that place and
 * activate windows, change the tab's selection or drive the send-checkup engine and router, and
 * save PNG pictures. Any picture that cannot be written sets a shared flag, so finish exits the
 * application with status 1 instead of 0.
 */
#include "App/DebugSnapshot.h"

#include "App/AboutDialog.h"
#include "App/ContentView.h"
#include "App/HostWindow.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/FileError.h"
#include "Core/Localization.h"
#include "Core/Router.h"
#include "Core/TabOpener.h"
#include "Core/Utility.h"
#include "Features/SendCheckup/SendCheckupEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

namespace DebugSnapshot {

namespace {

// Once any capture fails, the flag stays set for the rest of the process, so the exit code covers
// every picture of every run.
bool &captureFailed()
{
    static bool failed = false;
    return failed;
}

// Ends a hook run; a picture that could not be written makes the run fail.
void finish()
{
    // The event loop leaves exec with this code.
    QCoreApplication::exit(captureFailed() ? 1 : 0);
}

// An empty optional means not yet read: arguments() fills it lazily, unless setArguments filled it
// first.
std::optional<std::vector<std::string>> &storedArguments()
{
    static std::optional<std::vector<std::string>> arguments;
    return arguments;
}

const std::vector<std::string> &arguments()
{
    // The conversion runs only once; later calls return the cached list, even if the process
    // arguments change.
    if (!storedArguments()) {
        std::vector<std::string> args;
        for (const QString &a : QCoreApplication::arguments())
            args.push_back(a.toLocal8Bit().toStdString());
        storedArguments() = std::move(args);
    }
    return *storedArguments();
}

// The value after the first occurrence of the flag: absent flag, or the flag last.
struct FlagValue {
    bool present = false;
    std::optional<std::string> value;
};

// Only the first match counts, and the next argument is taken whatever it is. Example:
// "--manual-shots /tmp/x" gives {true, "/tmp/x"}, "--manual-shots" as the last argument gives
// {true, nullopt}, and "--manual-shots --shot-size 9x9" gives the value "--shot-size".
FlagValue flagValue(const std::string &flag)
{
    const auto &args = arguments();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == flag) {
            if (i + 1 < args.size())
                return {true, args[i + 1]};
            return {true, std::nullopt};
        }
    }
    return {};
}

QString fromBytes(const std::string &s)
{
    // This reverses the toLocal8Bit conversion done in arguments().
    return QString::fromLocal8Bit(s.data(), qsizetype(s.size()));
}

// Visible application windows (no menus or tooltips), in the order they were made.
QList<QWidget *> visibleWindows()
{
    QList<QWidget *> out;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // The type check skips popups, tooltips and any other window type. The inner loop then
        // finds the visible widgets backed by that native window, so the output order follows
        // topLevelWindows.
        if (!window->isVisible() || (window->type() != Qt::Window && window->type() != Qt::Dialog))
            continue;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window && widget->isVisible())
                out.append(widget);
    }
    return out;
}

void writeText(const QString &path, const QStringList &lines)
{
    try {
        // The lines are joined without a trailing newline, and the whole file is replaced.
        replaceWholeFile(QFile::encodeName(path).toStdString(), lines.join(QLatin1Char('\n')).toStdString());
    } catch (const FileError &) {
        // Ignored: the pictures matter, not this list.
    }
}

void placeWindow(QSizeF size)
{
    // Only the first visible window is moved and sized. Fractional sizes are truncated, so 980.7
    // becomes 980.
    const QList<QWidget *> windows = visibleWindows();
    if (windows.isEmpty())
        return;
    QWidget *window = windows.first();
    window->move(80, 80);
    window->resize(int(size.width()), int(size.height()));
    // The synchronous repaint lets a capture in a later step show the new size.
    window->repaint();
}

void activate()
{
    const QList<QWidget *> windows = visibleWindows();
    if (!windows.isEmpty()) {
        windows.first()->raise();
        windows.first()->activateWindow();
    }
}

// Steps run one after another on the main thread, each after its wait; the waits keep the
// interface live between steps.
class Sequence : public QObject {
public:
    // Parenting to qApp keeps the sequence alive while its timers are pending, and next() deletes
    // it after its last step.
    Sequence() : QObject(qApp) {}

    // Waits add up until the next then takes them. For example, wait(0.3).wait(0.2).then(f) runs f
    // 500 ms after the previous step. A wait with no then after it is never used.
    Sequence &wait(double seconds)
    {
        pendingWait_ += int(std::lround(seconds * 1000));
        return *this;
    }
    Sequence &then(std::function<void()> step)
    {
        // The step takes the total wait so far and resets it, so then(a).then(b) runs b on a 0 ms
        // timer, which still passes through the event loop.
        steps_.push_back({pendingWait_, std::move(step)});
        pendingWait_ = 0;
        return *this;
    }
    void start() { next(); }

private:
    void next()
    {
        if (steps_.empty()) {
            deleteLater();
            return;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        // Each step is scheduled only after the previous one has run, so waits count from the end
        // of the previous step. Because the sequence is the timer's context, deleting it drops the
        // pending step.
        QTimer::singleShot(step.wait, this, [this, work = std::move(step.work)] {
            work();
            next();
        });
    }

    struct Step {
        int wait;
        std::function<void()> work;
    };
    std::deque<Step> steps_;
    int pendingWait_ = 0;
};

// Picture order for tools A, B and C: after 1.2 s, size and activate the window; select A; wait
// 0.9 s, shot A, select B; wait 0.9 s, shot B, select C; wait 0.9 s, shot C; wait 0.3 s, finish.
// Each picture is named after its tool.
void runManualShots(ContentView *view)
{
    const auto dir = outputDirectory("--manual-shots");
    if (!dir)
        return;
    // If the tab closes mid-run, the selection steps become no-ops while the captures still run.
    QPointer<ContentView> content(view);
    auto *sequence = new Sequence;
    sequence->wait(1.2).then([] {
        // The size comes from --shot-size, or 980×660 when that flag is missing or malformed.
        placeWindow(shotSize().value_or(QSizeF(980, 660)));
        activate();
        // value(0) yields nullptr when no window is visible.
        QApplication::setActiveWindow(visibleWindows().value(0));
    });
    sequence->then([content] {
        if (content)
            content->setSelection(Utilities::allCases.front());
    });
    sequence->wait(0.9);
    const auto &cases = Utilities::allCases;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Utility tool = cases[i];
        sequence->then([dir = *dir, tool] {
            captureWindow(dir + QLatin1Char('/') + Utilities::toString(tool) + QStringLiteral(".png"));
        });
        if (i + 1 < cases.size()) {
            const Utility nextTool = cases[i + 1];
            sequence->then([content, nextTool] {
                if (content)
                    content->setSelection(nextTool);
            });
            sequence->wait(0.9);
        } else {
            sequence->wait(0.3);
        }
    }
    sequence->then([] { finish(); });
    sequence->start();
}

bool &uiTestBegun()
{
    // The flag is shared across every call of runUITest, so only the first poll to see files
    // starts the steps.
    static bool begun = false;
    return begun;
}

// The order is: dashboard shot, fix all, done shot, open the zip tool on the present roots, zip
// shot, return to send checkup, undo the last fix, undone shot, open a new tab, new-tab shot, list
// the windows, switch to the previous tab, tab-switch shot, finish. Every engine call targets the
// given session.
void runUITestSteps(const QString &dir, const QUuid &session)
{
    auto *sequence = new Sequence;
    auto shot = [dir](const char *name) {
        return [dir, name] { captureWindow(dir + QLatin1Char('/') + QLatin1String(name)); };
    };
    // Each step looks the engine up again instead of holding a reference across the waits.
    auto engine = [session]() -> SendCheckupEngine & { return SendCheckupEngine::session(session); };
    sequence->wait(0.8).then([] { placeWindow(QSizeF(980, 660)); });
    sequence->wait(1.2).then(shot("1-dashboard.png")).then([engine] { engine().fixAll(); });
    sequence->wait(1.0).then(shot("2-done.png")).then([engine, session] {
        Router::shared().openZip(engine().presentRoots(), session);
    });
    sequence->wait(1.2).then(shot("3-zip.png")).then([session] {
        Router::shared().request(Utility::sendCheckup, session);
    });
    sequence->wait(0.8).then([engine] { engine().undoLastFix(); });
    sequence->wait(1.0).then(shot("4-undone.png")).then([] {
        TabOpener::shared().openTab(QUuid::createUuid());
    });
    sequence->wait(1.2).then(shot("5-newtab.png")).then([dir] {
        QStringList lines;
        for (QWidget *window : visibleWindows()) {
            const QString name =
                window->objectName().isEmpty() ? window->windowTitle() : window->objectName();
            auto *host = qobject_cast<HostWindow *>(window);
            // A window that is not a HostWindow is listed with 0 tabs.
            lines << name + QStringLiteral(" tabs=") + QString::number(host ? host->tabs()->count() : 0);
        }
        writeText(dir + QStringLiteral("/windows.txt"), lines);
        for (HostWindow *host : HostWindow::hosts()) {
            // The switch happens on the active host, or on the only host when there is just one.
            // With several hosts and none active, no tab switches.
            if (host->isActiveWindow() || HostWindow::hosts().size() == 1) {
                host->selectPreviousTab();
                break;
            }
        }
    });
    sequence->wait(0.8).then(shot("6-tabswitch.png"));
    sequence->wait(0.3).then([] { finish(); });
    sequence->start();
}

void runUITest(ContentView *view)
{
    const auto dir = outputDirectory("--uitest-shots");
    if (!dir)
        return;
    const QUuid session = view->session();
    // Waits, without a time limit, for files to reach the tab; the polling ends with the tab,
    // so a closed tab leaves no loop behind.
    auto *poll = new QTimer(view);
    poll->setObjectName(QStringLiteral("uiTestPoll"));
    poll->setInterval(200);
    // The check runs every 200 ms until the session's engine reports at least one root.
    auto check = [poll, session, dir = *dir] {
        if (SendCheckupEngine::session(session).roots().empty())
            return;
        poll->stop();
        poll->deleteLater();
        if (uiTestBegun())
            return;
        uiTestBegun() = true;
        runUITestSteps(dir, session);
    };
    // The poll is both sender and context, so deleting it, or the view that owns it, ends the
    // checks.
    QObject::connect(poll, &QTimer::timeout, poll, check);
    poll->start();
}

// The dialog is presented and, after 1 s, centred on the screen with the highest pixel ratio.
// After 0.8 s the clock starts, then frames are captured at least 40 ms apart. timing.txt gets one
// line per frame with its index and the milliseconds since the clock started, such as "03 157".
void runAboutShots()
{
    const auto dir = outputDirectory("--about-shots");
    if (!dir)
        return;
    auto *sequence = new Sequence;
    sequence->then([] {
        AboutDialog::present();
        activate();
    });
    sequence->wait(1.0).then([] {
        const QString title = L("누리함에 관하여");
        QScreen *best = nullptr;
        for (QScreen *screen : QGuiApplication::screens())
            if (!best || screen->devicePixelRatio() > best->devicePixelRatio())
                best = screen;
        QWidget *window = nullptr;
        for (QWidget *w : visibleWindows())
            if (w->windowTitle() == title) {
                window = w;
                break;
            }
        if (best && window) {
            const QRect frame = window->frameGeometry();
            const QPoint centre = best->geometry().center();
            // The centring uses the frame size. A 400×300 frame on a screen centred at (960, 540)
            // moves to (760, 390).
            window->move(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2);
            window->raise();
            window->activateWindow();
        }
    });
    // These live in shared pointers so every frame step and the final write see the same clock and
    // list after this function returns.
    auto clock = std::make_shared<QElapsedTimer>();
    auto lines = std::make_shared<QStringList>();
    sequence->wait(0.8).then([clock] { clock->start(); });
    const int n = aboutShotsFrameCount();
    for (int i = 0; i < n; ++i) {
        sequence->then([dir = *dir, i, clock, lines] {
            // A frame whose window is gone writes no file and does not set the failure flag.
            captureWindow(L("누리함에 관하여"), dir + QString::asprintf("/f%02d.png", i));
            lines->append(QString::asprintf("%02d %.0f", i, double(clock->nsecsElapsed()) / 1e6));
        });
        sequence->wait(0.04);
    }
    sequence->then([dir = *dir, lines] {
        writeText(dir + QStringLiteral("/timing.txt"), *lines);
        finish();
    });
    sequence->start();
}

} // namespace

void setArguments(std::vector<std::string> args)
{
    // This replaces any cached list, so every flag read after this call uses these arguments
    // instead of the process's own.
    storedArguments() = std::move(args);
}

QString directory()
{
    // The path is built once and reused for every run.
    static const QString folder = QDir::tempPath() + QStringLiteral("/quillfern-debug");
    return folder;
}

std::optional<QString> outputDirectory(const std::string &flag)
{
    const FlagValue v = flagValue(flag);
    if (!v.present)
        return std::nullopt;
    // A flag with no value falls back to the temp folder. A flag with a value uses that value as
    // given.
    return v.value ? fromBytes(*v.value) : directory();
}

std::optional<QSizeF> shotSize()
{
    const FlagValue v = flagValue("--shot-size");
    if (!v.value)
        return std::nullopt;
    // The split ignores case and empty pieces. "1280X800" gives 1280×800, "1280x" gives nullopt,
    // and "x1280x800" still parses as 1280×800.
    const QStringList pieces = fromBytes(*v.value).toLower().split(QLatin1Char('x'), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    bool okWidth = false;
    bool okHeight = false;
    const double width = pieces[0].toDouble(&okWidth);
    const double height = pieces[1].toDouble(&okHeight);
    if (!okWidth || !okHeight)
        return std::nullopt;
    return QSizeF(width, height);
}

int aboutShotsFrameCount()
{
    constexpr int fallback = 48;
    const FlagValue v = flagValue("--about-frames");
    // A missing or empty value gives 48 frames.
    if (!v.value || v.value->empty())
        return fallback;
    std::string_view text = *v.value;
    // One leading plus sign is allowed.
    if (text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "+12" gives 12 and "12abc" gives 48. A lone "+" becomes empty and also gives 48, as does a
    // number too large for long long.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return fallback;
    // Values are clamped, so "0" gives 1 and "1000" gives 400.
    return int(std::clamp<long long>(value, 1, 400));
}

// This declaration lets capture call saveCapture before its definition.
bool saveCapture(QWidget *window, const QString &path);

bool capture(QWidget *window, const QString &path)
{
    if (saveCapture(window, path))
        return true;
    // The failure only sets the flag here; finish turns it into exit status 1 at the end of the
    // run.
    std::fprintf(stderr, "cannot write %s\n", QFile::encodeName(path).constData());
    captureFailed() = true;
    return false;
}

bool saveCapture(QWidget *window, const QString &path)
{
    // A null window or a folder that cannot be created returns false before any picture is taken.
    if (!window || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QPixmap picture;
    if (QScreen *screen = window->screen(); screen && window->internalWinId() != 0)
        picture = screen->grabWindow(window->internalWinId());
    // Platforms without a screen picture (offscreen, some compositors) give nothing or a
    // picture of the wrong size: the widget then draws itself.
    const QSize expected = window->size() * window->devicePixelRatio();
    if (picture.isNull() || picture.size() != expected) {
        const QSize size = window->size();
        // An empty size, or one that gives a non-finite pixel width, fails the capture instead of
        // grabbing.
        if (size.isEmpty() || !std::isfinite(double(size.width()) * window->devicePixelRatio()))
            return false;
        picture = window->grab();
    }
    // The picture is saved as PNG whatever the path's extension.
    return !picture.isNull() && picture.save(path, "PNG");
}

void captureWindow(const QString &path)
{
    const QList<QWidget *> windows = visibleWindows();
    if (windows.isEmpty())
        return;
    // The first visible window with a title wins, otherwise the first window. No visible window
    // means no file and no failure.
    QWidget *chosen = windows.first();
    for (QWidget *w : windows)
        if (!w->windowTitle().isEmpty()) {
            chosen = w;
            break;
        }
    capture(chosen, path);
}

void captureWindow(const QString &title, const QString &path)
{
    // A title with no match writes nothing and leaves the failure flag unchanged.
    for (QWidget *w : visibleWindows())
        if (w->windowTitle() == title) {
            capture(w, path);
            return;
        }
}

void startHooks(ContentView *view)
{
    // With several flags present, their sequences run side by side, and the first one to call
    // finish ends the process.
    runManualShots(view);
    runUITest(view);
    runAboutShots();
}

} // namespace DebugSnapshot
