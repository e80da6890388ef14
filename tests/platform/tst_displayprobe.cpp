// Whether a window can be opened, decided before Qt starts: by connecting to the display server Qt would
// use. Runs in a private X server; the Wayland compositors are sockets the test listens on, or one nobody
// listens on any more.
#include "platform/DisplayProbe.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A Unix socket at path: listening (as a compositor's), or closed again, its file left behind (as a
// compositor that died leaves it).
bool makeSocket(const QByteArray& path, bool listening, int& descriptor) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its closing zero, so a path as long as the array is refused
    // too. Linux gives sun_path 108 bytes, which allows 107; "/tmp/fdp.XXXXXX/wayland-gone" takes
    // 28.
    if (std::size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    // The extra byte copies the zero that QByteArray keeps after its data.
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()) + 1);
    descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // bind() creates the socket file and fails if the path already exists, so each name can be
    // used once per folder. Nothing here calls accept(): a client's connect() succeeds once the
    // kernel has queued it, up to the backlog of 4. Three rows below name wayland-7; more rows
    // that connect there take more of that queue.
    if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(descriptor, 4) != 0)
        return false;
    // Closing the descriptor does not remove the file. A later connect() finds the path but is
    // refused, which is a different case from a missing file.
    if (!listening) {
        ::close(descriptor);
        descriptor = -1;
    }
    return true;
}

// The variables that are saved, cleared before each row and put back at the end. One that
// canOpenWindow() sets must stand here, or its value would carry over into the next row. No row
// sets WAYLAND_SOCKET; it is listed so that an inherited value cannot stand in for
// WAYLAND_DISPLAY.
const char* const variables[] = {"QT_QPA_PLATFORM", "DISPLAY",          "WAYLAND_DISPLAY",
                                 "WAYLAND_SOCKET",  "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"};

} // namespace

class tst_displayprobe final : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime{QStringLiteral("/tmp/fdp.XXXXXX")};
    QByteArray m_display; // the test's X server
    // Stays open for the whole run, because wayland-7 answers only while this descriptor listens;
    // -1 until it is made.
    int m_compositor = -1;
    // A null value records that the variable was unset, an empty one that it was set to nothing.
    QHash<QByteArray, QByteArray> m_saved;

private slots:
    void initTestCase() {
        // Read before the first row, since canOpenWindow() clears DISPLAY each time.
        m_display = qgetenv("DISPLAY");
        if (m_display.isEmpty())
            QSKIP("no X server: run through in_xvfb.sh");
        QVERIFY(m_runtime.isValid());
        int dead = -1;
        QVERIFY(makeSocket(QFile::encodeName(m_runtime.filePath(QStringLiteral("wayland-7"))), true, m_compositor));
        QVERIFY(makeSocket(QFile::encodeName(m_runtime.filePath(QStringLiteral("wayland-gone"))), false, dead));
        // No X server answers on :87 (neither its socket file nor, on Linux, the abstract one).
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X87")));
        for (const char* name : variables)
            m_saved.insert(name, qgetenv(name));
    }
    void cleanupTestCase() {
        // Also holds when the setup stopped early: -1 is not closed, and an empty m_saved restores
        // nothing.
        if (m_compositor >= 0)
            ::close(m_compositor);
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
            it.value().isNull() ? qunsetenv(it.key()) : qputenv(it.key(), it.value());
    }

    void canOpenWindow_data() {
        // Each variable: unset when empty; "X" is the test's X server, "RUNTIME/..." a path in the runtime
        // folder.
        QTest::addColumn<QString>("platform");
        // A plain string literal streamed into a row arrives as a QString, so the text columns
        // must have that type.
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("can");
        QTest::newRow("offscreen needs no server") << "offscreen"
                                                   << ""
                                                   << ""
                                                   << "" << true;
        QTest::newRow("xcb, the X server answers") << "xcb"
                                                   << "X"
                                                   << ""
                                                   << "" << true;
        QTest::newRow("xcb, no server on that display") << "xcb"
                                                        << ":87"
                                                        << ""
                                                        << "" << false;
        QTest::newRow("xcb, no display named") << "xcb"
                                               << ""
                                               << ""
                                               << "" << false;
        // What follows the colon is an argument to the platform plugin, not part of its name: this
        // must come out like plain xcb on :87.
        QTest::newRow("xcb with arguments, no server") << "xcb:nothing"
                                                       << ":87"
                                                       << ""
                                                       << "" << false;
        QTest::newRow("nothing named, the X server answers") << ""
                                                             << "X"
                                                             << ""
                                                             << "" << true;
        QTest::newRow("nothing named, no server") << ""
                                                  << ":87"
                                                  << ""
                                                  << "" << false;
        QTest::newRow("nothing named, no display") << ""
                                                   << ""
                                                   << ""
                                                   << "" << false;
        // The semicolon separates alternatives. Nothing answers on :87, but offscreen needs no
        // server, so the list as a whole succeeds.
        QTest::newRow("xcb or offscreen: one will do") << "xcb;offscreen"
                                                       << ":87"
                                                       << ""
                                                       << "" << true;
        QTest::newRow("wayland, the compositor answers") << "wayland"
                                                         << ""
                                                         << "wayland-7"
                                                         << "" << true;
        QTest::newRow("wayland, by its whole path") << "wayland"
                                                    << ""
                                                    << "RUNTIME/wayland-7"
                                                    << "" << true;
        // X would answer here, yet the result is false: a platform named alone has no other to
        // fall back on.
        QTest::newRow("wayland, nobody listens any more") << "wayland"
                                                          << "X"
                                                          << "wayland-gone"
                                                          << "" << false;
        // libwayland tries wayland-0 when WAYLAND_DISPLAY is unset; the runtime folder holds no
        // socket of that name either.
        QTest::newRow("wayland, no compositor named") << "wayland"
                                                      << "X"
                                                      << ""
                                                      << "" << false;
        QTest::newRow("wayland or xcb, only X answers") << "wayland;xcb"
                                                        << "X"
                                                        << "wayland-gone"
                                                        << "" << true;
        QTest::newRow("a Wayland session without X") << ""
                                                     << ":87"
                                                     << "wayland-7"
                                                     << "wayland" << true;
        QTest::newRow("a Wayland session's compositor gone, no X") << ""
                                                                   << ":87"
                                                                   << "wayland-gone"
                                                                   << "wayland" << false;
        // Differs from the row before only in its display. With no platform named, a dead
        // compositor still leaves X to be tried.
        QTest::newRow("a Wayland session's compositor gone, X answers") << ""
                                                                        << "X"
                                                                        << "wayland-gone"
                                                                        << "wayland" << true;
    }
    void canOpenWindow() {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        // QFETCH makes a local copy, so the replace() below can change it without touching the
        // row. "RUNTIME/wayland-7" becomes a full path in the temporary folder, while a bare
        // "wayland-7" stays as it is and is looked up through XDG_RUNTIME_DIR.
        QFETCH(QString, wayland);
        QFETCH(QString, session);
        QFETCH(bool, can);
        // An empty value removes the variable instead of setting it to nothing, so "" in a row
        // means unset.
        auto set = [](const char* name, QByteArray value) { value.isEmpty() ? qunsetenv(name) : qputenv(name, value); };
        for (const char* name : variables)
            qunsetenv(name);
        set("QT_QPA_PLATFORM", platform.toUtf8());
        set("DISPLAY", display == QLatin1String("X") ? m_display : display.toUtf8());
        set("WAYLAND_DISPLAY", wayland.replace(QLatin1String("RUNTIME"), m_runtime.path()).toUtf8());
        set("XDG_SESSION_TYPE", session.toUtf8());
        set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // The probe runs in this same process, so the row's whole environment has to be in place
        // before the call.
        QCOMPARE(DisplayProbe::canOpenWindow(), can);
    }
};

// Without an application object, Qt loads no platform plugin and opens no display of its own, so
// the probe is asked in the state it is meant for: before Qt starts.
QTEST_APPLESS_MAIN(tst_displayprobe)
#include "tst_displayprobe.moc"
