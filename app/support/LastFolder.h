#pragma once

#include <QString>

// The folder a file was last chosen from in the program's file dialogs, kept between runs in the user's
// settings ($XDG_CONFIG_HOME/<organisation>/<application>.conf). Stored as the file system's bytes of the
// path, so that the name comes back as the file system spells it whatever the settings file's encoding.
namespace LastFolder {

inline constexpr const char* key = "dialogs/lastFolder";

// Empty when none was kept.
QString load();
void save(const QString& folder);

} // namespace LastFolder
