// The built program on an X11 display of the test's own (Xvfb), with no StatusNotifier tray: an
// XEmbed tray that starts after the program is heard of, and the program asks it for a place.
#include "Platform/SingleInstance.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using TestSupport::q;
using TestSupport::TempDir;

namespace {

// An X server of the test's own, on the first free display.
class XServer {
public:
    // With -displayfd 1, Xvfb picks the first free display itself and writes its number, then a
    // newline, to standard output.
    XServer()
    {
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("800x600x24")});
        QByteArray said;
        // Reads output in 100 ms steps for up to 20 seconds, stopping early at a newline or when
        // Xvfb has exited.
        [[maybe_unused]] const bool started = QTest::qWaitFor(
            [&] {
                server_.waitForReadyRead(100);
                said += server_.readAllStandardOutput();
                return said.contains('\n') || server_.state() == QProcess::NotRunning;
            },
            20000);
        // Output "1\n" gives ":1"; if Xvfb exits or never writes a newline, the name stays empty
        // and the test stops.
        if (said.contains('\n'))
            name_ = ":" + said.trimmed();
    }
    ~XServer()
    {
        // Politely first, then killed if Xvfb has not ended within 5 seconds.
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    const QByteArray &name() const { return name_; }

private:
    QProcess server_;
    QByteArray name_;
};

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // With only_if_exists 0 the atom is created if new; xcb allocates the reply with malloc, hence
    // std::free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    // A failed request yields a null reply and XCB_ATOM_NONE.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

TEST(TrayProcess, AnXEmbedTrayThatStartsAfterTheProgramIsAskedForAPlace)
{
    ASSERT_TRUE(TestSupport::haveProgram(QStringLiteral("Xvfb"))) << "Xvfb is missing (xvfb)";
    const XServer display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(
        xcb_connect(display.name().constData(), &screenNumber), &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(c.get()), 0);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    // Steps the root iterator forward to the screen that xcb_connect reported.
    for (int n = screenNumber; n > 0; --n)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    TempDir home;
    for (const char *folder : {"runtime", "config", "data", "tmp"})
        std::filesystem::create_directories(home / folder);
    // Restricts the runtime folder to its owner, as the XDG spec requires of XDG_RUNTIME_DIR.
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), q(home / "runtime"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), q(home / "config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), q(home / "data"));
    env.insert(QStringLiteral("HOME"), q(home.path()));
    env.insert(QStringLiteral("TMPDIR"), q(home / "tmp"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.name()));
    // No session bus: no StatusNotifier tray, and nothing started to provide one.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + q(home / "no-bus"));
    // Removed so nothing in the environment points the program at Wayland.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUILLFERN_BINARY), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The program's single-instance socket inside the private runtime folder; once it answers, the
    // program is up.
    const QString socket = q(home / "runtime" / "quillfern.socket");
    ASSERT_TRUE(QTest::qWaitFor([&] { return SingleInstance::isRunning(socket); }, 30000))
        << program.readAllStandardError().toStdString();
    QTest::qWait(500); // running, with no tray anywhere

    // The tray starts: it takes the selection and announces itself, as every XEmbed tray does.
    const xcb_atom_t selection = atom(c.get(), ("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber)).c_str());
    const xcb_atom_t opcode = atom(c.get(), "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_window_t tray = xcb_generate_id(c.get());
    // A 1x1 window exists only to own the selection and receive the dock request.
    xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, tray, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screens.data->root_visual, 0, nullptr);
    xcb_set_selection_owner(c.get(), tray, selection, XCB_CURRENT_TIME);
    xcb_client_message_event_t manager{};
    manager.response_type = XCB_CLIENT_MESSAGE;
    manager.format = 32;
    manager.window = root;
    manager.type = atom(c.get(), "MANAGER");
    // MANAGER carries a timestamp, the selection atom and the new owner window, in that order.
    manager.data.data32[0] = XCB_CURRENT_TIME;
    manager.data.data32[1] = selection;
    manager.data.data32[2] = tray;
    // Sent to the root window with StructureNotify, the mask that clients watching for a tray
    // manager listen on.
    xcb_send_event(c.get(), 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&manager));
    // xcb buffers requests, so nothing reaches the server until this flush.
    xcb_flush(c.get());

    // The program asks the tray to dock its icon (SYSTEM_TRAY_REQUEST_DOCK).
    bool docked = false;
    [[maybe_unused]] const bool asked = QTest::qWaitFor(
        [&] {
            while (xcb_generic_event_t *event = xcb_poll_for_event(c.get())) {
                // Masking with 0x7F strips the bit X sets on events sent with SendEvent, which is
                // how the dock request arrives.
                if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                    const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
                    // A dock request goes to the tray window with the opcode atom as type and
                    // opcode 0 in data32[1].
                    docked = docked || (message->window == tray && message->type == opcode &&
                                        message->data.data32[1] == 0);
                }
                // Each polled event was allocated by xcb and is freed here, matched or not.
                std::free(event);
            }
            return docked;
        },
        20000);
    EXPECT_TRUE(docked);
    // The program is killed only after the dock request was checked.
    program.kill();
    program.waitForFinished(5000);
}
