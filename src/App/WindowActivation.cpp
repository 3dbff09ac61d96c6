#include "App/WindowActivation.h"

#include "App/X11Desktop.h"
#include "Core/Scheduler.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdint>
#include <utility>

namespace {

class DesktopActivation : public WindowActivation {
public:
    void activate(QWidget &window, const Token &token) override
    {
        if (window.isMinimized())
            window.showNormal();
        window.show();
        window.raise();
        const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        if (wayland && !token.activationToken.isEmpty()) {
            // Qt's Wayland plugin presents this variable with the activation it asks for next.
            qputenv("XDG_ACTIVATION_TOKEN", token.activationToken.toUtf8());
            window.activateWindow();
            qunsetenv("XDG_ACTIVATION_TOKEN");
            return;
        }
        window.activateWindow();
        X11Desktop::activate(window, token.startupId.toUtf8());
    }
};

WindowActivation *&installed()
{
    static WindowActivation *activation = nullptr;
    return activation;
}

// A token handed over a while ago belongs to no window brought forward now: the one the request
// brings comes at once, or after the delays of opening one (1 second in all).
constexpr int tokenLifetime = 3000;

struct Pending {
    WindowActivation::Token token;
    std::uint64_t handedOver = 0; // which hand-over the token came with
};

Pending &pending()
{
    static Pending pending;
    return pending;
}

} // namespace

WindowActivation &WindowActivation::shared()
{
    static DesktopActivation desktop;
    return installed() ? *installed() : desktop;
}

void WindowActivation::install(WindowActivation *activation)
{
    installed() = activation;
}

void WindowActivation::setPendingToken(Token token)
{
    pending().token = std::move(token);
    const std::uint64_t handedOver = ++pending().handedOver;
    Scheduler::main().after(tokenLifetime, [handedOver] {
        if (pending().handedOver == handedOver)
            pending().token = Token{};
    });
}

void WindowActivation::bringForward(QWidget &window)
{
    // A token works once: the next window brought forward goes without it.
    shared().activate(window, std::exchange(pending().token, Token{}));
}
