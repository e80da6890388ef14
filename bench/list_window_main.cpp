// Opens the window of a long checksum list (offscreen) and reports how long its event loop went without
// being served while the list was checked: list-window-bench [--entries N] FOLDER
// FOLDER receives N small files (1 KiB each) the first time; the list names each of them.
//
// The gap is measured from the window's first paint on: that paint (the backing store's first fill, the
// fonts' first glyphs) costs the same for any window whatever its list, and is reported on its own. The
// event that held the loop longest is named, with the time its thread spent on the CPU and how often it
// waited or was preempted: a long event with little CPU time waited for a lock or for a core.
#include "app/listwindows/ListCheckWindow.h"
#include "platform/ClipboardReader.h"
#include "platform/ClipboardWriter.h"
#include "platform/EventLoopWait.h"
#include "platform/MessageDialog.h"
#include "platform/OpenFileDialog.h"
#include "platform/SaveFileDialog.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaEnum>
#include <QThreadPool>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// How often the thread gave up its core to wait (for a lock, the disk) and how often it was made to.
struct Switches {
    long waited = 0, preempted = 0;
    Switches operator-(const Switches& before) const { return {waited - before.waited, preempted - before.preempted}; }
};
Switches threadSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// Times every event the event loop delivers (events sent from inside another's handler count as part of
// it) and keeps the longest.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    struct Longest {
        qint64 wallNs = 0, cpuNs = 0;
        Switches switches;
        QString what;
    };

    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        // The event, and the receiver too (a watcher's deferred delete), may be gone after delivery.
        const QEvent::Type type = event->type();
        const QMetaObject* receiverClass = receiver->metaObject();
        const QString receiverName = receiver->objectName();
        const bool window = receiver->isWindowType();
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = threadCpuNs();
        const Switches switches = threadSwitches();
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 took = clock.nsecsElapsed();
        if (took > m_longest.wallNs) {
            m_longest = {took, threadCpuNs() - cpu, threadSwitches() - switches,
                         QStringLiteral("%1 to %2 %3")
                             .arg(QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(type)),
                                  QString::fromLatin1(receiverClass->className()), receiverName)};
        }
        if (type == QEvent::Expose && !m_painted && window) {
            m_painted = true;
            m_firstPaint = m_longest;
            m_firstPaint.wallNs = took;
            m_longest = {};
            if (m_onFirstPaint)
                m_onFirstPaint();
        }
        return done;
    }

    void onFirstPaint(std::function<void()> call) { m_onFirstPaint = std::move(call); }
    const Longest& longest() const { return m_longest; }
    const Longest& firstPaint() const { return m_firstPaint; }

private:
    int m_depth = 0;
    bool m_painted = false;
    Longest m_longest, m_firstPaint;
    std::function<void()> m_onFirstPaint;
};

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    int count = 100000;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--entries" && i + 1 < argc)
            count = std::max(1, std::atoi(argv[++i]));
        else if (arg.rfind("-", 0) != 0 && folder.isEmpty())
            folder = QString::fromLocal8Bit(argv[i]);
        else
            folder.clear(), i = argc;
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: list-window-bench [--entries N] FOLDER\n"
                             "Checks a list of N (default 100000) files of 1 KiB in FOLDER (made the first time) in\n"
                             "the list window and prints the time taken and the longest gap of its event loop.\n");
        return 2;
    }
    QDir().mkpath(folder);
    std::vector<ListEntry> entries;
    const QByteArray content(1024, 'x');
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 6, 10, QLatin1Char('0'));
        QFile file(folder + '/' + name);
        if (!file.exists() && (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        entries.push_back({name.toStdString(), std::string(32, '0'), Algorithm::Md5, i + 1});
    }

    QThreadPool pool;
    // The program's own services; the window touches none but the pool while it checks.
    DesktopUrlOpener urlOpener;
    QtOpenFileDialog fileDialog;
    QtSaveFileDialog saveDialog;
    QtMessageDialog messages;
    QtSystemInfo system;
    QtClipboardReader clipboard;
    QtClipboardWriter clipboardWriter;
    const auto noYield = [] {};
    const Services services{.urlOpener = urlOpener,
                            .fileDialog = fileDialog,
                            .saveDialog = saveDialog,
                            .messages = messages,
                            .system = system,
                            .clipboard = clipboard,
                            .clipboardWriter = clipboardWriter,
                            .background = pool,
                            .yield = noYield,
                            .yieldNow = noYield,
                            .waitUntil = EventLoopWait::until};
    QElapsedTimer clock;
    clock.start();
    // A timer that fires as often as it can: the longest time between two of its shots is the gap.
    qint64 last = 0, longest = 0, painted = -1;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (painted >= 0)
            longest = std::max(longest, now - last);
        last = now;
    });
    app.onFirstPaint([&] {
        painted = clock.elapsed();
        last = clock.nsecsElapsed();
    });
    ticker.start(1);
    ListCheckWindow window(QFile::encodeName(folder + "/MD5SUMS").toStdString(), std::move(entries), services);
    window.show();
    const qint64 opened = clock.elapsed();
    QObject::connect(&window, &ListCheckWindow::finished, &app, &QApplication::quit);
    app.exec();
    const double seconds = double(clock.elapsed()) / 1000.0;

    const auto describe = [](const TimedApplication::Longest& event) {
        return QStringLiteral("%1 ms (%2 ms on the CPU, waited %3 times, preempted %4 times): %5")
            .arg(double(event.wallNs) / 1e6, 0, 'f', 1)
            .arg(double(event.cpuNs) / 1e6, 0, 'f', 1)
            .arg(event.switches.waited)
            .arg(event.switches.preempted)
            .arg(event.what);
    };
    std::printf("%d entries: window made in %lld ms, first painted at %lld ms in %s\n", count, opened, painted,
                qPrintable(describe(app.firstPaint())));
    std::printf("checked in %.2f s; from the first paint on, the longest event-loop gap was %.1f ms\n", seconds,
                double(longest) / 1e6);
    std::printf("longest event after the first paint: %s\n", qPrintable(describe(app.longest())));
    pool.waitForDone();
    return 0;
}
