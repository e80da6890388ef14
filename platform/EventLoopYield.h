#pragma once

#include <QElapsedTimer>
#include <chrono>
#include <cstdint>

// The yield the program hands to long-running work: it lets the Qt event loop process pending events,
// but at most once every interval; in between a call returns at once. Pumping for every 1 KiB block
// would spend more time in the event loop than in the work.
class EventLoopYield {
public:
    explicit EventLoopYield(std::chrono::milliseconds interval = std::chrono::milliseconds(4));

    // Pumps the event loop if the interval has passed since the last pump.
    void operator()();
    // Pumps the event loop now (after showing a window, before starting work).
    void now();

    // Figures for the benchmark.
    std::int64_t pumps() const { return m_pumps; }
    std::int64_t longestGapNs() const { return m_longestGapNs; }
    void resetStats();

private:
    void pump();

    std::int64_t m_intervalNs;
    QElapsedTimer m_sinceLastPump;
    std::int64_t m_pumps = 0;
    std::int64_t m_longestGapNs = 0;
};
