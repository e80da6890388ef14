/*
 * Reads text through Qt's clipboard object, or an empty string without one.
 */
#include "platform/ClipboardReader.h"

#include <QClipboard>
#include <QGuiApplication>

QString QtClipboardReader::text() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}
