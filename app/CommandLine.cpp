/*
 * Turns the program's arguments into a single CommandLine value, and also supplies the help text
 * and the test whether a file can be read. parse looks at the first argument alone to choose
 * between one path and a line of options. For options, a loop gathers flags and values, and only
 * after it are the combinations judged, so a conflict is found whatever order the options came in.
 * Errors come back as a value with Action::UsageError and a message; the first one found ends the
 * parse.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

using Verbosity = CheckReport::Options::Verbosity;

// md5sum -c's options for the report; each says what it sets.
struct ReportOption {
    // The long spelling, which usage errors quote even when the short one was typed: "--no-gui -w"
    // says "--warn goes with --check".
    const char* name;
    // Null where there is no short form, so it is tested before a string is compared with it.
    const char* shortName;
    // A plain function pointer: the lambdas in the table capture nothing, which is what lets them
    // convert to it.
    void (*apply)(CheckReport::Options& options);
};
// The first three write the same field, so the last one given wins: "--quiet --warn" leaves Warn.
// The other two have fields of their own and add up.
constexpr ReportOption reportOptions[] = {
    {"--quiet", nullptr, [](CheckReport::Options& o) { o.verbosity = Verbosity::Quiet; }},
    {"--status", nullptr, [](CheckReport::Options& o) { o.verbosity = Verbosity::Status; }},
    {"--warn", "-w", [](CheckReport::Options& o) { o.verbosity = Verbosity::Warn; }},
    {"--strict", nullptr, [](CheckReport::Options& o) { o.strict = true; }},
    {"--ignore-missing", nullptr, [](CheckReport::Options& o) { o.ignoreMissing = true; }},
};

// The result points into the static table, so it stays valid; null means that the argument is no
// report option.
const ReportOption* reportOption(const std::string& argument) {
    for (const ReportOption& option : reportOptions)
        if (argument == option.name || (option.shortName && argument == option.shortName))
            return &option;
    return nullptr;
}

// The options of --create; those with a value take it as the next argument or after '='.
constexpr const char* createOptions[] = {"--create", "--tag", "--sidecars", "--force"};
// parse names these three again where it fetches their values, so an option added here must be
// added there too, or its value is never taken.
constexpr const char* createValueOptions[] = {"--algorithm", "--output", "--local-user"};

// The value options also match with '=' attached, so "--output=x" is known but "--outputs" is not.
// The plain ones must match exactly: "--tag=1" is no create option.
bool isCreateOption(const std::string& argument) {
    for (const char* option : createOptions)
        if (argument == option)
            return true;
    for (const char* option : createValueOptions)
        if (argument == option || argument.starts_with(std::string(option) + '='))
            return true;
    // Its value only after '=': "--sign FILE" is a file to list.
    return argument == "--sign" || argument.starts_with("--sign=");
}

// Asked about the first argument only. A misspelt first option is therefore no error: "--chek
// a.md5" becomes the path "--chek a.md5".
bool isKnownOption(const std::string& argument) {
    return argument == "--check" || argument == "-c" || argument == "--no-gui" || argument == "-h" ||
           argument == "--help" || argument == "--version" || argument == "--" || reportOption(argument) ||
           isCreateOption(argument);
}

// Builds the list of names for the error about an unknown algorithm, so that it follows
// Algorithms::all by itself.
std::string algorithmKeys() {
    std::string keys;
    for (const Algorithm algorithm : Algorithms::all) {
        if (!keys.empty())
            keys += ", ";
        keys += Algorithms::key(algorithm);
    }
    return keys;
}

// An empty range gives an empty text. The blank depends on the position, not on whether text is
// empty, so an empty first argument keeps its blank: "" and "a" give " a".
std::string joined(std::vector<std::string>::const_iterator begin, std::vector<std::string>::const_iterator end) {
    std::string text;
    for (auto it = begin; it != end; ++it) {
        if (it != begin)
            text += ' ';
        text += *it;
    }
    return text;
}

// Starts from a fresh CommandLine, so nothing parsed before the error reaches the caller with it.
CommandLine usageError(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = std::move(error);
    return line;
}

} // namespace

// Skips the program's name, but an argc of 0 has none to skip; the range is then empty instead of
// starting past its end.
CommandLine CommandLine::parse(int argc, const char* const* argv) {
    return parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    // The test for an empty vector must come first, as front() needs an element.
    if (arguments.empty() || !isKnownOption(arguments.front())) {
        line.path = joined(arguments.begin(), arguments.end());
        return line;
    }
    // A lone "--" leaves the path empty, which opens the window without a file.
    if (arguments.front() == "--") {
        line.path = joined(arguments.begin() + 1, arguments.end());
        return line;
    }
    // These matter only for judging the combination after the loop, so they stay local and out of
    // the result.
    bool check = false, create = false, help = false, version = false, optionsEnded = false;
    bool tag = false, sidecars = false, outputGiven = false;
    std::string firstReportOption, firstCreateOption;
    // Counts by index because an option may take the next argument as its value and step over it.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The order of these tests matters: an empty argument is caught before front() is called.
        // A single "-" counts as a name, and after "--" everything does, so "--check -- --tag"
        // checks a list called "--tag".
        if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-") {
            line.lists.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--check" || argument == "-c") {
            check = true;
        } else if (argument == "--create") {
            // Must be tested before isCreateOption, which knows --create as well but whose branch
            // would not set this flag.
            create = true;
        } else if (isCreateOption(argument)) {
            // Splits at the first '=' only: "--output=a=b" gives the option "--output" and the
            // value "a=b". Without '=' the position is npos and substr takes the whole argument.
            const std::size_t equals = argument.find('=');
            const std::string option = argument.substr(0, equals);
            // Kept for the error when --create is absent; the first such option is the one named.
            if (firstCreateOption.empty())
                firstCreateOption = option;
            std::string value;
            if (option == "--algorithm" || option == "--output" || option == "--local-user") {
                if (equals != std::string::npos) {
                    value = argument.substr(equals + 1);
                } else if (i + 1 < arguments.size()) {
                    // The next argument is taken whatever it looks like, so "--output --force"
                    // writes to a list named "--force" and does not set force.
                    value = arguments[++i];
                } else {
                    return usageError(option + " needs a value");
                }
            }
            if (option == "--algorithm") {
                const std::optional<Algorithm> algorithm = Algorithms::fromKey(value);
                if (!algorithm)
                    return usageError("unknown algorithm: " + value + " (known: " + algorithmKeys() + ")");
                line.algorithm = *algorithm;
            } else if (option == "--output") {
                // "--output=" gets here with an empty value. It must be refused, since an empty
                // output stands for the standard output.
                if (value.empty())
                    return usageError("--output needs a value");
                line.output = value;
                outputGiven = true;
            } else if (option == "--tag") {
                tag = true;
            } else if (option == "--sidecars") {
                sidecars = true;
            } else if (option == "--force") {
                line.force = true;
            } else if (option == "--local-user") {
                // An empty localUser stands for the default key, so accepting "--local-user="
                // would quietly sign with that one.
                if (value.empty())
                    return usageError("--local-user needs a value");
                line.localUser = value;
            } else if (option == "--sign") {
                if (equals == std::string::npos)
                    line.sign = Sign::Clear;
                else if (argument.substr(equals + 1) == "detached")
                    line.sign = Sign::Detached;
                else
                    return usageError("unknown kind of signature: " + argument.substr(equals + 1) +
                                      " (--sign signs the list inside, --sign=detached beside it)");
            }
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
            // Reached only when the first argument was a known option; otherwise the whole line
            // was already taken as a path.
            return usageError("unknown option: " + argument);
        }
    }
    // Help, then version, win over the combinations judged below, so "--check --create --help"
    // shows the help. Errors found in the loop still come first: "--help --bogus" is a usage
    // error.
    if (help) {
        line.action = Action::ShowHelp;
    } else if (version) {
        line.action = Action::ShowVersion;
    } else if (check && create) {
        return usageError("--check and --create do not go together");
    } else if (create) {
        if (!firstReportOption.empty())
            return usageError(firstReportOption + " goes with --check");
        if (tag && sidecars)
            return usageError("--tag and --sidecars do not go together");
        if (sidecars && outputGiven)
            return usageError("--output does not go with --sidecars: each file gets a list of its own");
        if (line.sign != Sign::None && sidecars)
            return usageError("--sign does not go with --sidecars");
        if (line.sign == Sign::Detached && !outputGiven)
            return usageError("--sign=detached needs --output: the signature is written beside the list");
        // Relies on the loop having refused an empty value, so that a non-empty localUser means
        // the option was given.
        if (!line.localUser.empty() && line.sign == Sign::None)
            return usageError("--local-user goes with --sign");
        if (line.lists.empty())
            return usageError("--create needs a file or a folder");
        if (!line.noGui)
            return usageError("--create needs --no-gui: the window that makes lists is not there yet");
        line.action = Action::CreateList;
        // tag and sidecars cannot both be set here, so the order of the two tests decides nothing.
        line.format = tag ? ListMaker::Format::Tag : sidecars ? ListMaker::Format::Sidecars : ListMaker::Format::Gnu;
        // Returns here because the reset at the end would wipe the fields that were just filled
        // in.
        return line;
    } else if (!firstCreateOption.empty()) {
        return usageError(firstCreateOption + " goes with --create");
    } else if (!check) {
        if (!firstReportOption.empty())
            return usageError(firstReportOption + " goes with --check");
        return usageError(line.noGui ? "--no-gui goes with --check or --create" : "a list needs --check before it");
    } else if (line.lists.empty()) {
        return usageError("--check needs a checksum list");
    } else {
        line.action = Action::CheckLists;
        // md5sum's options are about its report, which only the terminal shows.
        if (!firstReportOption.empty())
            line.noGui = true;
    }
    // Only help and version get here. What was given beside them goes back to its default, so
    // "--help --check a.md5" yields the same value as "--help". A new field that the loop sets
    // needs its reset here too.
    if (line.action != Action::CheckLists) {
        line.lists.clear();
        line.noGui = false;
        line.report = {};
        line.algorithm = Algorithm::Sha256;
        line.format = ListMaker::Format::Gnu;
        line.output.clear();
        line.force = false;
        line.sign = Sign::None;
        line.localUser.clear();
    }
    return line;
}

// Only the program's name is inserted. The options and algorithm names are written out by hand, so
// they must be changed together with the tables and with Algorithms.
std::string CommandLine::usage(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name +
           " [FILE]\n"
           "       " +
           name +
           " --check LIST... [--no-gui] [--quiet | --status | --warn] [--strict] [--ignore-missing]\n"
           "       " +
           name +
           " --create PATH... [--algorithm NAME] [--tag | --sidecars] [--output LIST] [--force]\n"
           "                  [--sign[=detached]] [--local-user KEY] --no-gui\n"
           "       " +
           name +
           " --help | --version\n"
           "Shows the MD5 digest of FILE, checks every file that checksum lists name, or makes a list.\n"
           "The whole command line is one path unless it starts with one of these options:\n"
           "  -c, --check LIST...  check every file each LIST names, in a window of its own\n"
           "  --create PATH...     make a checksum list of the files, and of the folders with everything\n"
           "                       in them; links to folders inside are not followed, other checksum\n"
           "                       lists and their signatures are left out, and so is the list itself\n"
           "  --no-gui             with --check: print each file's result as md5sum -c does, without a\n"
           "                       window; the exit status is 0 when every file is OK, 1 otherwise.\n"
           "                       With --create: needed for now, as the window comes later\n"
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
           "With --create:\n"
           "  --algorithm NAME     md5, sha1, sha224, sha256 (the default), sha384 or sha512\n"
           "  --tag                write BSD-style lines, \"SHA256 (name) = digest\"\n"
           "  --sidecars           write one list beside each file, named after it (a.iso.sha256)\n"
           "  --output LIST        write the list to LIST, or to SHA256SUMS, MD5SUMS... in the folder LIST,\n"
           "                       its names relative to the list's folder; without it the list goes to\n"
           "                       the standard output, its names relative to the current folder\n"
           "  --force              replace a list that is there, and remove its stale signatures\n"
           "                       (LIST.asc, LIST.sig); a symbolic link is never replaced\n"
           "  --sign               sign the list with your OpenPGP key (GnuPG): a clear-signed list, which\n"
           "                       sha256sum -c and the others still read; gpg-agent asks for the passphrase\n"
           "  --sign=detached      write the list and its signature beside it, LIST.asc (needs --output); a\n"
           "                       name that ends in a blank or a tab is signed only this way\n"
           "  --local-user KEY     sign with KEY (a fingerprint, a key ID or a user ID), not the default key\n"
           "  Signing says which key signed; when it cannot sign, no list and no signature are written, and\n"
           "  the exit status is 1.\n"
           "  A file that cannot be read is left out, and the exit status is 1.\n"
           "Usage errors, and a window asked for where no display answers, exit with status 2.\n";
}

// An empty path gives the same empty answer as a readable file: there is nothing to complain
// about.
std::string unreadableBecause(const std::string& path) {
    if (path.empty())
        return {};
    std::error_code error;
    // With an error_code a failure is reported instead of thrown. Links are followed, so a link to
    // a folder counts as a folder.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error)
        return error.message();
    // Asked explicitly because on Unix opening a folder for reading can succeed, which would make
    // it look readable.
    if (std::filesystem::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory).message();
    // Has to come before the file is opened: opening a named pipe for reading would wait until
    // something writes to it.
    if (!std::filesystem::is_regular_file(status))
        return "not a regular file";
    // The status does not tell whether this user may read the file; opening it does.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // errno is read at once, before another call can change it.
    if (!file)
        return std::strerror(errno);
    std::fclose(file);
    return {};
}
