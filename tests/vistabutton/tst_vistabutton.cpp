#include "VistaButton.h"

#include "SystemInfo.h"

#include <QtTest>

class tst_VistaButton : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(tst_VistaButton)
#include "tst_vistabutton.moc"
