/*
 * Talks to the X server directly, through the XCB connection that Qt already holds, for three
 * jobs: finding an XEmbed tray by the owner of its selection, hearing when a tray starts through a
 * native event filter, and activating an open window for a launch's startup id. Every entry point
 * first asks connection(), which is null on any other platform, and then does nothing. Atoms are
 * looked up by name on each call, which costs one round trip to the server. activate sends its
 * messages to the default screen's root window and flushes once, at the end.
 */
#include "App/X11Desktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace X11Desktop {

namespace {

// A format-8 client message carries exactly 20 data bytes, so startup-notification text travels in
// pieces of this size.
constexpr std::size_t pieceSize = 20;

xcb_connection_t *connection()
{
    // Only Qt's xcb platform has an X connection; under a Wayland session this is null even when
    // XWayland runs.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // only_if_exists is 0, so the server creates a missing atom. A failed reply gives
    // XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    // XCB replies are allocated with malloc and must be released with free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The display's default screen: the number after the dot of DISPLAY (":0.1"), else the first.
int screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    // Only a dot after the last colon is a screen number: ":0.1" gives 1, "a.b:0" gives 0, and
    // digits that do not parse give 0.
    return dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
}

xcb_screen_t *defaultScreen(xcb_connection_t *c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps forward n screens. A number past the last screen runs rem down to 0, and the function
    // then returns null.
    for (int n = screenNumber(); n > 0 && it.rem > 0; --n)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data : nullptr;
}

void sendToRoot(xcb_connection_t *c, xcb_window_t root, const xcb_client_message_event_t &event,
                std::uint32_t mask)
{
    // propagate is 0, so the event goes to the clients that selected `mask` on the root window.
    xcb_send_event(c, 0, root, mask, reinterpret_cast<const char *>(&event));
}

} // namespace

bool hasSystemTray()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    // Screen 0, for example, gives "_NET_SYSTEM_TRAY_S0".
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber());
    const xcb_atom_t selection = atom(c, name.constData());
    if (selection == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    // No reply and no owner both count as no tray.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

TrayAnnouncements::TrayAnnouncements(std::function<void()> announced) : announced_(std::move(announced))
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    manager_ = atom(c, "MANAGER");
    selection_ = atom(c, ("_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber())).constData());
    // Without either atom no filter is installed, and installed_ stays false, so the destructor
    // removes nothing.
    if (manager_ == XCB_ATOM_NONE || selection_ == XCB_ATOM_NONE)
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
}

TrayAnnouncements::~TrayAnnouncements()
{
    // The application object may already be gone when this object is destroyed late.
    if (installed_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TrayAnnouncements::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event that another client sent with SendEvent, as tray announcements
    // are sent, so it is masked off before the type is compared.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *announcement = static_cast<const xcb_client_message_event_t *>(message);
    // In a MANAGER message data32[1] is the selection taken, so trays of other screens are
    // ignored. The callback is queued and runs later from the event loop.
    if (announcement->type == manager_ && announcement->format == 32 &&
        announcement->data.data32[1] == selection_)
        QMetaObject::invokeMethod(QCoreApplication::instance(), announced_, Qt::QueuedConnection);
    return false; // Qt's own tray code hears it too
}

std::optional<std::uint32_t> timestampOf(const QByteArray &startupId)
{
    // The last "_TIME" counts: "a_TIME1_TIME2" gives 2.
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const qulonglong time = startupId.mid(at + 5).toULongLong(&ok);
    // Text that does not parse, including an empty one after "_TIME", or a value over 32 bits,
    // gives nullopt rather than a wrapped time.
    if (!ok || time > 0xFFFFFFFFull)
        return std::nullopt;
    return std::uint32_t(time);
}

std::vector<QByteArray> messagePieces(const QByteArray &message)
{
    // The closing NUL belongs to the message, so a 19-byte text fits one piece and a 20-byte one
    // needs two.
    QByteArray text = message + '\0';
    // Pads up to the next multiple of 20. "remove: ID=ab" is 13 bytes, 14 with the NUL, and gets 6
    // NULs; an exact multiple gets none because of the outer modulo.
    text.append(QByteArray(qsizetype((pieceSize - std::size_t(text.size()) % pieceSize) % pieceSize), '\0'));
    std::vector<QByteArray> pieces;
    for (qsizetype at = 0; at < text.size(); at += qsizetype(pieceSize))
        pieces.push_back(text.mid(at, qsizetype(pieceSize)));
    return pieces;
}

void activate(QWidget &window, const QByteArray &startupId)
{
    xcb_connection_t *c = connection();
    if (!c || startupId.isEmpty())
        return;
    // winId creates the native window if the widget has none yet.
    const auto id = xcb_window_t(window.winId());
    xcb_screen_t *screen = defaultScreen(c);
    if (!screen)
        return;
    const xcb_window_t root = screen->root;

    // Replaces any earlier _NET_STARTUP_ID on the window with this launch's id.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_STARTUP_ID"), atom(c, "UTF8_STRING"), 8,
                        std::uint32_t(startupId.size()), startupId.constData());

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // asked by an application
    // Without a _TIME part the request carries XCB_CURRENT_TIME, which is 0.
    event.data.data32[1] = timestampOf(startupId).value_or(XCB_CURRENT_TIME);
    // The event is sent to the root window with both substructure masks, so it reaches the clients
    // that selected them there.
    sendToRoot(c, root, event, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);

    // The launch's feedback (a busy pointer, a task-bar entry) ends with its "remove" message.
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    bool first = true;
    for (const QByteArray &piece : messagePieces("remove: ID=" + startupId)) {
        xcb_client_message_event_t part{};
        part.response_type = XCB_CLIENT_MESSAGE;
        part.format = 8;
        part.window = id;
        // The first piece goes as _NET_STARTUP_INFO_BEGIN and each later piece as
        // _NET_STARTUP_INFO, which marks where the message starts.
        part.type = first ? begin : more;
        // Every piece is exactly pieceSize bytes after padding, so the copy fills data8
        // completely.
        std::memcpy(part.data.data8, piece.constData(), pieceSize);
        sendToRoot(c, root, part, XCB_EVENT_MASK_PROPERTY_CHANGE);
        first = false;
    }
    // The property change and all the messages leave together here.
    xcb_flush(c);
}

} // namespace X11Desktop
