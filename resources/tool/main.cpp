// resgen OUTDIR: draws every picture of the program into OUTDIR. The output is the same byte for
// byte on every run with the same Qt and fonts; the results are kept in resources/pictures/.
#include "resources/tool/GifWriter.h"
#include "resources/tool/Pictures.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

namespace {

// Truncating drops the tail of a longer file from an earlier run. A count other than the full
// size, including the -1 of a failed write, gives false.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

bool savePng(const QImage& img, const QString& path) {
    QImageWriter w(path, "png");
    if (!w.write(img)) {
        std::fprintf(stderr, "resgen: %s: %s\n", qPrintable(path), qPrintable(w.errorString()));
        return false;
    }
    return true;
}

} // namespace

// The exit code is 2 for a wrong call, 1 if the directory or a picture failed, and 0 otherwise.
int main(int argc, char** argv) {
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin here, so the variable has to be set before this line. The
    // font queries and text drawing below need the application object.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first argument, so two entries mean exactly one OUTDIR.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: resgen OUTDIR\n");
        return 2;
    }
    const QDir out(args[1]);
    // mkpath also succeeds when the directory already exists, so a repeated run gets past this
    // point.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "resgen: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    // A missing font only warns: the pictures are still drawn, and the exit code is not affected.
    if (!QFontDatabase::families().contains(resgen::sansFamily()))
        std::fprintf(stderr, "resgen: warning: font \"%s\" is missing; texts use a substitute\n",
                     qPrintable(resgen::sansFamily()));

    bool ok = true;
    // savePng stands left of && so that it runs even after an earlier failure. With the operands
    // swapped, the first failure would skip the remaining pictures.
    auto png = [&](const QImage& img, const char* name) { ok = savePng(img, out.filePath(name)) && ok; };
    png(resgen::shareStrip(), "sharestrip.png");
    png(resgen::handCursor(), "hand.png");
    png(resgen::copyGlyph(), "copy.png");
    png(resgen::pasteGlyph(), "paste.png");
    png(resgen::background(), "background.png");
    for (int size : {16, 32, 48, 128, 256})
        png(resgen::windowIcon(size), qPrintable(QStringLiteral("icon%1.png").arg(size)));
    png(resgen::bannerCleanerStd(), "banner_cleaner_std.png");
    png(resgen::bannerCleanerFree(), "banner_cleaner_free.png");
    png(resgen::bannerHex(), "banner_hex.png");
    png(resgen::softwareBox(), "software_box.png");
    png(resgen::helpIcon(16), "help16.png");
    png(resgen::helpIcon(32), "help32.png");
    ok = writeFile(out.filePath("busy.gif"), resgen::encodeGif(resgen::busyFrames(), 8, 0)) && ok;
    return ok ? 0 : 1;
}
