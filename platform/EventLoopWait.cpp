#include "platform/EventLoopWait.h"

#include <QCoreApplication>
#include <QTimer>

bool EventLoopWait::until(const std::function<bool()>& ready, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    bool due = false;
    QObject::connect(&wake, &QTimer::timeout, [&due] { due = true; });
    while (!ready()) {
        const auto left = ceil<milliseconds>(deadline - steady_clock::now());
        if (due || left <= milliseconds::zero())
            return ready();
        if (!wake.isActive())
            wake.start(left);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
