#include "platform/ClipboardWriter.h"

#include <QClipboard>
#include <QGuiApplication>

void QtClipboardWriter::setText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
