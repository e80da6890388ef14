#pragma once

#include "checksum/pool/CheckReport.h"
#include "signature/ListSignature.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// `--check LIST... --no-gui`: checks each list and prints md5sum -c's report, with no window and no Qt
// application object, so it runs without a display.
namespace ListCheckCommand {

// The prefix of every line the check writes to the standard error.
inline constexpr const char* warningPrefix = "ferrow-md5: ";

struct Hooks {
    // md5sum -c's options (--quiet, --status, --warn, --strict, --ignore-missing). --status silences the
    // signatures' lines too; a signature that fails the list still fails the run.
    CheckReport::Options report;
    // How the lists' signatures are checked: the GnuPG home, the gpg to run, the time limit (the user's
    // own keyring, GPGME's gpg, 10 s by default).
    ListSignature::Options signature;
    // Called after each list's report and warnings. It may write lines of its own to err (behind
    // warningPrefix) and returns 1 when the list fails the run for a reason of its own, else 0.
    std::function<int(const std::filesystem::path& list, std::FILE* err)> afterList;
};

// Checks every list in turn; names in a list are relative to the list's folder. Returns the exit
// status: 0 when every entry of every list is OK, 1 otherwise.
int run(const std::vector<std::string>& lists, std::FILE* out, std::FILE* err, const Hooks& hooks = {});

} // namespace ListCheckCommand
