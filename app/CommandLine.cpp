/*
 * Turns the program's arguments into one CommandLine value: an action and the fields that go with
 * it. The first argument settles the mode: unless it is a known option, all arguments are joined
 * into one path; otherwise they are sorted into flags and lists. Misuse comes back as a UsageError
 * value with its text, so the caller decides how to print it and exit.
 */
#include "app/CommandLine.h"

namespace {

// Exact matches only: a first argument such as -x starts a path, while the same word after a known
// option is an error.
bool isKnownOption(const std::string& argument) {
    return argument == "--check" || argument == "--no-gui" || argument == "-h" || argument == "--help" ||
           argument == "--version" || argument == "--";
}

// An empty range gives an empty string, which parse passes on as no path; My and file.txt give "My
// file.txt".
std::string joined(std::vector<std::string>::const_iterator begin, std::vector<std::string>::const_iterator end) {
    std::string text;
    for (auto it = begin; it != end; ++it) {
        if (it != begin)
            text += ' ';
        text += *it;
    }
    return text;
}

CommandLine usageError(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = std::move(error);
    return line;
}

} // namespace

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    // With argc 0 there is no program name to skip, and both ends must coincide to give an empty
    // vector.
    return parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty() || !isKnownOption(arguments.front())) {
        line.path = joined(arguments.begin(), arguments.end());
        return line;
    }
    if (arguments.front() == "--") {
        line.path = joined(arguments.begin() + 1, arguments.end());
        return line;
    }
    bool check = false, help = false, version = false, optionsEnded = false;
    for (const std::string& argument : arguments) {
        // An empty argument and a lone - count as lists, and once -- was seen so does everything,
        // even --check.
        if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-") {
            line.lists.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--check") {
            check = true;
        } else if (argument == "--no-gui") {
            line.noGui = true;
        } else if (argument == "-h" || argument == "--help") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else {
            // Returned at once, so an unknown option wins even over a --help before it.
            return usageError("unknown option: " + argument);
        }
    }
    // Help outranks version and both outrank checking: --check a --version shows the version, and
    // the list a is dropped below.
    if (help) {
        line.action = Action::ShowHelp;
    } else if (version) {
        line.action = Action::ShowVersion;
    } else if (!check) {
        return usageError(line.noGui ? "--no-gui goes with --check" : "a list needs --check before it");
    } else if (line.lists.empty()) {
        return usageError("--check needs a checksum list");
    } else {
        line.action = Action::CheckLists;
    }
    if (line.action != Action::CheckLists) {
        line.lists.clear();
        line.noGui = false;
    }
    return line;
}

std::string CommandLine::usage(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name +
           " [FILE]\n"
           "       " +
           name +
           " --check LIST... [--no-gui]\n"
           "       " +
           name +
           " --help | --version\n"
           "Shows the MD5 digest of FILE, or checks every file that checksum lists name.\n"
           "The whole command line is one path unless it starts with one of these options:\n"
           "  --check LIST...  check every file each LIST names, in a window of its own\n"
           "  --no-gui         with --check: print each file's result as md5sum -c does, without a window;\n"
           "                   the exit status is 0 when every file is OK, 1 otherwise\n"
           "  -h, --help       print this help and exit\n"
           "  --version        print the version and exit\n"
           "  --               ends the options: what follows is a path (or, after --check, lists)\n"
           "Usage errors exit with status 2.\n";
}
