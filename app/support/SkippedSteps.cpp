/*
 * Turns the exception being handled into one warning line of the given category, with a reason
 * worded according to the exception's type.
 */
#include "app/support/SkippedSteps.h"

#include "checksum/engine/Md5Error.h"

#include <exception>

// Warnings and debug messages are off by default: only critical ones pass without a rule.
Q_LOGGING_CATEGORY(lcStartup, "ferrow.startup", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcCommands, "ferrow.commands", QtCriticalMsg)

namespace SkippedSteps {

void logCurrent(const QLoggingCategory& category, const char* step) {
    // Checked first, so a category that is off costs neither a rethrow nor any formatting.
    if (!category.isWarningEnabled())
        return;
    QString reason;
    try {
        // Rethrows the caller's exception to sort it by type. With no exception being handled,
        // this would end the program through std::terminate.
        throw;
    } catch (const Md5Error& error) {
        reason = QStringLiteral("error %1: %2 (%3)")
                     .arg(error.number())
                     .arg(QString::fromStdString(error.description()), QString::fromStdString(error.source()));
    } catch (const std::exception& error) {
        reason = QString::fromLocal8Bit(error.what());
    } catch (...) {
        reason = QStringLiteral("an exception of an unknown type");
    }
    qCWarning(category).noquote().nospace() << "skipped \"" << step << "\": " << reason;
}

} // namespace SkippedSteps
