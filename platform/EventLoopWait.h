#pragma once

#include <chrono>
#include <functional>

namespace EventLoopWait {

// Runs the event loop until ready() holds or the deadline passes, and says whether ready() held. Between
// events the thread sleeps in the event loop's own wait; ready() is asked again after every event, so the
// wait ends as soon as the event that makes it hold (an answer, a click) has been handled. A timer at the
// deadline wakes it when nothing else does.
bool until(const std::function<bool()>& ready, std::chrono::steady_clock::time_point deadline);

} // namespace EventLoopWait
