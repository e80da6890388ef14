#include "platform/EventLoopYield.h"

#include <QCoreApplication>

EventLoopYield::EventLoopYield(std::chrono::milliseconds interval)
    : m_intervalNs(std::chrono::duration_cast<std::chrono::nanoseconds>(interval).count()) {
    m_sinceLastPump.start();
}

void EventLoopYield::operator()() {
    if (m_sinceLastPump.nsecsElapsed() >= m_intervalNs)
        pump();
}

void EventLoopYield::now() {
    pump();
}

void EventLoopYield::resetStats() {
    m_pumps = 0;
    m_longestGapNs = 0;
    m_sinceLastPump.restart();
}

void EventLoopYield::pump() {
    const std::int64_t gap = m_sinceLastPump.nsecsElapsed();
    if (gap > m_longestGapNs)
        m_longestGapNs = gap;
    ++m_pumps;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The gap is measured from the end of one pump to the start of the next.
    m_sinceLastPump.restart();
}
