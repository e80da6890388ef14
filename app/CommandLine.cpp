#include "app/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

using Verbosity = CheckReport::Options::Verbosity;

// md5sum -c's options for the report; each says what it sets.
struct ReportOption {
    const char* name;
    const char* shortName;
    void (*apply)(CheckReport::Options& options);
};
constexpr ReportOption reportOptions[] = {
    {"--quiet", nullptr, [](CheckReport::Options& o) { o.verbosity = Verbosity::Quiet; }},
    {"--status", nullptr, [](CheckReport::Options& o) { o.verbosity = Verbosity::Status; }},
    {"--warn", "-w", [](CheckReport::Options& o) { o.verbosity = Verbosity::Warn; }},
    {"--strict", nullptr, [](CheckReport::Options& o) { o.strict = true; }},
    {"--ignore-missing", nullptr, [](CheckReport::Options& o) { o.ignoreMissing = true; }},
};

const ReportOption* reportOption(const std::string& argument) {
    for (const ReportOption& option : reportOptions)
        if (argument == option.name || (option.shortName && argument == option.shortName))
            return &option;
    return nullptr;
}

bool isKnownOption(const std::string& argument) {
    return argument == "--check" || argument == "-c" || argument == "--no-gui" || argument == "-h" ||
           argument == "--help" || argument == "--version" || argument == "--" || reportOption(argument);
}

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
    std::string firstReportOption;
    for (const std::string& argument : arguments) {
        if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-") {
            line.lists.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--check" || argument == "-c") {
            check = true;
        } else if (const ReportOption* option = reportOption(argument)) {
            option->apply(line.report);
            if (firstReportOption.empty())
                firstReportOption = option->name;
        } else if (argument == "--no-gui") {
            line.noGui = true;
        } else if (argument == "-h" || argument == "--help") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else {
            return usageError("unknown option: " + argument);
        }
    }
    if (help) {
        line.action = Action::ShowHelp;
    } else if (version) {
        line.action = Action::ShowVersion;
    } else if (!check) {
        if (!firstReportOption.empty())
            return usageError(firstReportOption + " goes with --check");
        return usageError(line.noGui ? "--no-gui goes with --check" : "a list needs --check before it");
    } else if (line.lists.empty()) {
        return usageError("--check needs a checksum list");
    } else {
        line.action = Action::CheckLists;
        // md5sum's options are about its report, which only the terminal shows.
        if (!firstReportOption.empty())
            line.noGui = true;
    }
    if (line.action != Action::CheckLists) {
        line.lists.clear();
        line.noGui = false;
        line.report = {};
    }
    return line;
}

std::string CommandLine::usage(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name +
           " [FILE]\n"
           "       " +
           name +
           " --check LIST... [--no-gui] [--quiet | --status | --warn] [--strict] [--ignore-missing]\n"
           "       " +
           name +
           " --help | --version\n"
           "Shows the MD5 digest of FILE, or checks every file that checksum lists name.\n"
           "The whole command line is one path unless it starts with one of these options:\n"
           "  -c, --check LIST...  check every file each LIST names, in a window of its own\n"
           "  --no-gui             with --check: print each file's result as md5sum -c does, without a\n"
           "                       window; the exit status is 0 when every file is OK, 1 otherwise\n"
           "  -h, --help           print this help and exit\n"
           "  --version            print the version and exit\n"
           "  --                   ends the options: what follows is a path (or, after --check, lists)\n"
           "With --check, md5sum -c's own options; each implies --no-gui, and of the first three the last\n"
           "given holds:\n"
           "  --quiet              print no line for a file that is OK\n"
           "  --status             print nothing but what could not be read; the exit status says the rest\n"
           "  -w, --warn           warn about each improperly formatted line\n"
           "  --strict             exit with status 1 when a line is improperly formatted\n"
           "  --ignore-missing     print nothing for a missing file, and do not fail for it\n"
           "Usage errors, and a window asked for where no display answers, exit with status 2.\n";
}

std::string unreadableBecause(const std::string& path) {
    if (path.empty())
        return {};
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error)
        return error.message();
    if (std::filesystem::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory).message();
    if (!std::filesystem::is_regular_file(status))
        return "not a regular file";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::strerror(errno);
    std::fclose(file);
    return {};
}
