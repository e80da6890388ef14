// Opens the window of a long checksum list (offscreen) and reports how long its event loop went without
// being served while the list was checked: list-window-bench [--entries N] FOLDER
// FOLDER receives N small files (1 KiB each) the first time; the list names each of them.
#include "app/ListCheckWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(1);
    ListCheckWindow window(QFile::encodeName(folder + "/MD5SUMS").toStdString(), std::move(entries), pool);
    window.show();
    last = clock.nsecsElapsed();
    longest = 0;
    const qint64 opened = clock.elapsed();
    QObject::connect(&window, &ListCheckWindow::finished, &app, &QApplication::quit);
    app.exec();
    std::printf("%d entries: window made in %lld ms, checked in %.2f s, longest event-loop gap %.1f ms\n", count,
                opened, double(clock.elapsed()) / 1000.0, double(longest) / 1e6);
    pool.waitForDone();
    return 0;
}
