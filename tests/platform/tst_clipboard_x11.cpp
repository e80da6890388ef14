// The X11 clipboard reader against real owners on a private X server: one that answers, one that has no
// text, one that never answers (a stopped or hung program), and no owner at all. Only an owner that
// did not answer is given up on; the window then leaves its check field as it was.
#include "platform/X11ClipboardReader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// Another client that owns the clipboard and answers as told, on a thread of its own.
class Owner {
public:
    enum class Answer { Text, NoText, Never };

    Owner(Answer answer, QByteArray text) : m_answer(answer), m_text(std::move(text)) {
        m_c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          screen->root_visual, 0, nullptr);
        m_clipboard = atom(m_c, "CLIPBOARD");
        m_utf8 = atom(m_c, "UTF8_STRING");
        xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_clipboard), nullptr);
        m_owns = owner && owner->owner == m_window;
        std::free(owner);
        m_thread = std::thread([this] { serve(); });
    }
    ~Owner() {
        m_stop = true;
        m_thread.join();
        xcb_destroy_window(m_c, m_window);
        xcb_disconnect(m_c);
    }
    bool owns() const { return m_owns; }

private:
    void serve() {
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        while (!m_stop) {
            ::poll(&fd, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST && m_answer != Answer::Never)
                    answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                std::free(event);
            }
        }
    }
    void answer(const xcb_selection_request_event_t& request) {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = XCB_ATOM_NONE;
        if (m_answer == Answer::Text && request.target == m_utf8) {
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, m_utf8, 8,
                                std::uint32_t(m_text.size()), m_text.constData());
            notify.property = request.property;
        }
        xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(m_c);
    }

    Answer m_answer;
    QByteArray m_text;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0, m_utf8 = 0;
    bool m_owns = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

class tst_clipboard_x11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    void owners_data() {
        QTest::addColumn<int>("answer"); // Owner::Answer; -1: nobody owns the clipboard
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gaveUp");
        QTest::newRow("answers") << int(Owner::Answer::Text)
                                 << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e \u00e9") << false;
        QTest::newRow("has no text") << int(Owner::Answer::NoText) << QString() << false;
        QTest::newRow("never answers") << int(Owner::Answer::Never) << QString() << true;
        QTest::newRow("no owner") << -1 << QString() << false;
    }
    void owners() {
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(bool, gaveUp);
        std::unique_ptr<Owner> owner;
        if (answer >= 0) {
            owner = std::make_unique<Owner>(Owner::Answer(answer), text.toUtf8());
            QVERIFY(owner->owns());
        } else {
            // Taking the clipboard and giving it up leaves it without an owner.
            Owner(Owner::Answer::Never, {});
        }
        const auto reader = X11ClipboardReader::create();
        QVERIFY(reader);
        // Several reads: whether the reader gives up must not depend on where in its last millisecond
        // the wait ended.
        for (int read = 0; read < (gaveUp ? 3 : 1); ++read) {
            QElapsedTimer timer;
            timer.start();
            QCOMPARE(reader->text(), text);
            QCOMPARE(reader->gaveUp(), gaveUp);
            // An owner that does not answer holds the reader for its timeout and no longer.
            if (gaveUp)
                QVERIFY(timer.elapsed() < 3 * ClipboardReader::timeout.count());
        }
    }
};

QTEST_MAIN(tst_clipboard_x11)
#include "tst_clipboard_x11.moc"
