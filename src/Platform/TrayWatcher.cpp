/*
 * Tells whether a tray for the icon exists, first through the hook for another kind of tray, then
 * by asking the StatusNotifierWatcher's IsStatusNotifierHostRegistered property over D-Bus.
 * isAvailable() asks and waits, at most a second; watch() subscribes once to the watcher's
 * registration and its host-registered signal, and lookAgain() asks without waiting. announce()
 * turns any yes into a single appeared().
 */
#include "Platform/TrayWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
// A watcher that hangs must not hold up the start.
constexpr int callTimeout = 1000;

} // namespace

TrayWatcher::TrayWatcher(QDBusConnection bus, OtherTray otherTray, QObject *parent)
    : QObject(parent), bus_(std::move(bus)), otherTray_(std::move(otherTray))
{
}

namespace {

QDBusMessage hostQuestion()
{
    QDBusMessage get = QDBusMessage::createMethodCall(TrayWatcher::watcherService, TrayWatcher::watcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    return get;
}

// Only a real reply whose first argument holds true counts; an error reply or an empty one means
// no tray.
bool saysYes(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

} // namespace

bool TrayWatcher::isAvailable() const
{
    if (otherTray_ && otherTray_())
        return true;
    // A watcher not on the bus is never called, so no blocking call is spent on it.
    if (!bus_.isConnected() || !bus_.interface() || !bus_.interface()->isServiceRegistered(watcherService))
        return false;
    return saysYes(bus_.call(hostQuestion(), QDBus::Block, callTimeout));
}

void TrayWatcher::watch()
{
    // watching_ keeps repeated watch() calls from subscribing twice, while each one still asks
    // again.
    if (!watching_ && bus_.isConnected()) {
        watching_ = true;
        services_ =
            new QDBusServiceWatcher(watcherService, bus_, QDBusServiceWatcher::WatchForRegistration, this);
        connect(services_, &QDBusServiceWatcher::serviceRegistered, this, &TrayWatcher::lookAgain);
        bus_.connect(watcherService, watcherPath, watcherInterface,
                     QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(lookAgain()));
    }
    lookAgain();
}

void TrayWatcher::lookAgain()
{
    if (announced_)
        return;
    if (otherTray_ && otherTray_()) {
        announce();
        return;
    }
    if (!bus_.isConnected())
        return;
    // Asked without waiting: the answer may come from anywhere, this thread included.
    auto *call = new QDBusPendingCallWatcher(bus_.asyncCall(hostQuestion(), callTimeout), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
        // Deleted later, because the watcher is still emitting finished.
        answer->deleteLater();
        if (saysYes(answer->reply()))
            announce();
    });
}

void TrayWatcher::announce()
{
    // Several pending answers may each say yes; this guard keeps appeared() to one emission.
    if (announced_)
        return;
    announced_ = true;
    emit appeared();
}
