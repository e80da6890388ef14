#pragma once

#include "tests/support/FileTree.h"

#include <QByteArray>
#include <QString>

// The MD5 of data as the windows show it: 32 lower-case hex digits.
QString md5Of(const QByteArray& data);

// The files the main window's tests open, in a folder of their own that a test may add to: two short texts
// with different digests, and a file of 64 blocks, long enough to act in the middle of its digest.
struct SampleFiles {
    // fileA is named nameOfA; fileB is b.bin, bigFile big.bin.
    explicit SampleFiles(const QString& nameOfA);

    FileTree folder;
    const QByteArray dataA = "The quick brown fox jumps over the lazy dog";
    const QByteArray dataB = "Another file, another digest.\n";
    const QString fileA, fileB, bigFile;
};
