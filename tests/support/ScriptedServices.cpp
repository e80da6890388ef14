/*
 * Stands in for the save dialog and message boxes: each call is recorded, then answered from a
 * queue the test filled beforehand.
 */
#include "tests/support/ScriptedServices.h"

QString ScriptedSaveDialog::showSave(QWidget*, const QString& title, const QString& suggestedName) {
    titles << title;
    suggested << suggestedName;
    // The title and name are already recorded here, and the callback may still queue the answer.
    if (onShow)
        onShow();
    return answers.isEmpty() ? QString() : answers.dequeue();
}

void ScriptedSaveDialog::reset() {
    answers.clear();
    titles.clear();
    suggested.clear();
    onShow = nullptr;
}

void ScriptedMessageDialog::warn(QWidget*, const QString& title, const QString& text) {
    shown.append({false, title, text, {}});
}

int ScriptedMessageDialog::ask(QWidget*, const QString& title, const QString& text, const QStringList& choices) {
    shown.append({true, title, text, choices});
    // Each question uses up one answer, so they must be queued in the order asked.
    return answers.isEmpty() ? cancelled : answers.dequeue();
}

void ScriptedMessageDialog::reset() {
    answers.clear();
    shown.clear();
}

QStringList ScriptedMessageDialog::texts() const {
    QStringList all;
    for (const Shown& box : shown)
        all << box.text;
    return all;
}
