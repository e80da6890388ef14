#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <functional>

// What a piece of code wrote on the standard output and error it was given (temporary files), and the exit
// status it returned.
struct CapturedRun {
    QByteArray out, err;
    int status = -1;

    static CapturedRun of(const std::function<int(std::FILE* out, std::FILE* err)>& run) {
        CapturedRun result;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        if (!out || !err)
            qFatal("no temporary file");
        result.status = run(out, err);
        result.out = readBack(out);
        result.err = readBack(err);
        std::fclose(out);
        std::fclose(err);
        return result;
    }

private:
    static QByteArray readBack(std::FILE* file) {
        std::fflush(file);
        std::rewind(file);
        QByteArray text;
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            text.append(chunk, qsizetype(got));
        return text;
    }
};
