#pragma once

#include "checksum/engine/Algorithm.h"
#include "checksum/make/ListMaker.h"
#include "checksum/pool/CheckReport.h"

#include <string>
#include <string_view>
#include <vector>

// The program's command line, read once before any window or Qt object exists. The whole command line
// is one path (the arguments joined by single blanks, as the shell split them), unless the first
// argument is an option the program knows: -c/--check, --create and its options, --no-gui, md5sum's
// --quiet, --status, -w/--warn, --strict and --ignore-missing, -h/--help, --version or --. A file whose name starts
// like an option is reached as ./NAME or after --.
struct CommandLine {
    enum class Action {
        OpenWindow, // the main window on path (empty: none)
        CheckLists, // one window per list, or the report on the standard output with noGui
        CreateList, // a checksum list of the paths in lists, on the standard output or in output (noGui)
        ShowHelp,
        ShowVersion,
        UsageError, // error says what was wrong
    };
    Action action = Action::OpenWindow;
    std::string path;               // OpenWindow: bytes, as given
    std::vector<std::string> lists; // CheckLists; CreateList: the files and folders to list
    bool noGui = false;             // CheckLists: md5sum's options imply it
    CheckReport::Options report;    // CheckLists: md5sum's options for the report on the terminal
    // CreateList:
    Algorithm algorithm = Algorithm::Sha256;
    ListMaker::Format format = ListMaker::Format::Gnu;
    std::string output; // empty: the standard output
    bool force = false; // an existing list (or sidecar) is replaced, its stale signatures removed
    enum class Sign { None, Clear, Detached };
    Sign sign = Sign::None; // --sign: clear-signed; --sign=detached: LIST.asc beside it
    std::string localUser;  // --local-user: the key to sign with; empty: the default key
    std::string error;

    static CommandLine parse(const std::vector<std::string>& arguments); // without the program's name
    static CommandLine parse(int argc, const char* const* argv);

    // The usage text for --help and usage errors, naming the program as program.
    static std::string usage(std::string_view program);
};

// Why the file at path cannot be read, in the system's words ("No such file or directory", "Is a
// directory"), or nothing when it can be. Opens the file and closes it again: it may wait as long as the
// file system takes to answer.
std::string unreadableBecause(const std::string& path);
