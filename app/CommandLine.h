#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program's command line, read once before any window or Qt object exists. The whole command line
// is one path (the arguments joined by single blanks, as the shell split them), unless the first
// argument is an option the program knows: --check, --no-gui, -h/--help, --version or --. A file whose
// name starts like an option is reached as ./NAME or after --.
struct CommandLine {
    enum class Action {
        OpenWindow, // the main window on path (empty: none)
        CheckLists, // one window per list, or the report on the standard output with noGui
        ShowHelp,
        ShowVersion,
        UsageError, // error says what was wrong
    };
    Action action = Action::OpenWindow;
    std::string path;               // OpenWindow: bytes, as given
    std::vector<std::string> lists; // CheckLists
    bool noGui = false;
    std::string error;

    static CommandLine parse(const std::vector<std::string>& arguments); // without the program's name
    static CommandLine parse(int argc, const char* const* argv);

    // The usage text for --help and usage errors, naming the program as program.
    static std::string usage(std::string_view program);
};
