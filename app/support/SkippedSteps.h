#pragma once

#include <QLoggingCategory>

// Where a failing step is skipped so that the rest goes on (the main window's start-up, the digest of the
// file the program was started on, a link's address), what was skipped and why is logged, never swallowed.
// The categories are off unless QT_LOGGING_RULES turns them on ("ferrow.*=true"), so that a user's report
// can include them.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)  // "ferrow.startup": a window's start-up and the start-up digest
Q_DECLARE_LOGGING_CATEGORY(lcCommands) // "ferrow.commands": a step of a command (a link, the upper-case box)

namespace SkippedSteps {

// From inside a catch block: logs that step ("show the path") was skipped, with the exception that
// caused it.
void logCurrent(const QLoggingCategory& category, const char* step);

} // namespace SkippedSteps
