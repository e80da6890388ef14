#pragma once

// Lowers the calling thread's scheduling priority, so that the process's other threads (a window's) get a
// processor first whenever they want one, and this one takes what they leave. False where the system
// cannot lower one thread alone. One implementation file per system.
bool lowerCurrentThreadPriority();
