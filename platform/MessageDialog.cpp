#include "platform/MessageDialog.h"

#include <QAbstractButton>
#include <QList>
#include <QMessageBox>
#include <QPushButton>

void QtMessageDialog::warn(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

int QtMessageDialog::ask(QWidget* parent, const QString& title, const QString& text, const QStringList& choices) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Cancel, parent);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box.setEscapeButton(box.button(QMessageBox::Cancel));
    box.exec();
    const qsizetype taken = buttons.indexOf(box.clickedButton());
    return taken < 0 ? cancelled : int(taken);
}
