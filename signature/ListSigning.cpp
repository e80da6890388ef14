// Signing in the signing program, a child process in a process group of its own: a stop kills the group, gpg
// with it, however long the pinentry has been waiting.
#include "signature/ListSigning.h"
#include "signature/ChildProcess.h"
#include "signature/ListSigningInternal.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace ListSigning {

namespace {

// The longest single wait in poll(), so runHelper() notices a stop request within about 50 ms even
// while the child writes nothing.
constexpr std::chrono::milliseconds kStopSlice{50};
constexpr std::chrono::milliseconds kListingTime{10000};
// The largest answer read: a clear-signed list of the largest size a list is checked at, and room.
constexpr std::size_t kMaxAnswerBytes = 320 * 1024 * 1024;

// The two begin marks differ in their third byte, so decodeKeyList() refuses the frame of a
// signature and decodeSignResult() that of a key list. The end mark must be the last thing in the
// answer, which shows up one that was cut short.
constexpr std::string_view kKeysBegin = "FMK\x01";
constexpr std::string_view kSignBegin = "FMS\x01";
constexpr std::string_view kEnd = "END\x01";

// Lowest byte first, whatever the machine's own order: 258 (0x0102) goes out as 02 01 00 00.
// Reader::u32() undoes exactly this.
void putU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}
// The length is narrowed to 32 bits, so a text has to stay below 4 GiB; runHelper() takes no
// answer above 320 MiB in any case.
void putText(std::string& out, std::string_view text) {
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Reads a frame from the front, dropping what it has used. A failure sticks: m_ok never turns true
// again, and later reads give 0, an empty text or Outcome::Failed. A decoder can therefore read a
// row of fields unchecked and ask finish() once at the end. It only views the bytes, which must
// outlive it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_in(bytes) {}
    bool ok() const { return m_ok; }
    bool mark(std::string_view expected) {
        if (m_in.substr(0, expected.size()) != expected)
            m_ok = false;
        else
            m_in.remove_prefix(expected.size());
        return m_ok;
    }
    std::uint32_t u32() {
        if (!m_ok || m_in.size() < 4) {
            m_ok = false;
            return 0;
        }
        std::uint32_t value = 0;
        // From the highest byte, which comes last, down to the lowest: 02 01 00 00 gives 0x0102
        // again. The size check above keeps the indexing inside the view.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(m_in[static_cast<std::size_t>(i)]);
        m_in.remove_prefix(4);
        return value;
    }
    std::string text() {
        const std::uint32_t length = u32();
        // The length is compared with what is left before anything is copied: a claimed 100 bytes
        // with 10 left fails here and allocates nothing.
        if (!m_ok || length > m_in.size()) {
            m_ok = false;
            return {};
        }
        std::string value(m_in.substr(0, length));
        m_in.remove_prefix(length);
        return value;
    }
    Outcome outcome() {
        const std::uint32_t value = u32();
        // Rests on GnupgNotRun being the last enumerator: 7 passes, 8 is refused. An outcome added
        // after it needs this bound moved, or its frames are thrown away.
        if (value > static_cast<std::uint32_t>(Outcome::GnupgNotRun))
            m_ok = false;
        return m_ok ? static_cast<Outcome>(value) : Outcome::Failed;
    }
    // True only when no earlier read failed, the end mark comes next and nothing follows it, since
    // mark() returns the sticky m_ok.
    bool finish() { return mark(kEnd) && m_in.empty(); }

private:
    std::string_view m_in;
    bool m_ok = true;
};

// The answer of a run of the signing program, or the outcome that ended it.
struct Run {
    // Done says only that the child closed its output without a stop, a timeout or an error here.
    // Whether it signed stands in the answer, which still has to be decoded.
    Outcome outcome = Outcome::Done;
    std::string problem;
    std::string answer;
};

// A file in memory holding input, for the signing program's standard input: no pipe to keep fed while the
// program may be gone.
int inputFile(std::string_view input, int& error) {
    const int fd = ::memfd_create("ferrow-md5-sign-input", MFD_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // write() may take only a part, so the loop goes on with the rest. Empty input skips it, and
    // the reader then meets the end of the file at once.
    while (!input.empty()) {
        const ssize_t written = ::write(fd, input.data(), input.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so EIO stands for it. The error is saved before
            // close(), which may change errno.
            error = written < 0 ? errno : EIO;
            ::close(fd);
            return -1;
        }
        input.remove_prefix(static_cast<std::size_t>(written));
    }
    // The writes left the offset at the end, and a descriptor handed to a child shares that
    // offset: without going back to the start the child would read an empty list.
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

std::vector<std::string> environmentForGnupg() {
    std::vector<std::string> environment = ListSignature::Internal::ownEnvironment();
    // terminalForPinentry() gives nothing when GPG_TTY already names a terminal, so the user's own
    // choice is not followed by a second entry.
    if (const std::string terminal = terminalForPinentry(); !terminal.empty())
        environment.push_back("GPG_TTY=" + terminal);
    return environment;
}

// Starts the signing program with input as its standard input and gathers what it writes until it
// closes its output. The bytes are not interpreted here: signingKeys() and sign() decode them.
Run runHelper(const Options& options, std::vector<std::string> request, std::string_view input,
              std::optional<std::chrono::milliseconds> timeLimit) {
    using Clock = std::chrono::steady_clock;
    // Without a time limit, a deadline that never comes.
    const Clock::time_point deadline = timeLimit ? Clock::now() + *timeLimit : Clock::time_point::max();
    // Asked before anything is created, so a call already stopped starts no process.
    if (options.stop.stop_requested())
        return {Outcome::Stopped, {}, {}};

    const std::filesystem::path helper = options.helper.empty() ? defaultHelper() : options.helper;
    std::vector<std::string> arguments{helper.string()};
    if (!options.homeDirectory.empty())
        arguments.insert(arguments.end(), {"--home", options.homeDirectory});
    if (!options.engineFileName.empty())
        arguments.insert(arguments.end(), {"--engine", options.engineFileName});
    arguments.insert(arguments.end(), {"--parent", std::to_string(::getpid())});
    // The request has to come last: helperMain() takes --keys only as the final argument, and
    // --clear or --detached with at most one argument after it.
    arguments.insert(arguments.end(), request.begin(), request.end());

    int error = 0;
    const int in = inputFile(input, error);
    if (in < 0)
        return {Outcome::GnupgNotRun, std::strerror(error), {}};
    ListSignature::Internal::Spawned spawned;
    error = ListSignature::Internal::spawnHelper(helper, arguments, environmentForGnupg(), in, spawned);
    ::close(in);
    if (error)
        return {Outcome::GnupgNotRun, helper.string() + ": " + std::strerror(error), {}};
    ListSignature::Internal::ChildGroup child(spawned.pid);

    Run run;
    std::array<char, 64 * 1024> buffer;
    // Past the spawn, each way out of this loop is a break and not a return, so that the output is
    // closed and child.end() called after a stop, a timeout, an error and a full answer alike.
    for (;;) {
        if (options.stop.stop_requested()) {
            run = {Outcome::Stopped, {}, {}};
            break;
        }
        auto wait = kStopSlice;
        if (timeLimit) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                run = {Outcome::TimedOut, {}, {}};
                break;
            }
            // Waits for the shorter of the slice and the time left: 120 ms left waits 50, 30.2 ms
            // left waits 31. Rounding up matters, as a last fraction of a millisecond rounded down
            // to 0 would make poll() spin until the deadline.
            wait =
                std::min<std::chrono::milliseconds>(wait, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        }
        pollfd waiting{spawned.output, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(wait.count()));
        if (ready < 0 && errno != EINTR) {
            run = {Outcome::GnupgNotRun, std::strerror(errno), {}};
            break;
        }
        // Nothing to read yet, or a signal came: back to the top, where the stop and the deadline
        // are looked at again.
        if (ready <= 0)
            continue;
        const ssize_t got = ::read(spawned.output, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            run = {Outcome::GnupgNotRun, std::strerror(errno), {}};
            break;
        }
        // The end of the output: the child, and whatever else held the writing end, has closed it.
        // run keeps Done and the bytes gathered.
        if (got == 0)
            break;
        // Checked before appending, so the answer never grows past the limit; the new Run also
        // drops what was gathered so far.
        if (run.answer.size() + static_cast<std::size_t>(got) > kMaxAnswerBytes) {
            run = {Outcome::GnupgNotRun, "the signing program gave too long an answer", {}};
            break;
        }
        run.answer.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(spawned.output);
    child.end();
    return run;
}

// All of fd, or nothing when a read fails: never a part of the list signed.
std::optional<std::string> readAll(int fd) {
    std::string bytes;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--home DIR] [--engine FILE] [--parent PID] (--keys | --clear [KEY] | --detached [KEY])\n",
                 program);
    return 2;
}

} // namespace

namespace Internal {

// decodeKeyList() reads the fields in exactly this order, and each count goes before its items. A
// field added or moved here has to change there too.
std::string encode(const KeyList& list) {
    std::string out(kKeysBegin);
    putU32(out, static_cast<std::uint32_t>(list.outcome));
    putText(out, list.problem);
    putU32(out, static_cast<std::uint32_t>(list.keys.size()));
    for (const SigningKey& key : list.keys) {
        putText(out, key.fingerprint);
        // As decimal text, because the time has 64 bits and putU32() carries 32.
        putText(out, std::to_string(key.expires));
        putU32(out, static_cast<std::uint32_t>(key.userIds.size()));
        for (const std::string& id : key.userIds)
            putText(out, id);
    }
    out.append(kEnd);
    return out;
}

std::string encode(const SignResult& result) {
    std::string out(kSignBegin);
    putU32(out, static_cast<std::uint32_t>(result.outcome));
    putText(out, result.fingerprint);
    putText(out, result.signature);
    putText(out, result.problem);
    putU32(out, static_cast<std::uint32_t>(result.line));
    out.append(kEnd);
    return out;
}

std::optional<KeyList> decodeKeyList(std::string_view bytes) {
    Reader in(bytes);
    KeyList list;
    in.mark(kKeysBegin);
    list.outcome = in.outcome();
    list.problem = in.text();
    // Every key takes at least twelve bytes: a bound on the count before anything is reserved.
    const std::uint32_t count = in.u32();
    // The twelve bytes are the fingerprint's length, the expiry's length and the count of user
    // IDs, four each. A frame of 120 bytes can thus hold 10 keys at most, and one claiming 11 is
    // refused.
    if (count > bytes.size() / 12)
        return std::nullopt;
    // Asking ok() on each round ends the loop at the first failed read instead of running through
    // the whole claimed count.
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        SigningKey key;
        key.fingerprint = in.text();
        const std::string expires = in.text();
        char* end = nullptr;
        key.expires = std::strtoll(expires.c_str(), &end, 10);
        // strtoll() leaves end at the first character it cannot use, so "12x" is refused. An empty
        // text needs its own test: it would pass as 0, which means a key that never expires.
        if (expires.empty() || *end)
            return std::nullopt;
        const std::uint32_t ids = in.u32();
        // A user ID takes at least the four bytes of its length, hence the 4.
        if (ids > bytes.size() / 4)
            return std::nullopt;
        for (std::uint32_t j = 0; j < ids && in.ok(); ++j)
            key.userIds.push_back(in.text());
        list.keys.push_back(std::move(key));
    }
    // The one place where failed reads of the fields above are caught, so a half-read list is not
    // returned.
    if (!in.finish())
        return std::nullopt;
    return list;
}

std::optional<SignResult> decodeSignResult(std::string_view bytes) {
    Reader in(bytes);
    SignResult result;
    in.mark(kSignBegin);
    result.outcome = in.outcome();
    result.fingerprint = in.text();
    result.signature = in.text();
    result.problem = in.text();
    result.line = in.u32();
    if (!in.finish())
        return std::nullopt;
    return result;
}

} // namespace Internal

// In "a\nb \r\nc" the second line is cut out as "b \r", loses its '\r' and ends in a blank, so the
// answer is 2. Empty text gives 0.
std::size_t lineWithTrailingBlank(std::string_view text) {
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++number;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // After a last line without a line break this lands past the end of the text, which ends
        // the loop.
        start = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.ends_with(' ') || line.ends_with('\t'))
            return number;
    }
    return 0;
}

std::filesystem::path detachedSignaturePath(const std::filesystem::path& list) {
    std::filesystem::path signature = list;
    // += extends the name itself, so "sums.md5" becomes "sums.md5.asc"; replace_extension() would
    // lose the ".md5", and /= would make a folder of the list.
    signature += ".asc";
    return signature;
}

std::string terminalForPinentry() {
    // A GPG_TTY that is set but empty counts as not set.
    if (const char* named = std::getenv("GPG_TTY"); named && *named)
        return {};
    for (const int fd : {STDIN_FILENO, STDERR_FILENO, STDOUT_FILENO}) {
        // A terminal name that does not fit into 256 bytes with its closing null makes ttyname_r()
        // fail, and the next descriptor is tried.
        std::array<char, 256> name{};
        if (::isatty(fd) && ::ttyname_r(fd, name.data(), name.size()) == 0)
            return name.data();
    }
    return {};
}

std::filesystem::path defaultHelper() {
    return ListSignature::Internal::helperPath("ferrow-md5-sign");
}

KeyList signingKeys(const Options& options) {
    const Run run = runHelper(options, {"--keys"}, {}, options.timeLimit ? options.timeLimit : kListingTime);
    if (run.outcome != Outcome::Done)
        return {run.outcome, {}, run.problem};
    // An answer that is empty or cut short, as from a child that died early, does not decode and
    // is told as GnupgNotRun. The exit status plays no part here.
    std::optional<KeyList> list = Internal::decodeKeyList(run.answer);
    if (!list)
        return {Outcome::GnupgNotRun, {}, "the signing program gave no answer"};
    return std::move(*list);
}

SignResult sign(std::string_view text, Mode mode, const std::string& key, const Options& options) {
    SignResult result;
    // Tested before the child is started, so a refused list costs no process and no pinentry.
    // helperMain() tests again for text that reaches it without sign(). A detached signature
    // covers the bytes as they are and needs no such test.
    if (mode == Mode::Clear) {
        if (const std::size_t line = lineWithTrailingBlank(text)) {
            result.outcome = Outcome::TrailingBlank;
            result.line = line;
            return result;
        }
    }
    std::vector<std::string> request{mode == Mode::Clear ? "--clear" : "--detached"};
    // The key is left out rather than passed empty: helperMain() then leaves its own key empty,
    // which asks for the default key.
    if (!key.empty())
        request.push_back(key);
    const Run run = runHelper(options, std::move(request), text, options.timeLimit);
    if (run.outcome != Outcome::Done) {
        result.outcome = run.outcome;
        result.problem = run.problem;
        return result;
    }
    std::optional<SignResult> answer = Internal::decodeSignResult(run.answer);
    if (!answer) {
        result.outcome = Outcome::GnupgNotRun;
        result.problem = "the signing program gave no answer";
        return result;
    }
    // Only a signature may come with its bytes.
    if (answer->outcome != Outcome::Done || answer->signature.empty() || answer->fingerprint.empty()) {
        answer->signature.clear();
        answer->fingerprint.clear();
        // Done without a signature or a fingerprint contradicts itself and becomes Failed, so a
        // caller that sees Done has both. Other outcomes keep their problem and line.
        if (answer->outcome == Outcome::Done)
            answer->outcome = Outcome::Failed;
    }
    return std::move(*answer);
}

// Returns 2 for wrong arguments, 1 when the answer could not be written and otherwise 0, even when
// signing failed: that outcome travels inside the answer.
int helperMain(int argc, char** argv) {
    Options options;
    pid_t parent = 0;
    std::optional<Mode> mode;
    bool keys = false;
    std::string key;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--home" && hasValue) {
            options.homeDirectory = argv[++i];
        } else if (argument == "--engine" && hasValue) {
            options.engineFileName = argv[++i];
        } else if (argument == "--parent" && hasValue) {
            parent = static_cast<pid_t>(std::atol(argv[++i]));
        } else if (argument == "--keys" && i + 1 == argc) {
            keys = true;
        } else if ((argument == "--clear" || argument == "--detached") && i + 2 >= argc) {
            // Reached only with at most one argument left, which is taken as the key just as it
            // stands, even if it begins with dashes. "--clear KEY more" falls through to usage().
            mode = argument == "--clear" ? Mode::Clear : Mode::Detached;
            if (hasValue)
                key = argv[++i];
        } else {
            return usage(argv[0]);
        }
    }
    if (!keys && !mode)
        return usage(argv[0]);
    // Without --parent, as when run by hand, parent stays 0 and there is no process to follow.
    if (parent > 0)
        ListSignature::Internal::followParent(parent);
    Internal::initialise();
    std::string answer;
    if (keys) {
        answer = Internal::encode(Internal::listInProcess(options));
    } else {
        // Standard input is read to its end before signing begins, and only for a signing request;
        // --keys leaves it alone.
        const std::optional<std::string> text = readAll(STDIN_FILENO);
        SignResult result;
        if (!text) {
            result.outcome = Outcome::Failed;
            result.problem = std::strerror(errno);
        } else if (*mode == Mode::Clear && lineWithTrailingBlank(*text)) {
            result.outcome = Outcome::TrailingBlank;
            result.line = lineWithTrailingBlank(*text);
        } else {
            result = Internal::signInProcess(*text, *mode, key, options);
        }
        // Refusals and failures are encoded like a success, so sign() gets their reason rather
        // than a missing answer.
        answer = Internal::encode(result);
    }
    return ListSignature::Internal::writeAll(STDOUT_FILENO, answer) ? 0 : 1;
}

} // namespace ListSigning
