/*
 * Puts a list, alone or with its signature, in place by way of temporary files and renames. A
 * write keeps one order: obstacle decides whether the path may be taken, prepare builds and syncs
 * a temporary file beside it, the stop token is looked at a last time, and only then does a rename
 * change what others see. Stale signatures are dealt with after that, and the folder is synced
 * last. Failures travel as errno values, which are saved before any clean-up call can overwrite
 * them.
 */
#include "checksum/make/ListFile.h"
#include "checksum/make/PathText.h"
#include "checksum/make/TreeWalk.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ListFile {

namespace {

std::string letters() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator per thread, seeded on first use, so concurrent callers need no lock.
    thread_local std::mt19937 random{std::random_device{}()};
    // The array holds 62 characters and a closing NUL, so sizeof is 63 and the highest index drawn
    // is 61: the NUL is never picked.
    std::uniform_int_distribution<int> pick(0, int(sizeof alphabet) - 2);
    std::string text(6, 'a');
    for (char& c : text)
        c = alphabet[pick(random)];
    return text;
}

Result failed(int errorNumber) {
    Result result;
    result.outcome = Outcome::WriteFailed;
    result.errorNumber = errorNumber;
    return result;
}

} // namespace

// write may take fewer bytes than offered, so done moves on by what was taken and the rest is
// offered again. A signal that interrupts the call before any byte is taken (EINTR) just repeats
// it. Empty text succeeds without a call.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += std::size_t(wrote);
    }
    return true;
}

Outcome obstacle(const std::string& path, bool replace, int& errorNumber) {
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it and hide a symbolic link behind
    // its target's type.
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return Outcome::Written;
        // errorNumber is set on this path alone; for the other outcomes the caller's value stays
        // as it was.
        errorNumber = errno;
        return Outcome::WriteFailed;
    }
    if (S_ISLNK(info.st_mode))
        return Outcome::IsLink;
    if (!S_ISREG(info.st_mode))
        return Outcome::NotAFile;
    return replace ? Outcome::Written : Outcome::Exists;
}

namespace {

// A synced temporary file beside path holding text, with the mode (and, where allowed, the owner) of old.
struct Temporary {
    std::string path;
    int errorNumber = 0; // when path is empty
};

// Returns with path set only when the text, mode and sync all succeeded; otherwise the temporary
// file is gone, path is empty and errorNumber holds the cause. The caller then owns the file and
// must rename or unlink it. With old null the mode is 0666 less the umask.
Temporary prepare(const std::string& path, const std::string& text, const struct stat* old) {
    const std::string folder = PathText::folderOf(path);
    Temporary temporary;
    int fd = -1;
    // O_EXCL makes open fail with EEXIST on a name already in use, so another file is never opened
    // or truncated. That error alone draws new letters, up to 100 times; any other ends the
    // attempt at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary.path = folder + '/' + TreeWalk::temporaryName(PathText::nameOf(path), letters());
        fd = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            temporary.errorNumber = errno;
            temporary.path.clear();
            return temporary;
        }
    }
    if (fd < 0) {
        temporary.errorNumber = EEXIST;
        temporary.path.clear();
        return temporary;
    }
    // Its owner too, where the system lets us (root replacing a user's list); otherwise it becomes ours. The
    // mode after: a change of owner may clear the set-user-ID bit.
    bool ok = true;
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()))
        (void)!::fchown(fd, old->st_uid, old->st_gid);
    if (old && ::fchmod(fd, old->st_mode & 07777) != 0)
        ok = false;
    if (ok && (!writeAll(fd, text) || ::fsync(fd) != 0))
        ok = false;
    // Read here, before close and unlink below can change errno.
    if (!ok)
        temporary.errorNumber = errno;
    // close stands first in the condition so that the descriptor is released on failure too; its
    // own error counts only when nothing failed earlier.
    if (::close(fd) != 0 && ok) {
        temporary.errorNumber = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.path.c_str());
        temporary.path.clear();
    }
    return temporary;
}

// Empty paths are skipped, so callers can pass names that were never made or have already been
// given up. Failures to unlink are ignored, and errno may change: save it first.
void removeAll(std::initializer_list<const std::string*> paths) {
    for (const std::string* path : paths)
        if (!path->empty())
            ::unlink(path->c_str());
}

// The detached signatures beside a replaced list, but for the one just written (kept).
void handleStaleSignatures(const std::string& path, const std::string& kept, const Options& options, Result& result) {
    for (const char* end : {".asc", ".sig"}) {
        const std::string signature = path + end;
        struct stat info {};
        if (signature == kept || ::lstat(signature.c_str(), &info) != 0)
            continue;
        // A signature that could not be removed falls through to the stale ones, so the caller
        // still hears of it.
        if (options.removeStaleSignatures && ::unlink(signature.c_str()) == 0)
            result.removedSignatures.push_back(signature);
        else
            result.staleSignatures.push_back(signature);
    }
}

// The rename (and any removal) lasts only once the folder is synced.
void syncFolder(const std::string& path) {
    if (const int dir = ::open(PathText::folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

Result cancelled() {
    Result result = failed(0);
    result.outcome = Outcome::Cancelled;
    return result;
}

Result inTheWay(Outcome outcome, int errorNumber) {
    Result result = failed(errorNumber);
    result.outcome = outcome;
    return result;
}

} // namespace

Result write(const std::string& path, const std::string& text, const Options& options, std::stop_token stop) {
    int error = 0;
    if (const Outcome in = obstacle(path, options.replace, error); in != Outcome::Written)
        return inTheWay(in, error);
    struct stat old {};
    // obstacle has already turned symbolic links away, so stat describes the list itself, whose
    // mode and owner prepare copies.
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    const Temporary temporary = prepare(path, text, replacing ? &old : nullptr);
    if (temporary.path.empty())
        return failed(temporary.errorNumber);
    // The last look at the stop token: once the rename is done the write runs to its end and
    // reports Written.
    if (stop.stop_requested()) {
        removeAll({&temporary.path});
        return cancelled();
    }
    if (::rename(temporary.path.c_str(), path.c_str()) != 0) {
        const int number = errno;
        removeAll({&temporary.path});
        return failed(number);
    }
    Result result;
    result.outcome = Outcome::Written;
    result.replaced = replacing;
    // An empty kept name equals no signature path, so both the .asc and the .sig are treated as
    // stale.
    if (replacing)
        handleStaleSignatures(path, std::string(), options, result);
    syncFolder(path);
    return result;
}

Result writeWithSignature(const std::string& path, const std::string& text, const std::string& signature,
                          const Options& options, std::stop_token stop) {
    const std::string signaturePath = path + ".asc";
    int error = 0;
    if (const Outcome in = obstacle(path, options.replace, error); in != Outcome::Written)
        return inTheWay(in, error);
    // Both paths are checked before anything is created, so an obstacle at the signature leaves
    // the list untouched as well.
    if (const Outcome in = obstacle(signaturePath, options.replace, error); in != Outcome::Written)
        return inTheWay(in, error);
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    struct stat oldSignature {};
    const bool hadSignature = ::stat(signaturePath.c_str(), &oldSignature) == 0;

    const Temporary list = prepare(path, text, replacing ? &old : nullptr);
    if (list.path.empty())
        return failed(list.errorNumber);
    const Temporary signatureFile = prepare(signaturePath, signature, hadSignature ? &oldSignature : nullptr);
    if (signatureFile.path.empty()) {
        removeAll({&list.path});
        return failed(signatureFile.errorNumber);
    }
    // The old signature, kept under a temporary name until the list is in place, to put back if it is not.
    std::string backup;
    if (hadSignature) {
        const std::string folder = PathText::folderOf(signaturePath);
        for (int attempt = 0; attempt < 100 && backup.empty(); ++attempt) {
            std::string name = folder + '/' + TreeWalk::temporaryName(PathText::nameOf(signaturePath), letters());
            // A hard link gives the old signature a second name while it stays in place under its
            // own. The rename below then replaces only the one name, and the backup still leads to
            // the old content.
            if (::link(signaturePath.c_str(), name.c_str()) == 0)
                backup = std::move(name);
            else if (errno != EEXIST)
                break;
        }
        if (backup.empty()) {
            // With backup empty the last link call failed, and errno is still its error: EEXIST
            // after 100 taken names, otherwise what broke the loop.
            const int number = errno;
            removeAll({&list.path, &signatureFile.path});
            return failed(number);
        }
    }
    if (stop.stop_requested()) {
        removeAll({&list.path, &signatureFile.path, &backup});
        return cancelled();
    }
    if (::rename(signatureFile.path.c_str(), signaturePath.c_str()) != 0) {
        const int number = errno;
        removeAll({&list.path, &signatureFile.path, &backup});
        return failed(number);
    }
    if (::rename(list.path.c_str(), path.c_str()) != 0) {
        const int number = errno;
        // No backup means there was no signature before, so undoing the first rename is simply
        // removing the new one. Otherwise the backup is renamed back, and its name cleared because
        // nothing is left there to remove.
        if (backup.empty())
            ::unlink(signaturePath.c_str());
        else if (::rename(backup.c_str(), signaturePath.c_str()) == 0)
            backup.clear();
        removeAll({&list.path, &backup});
        syncFolder(path);
        return failed(number);
    }
    removeAll({&backup});
    Result result;
    result.outcome = Outcome::Written;
    result.replaced = replacing;
    // The .asc just written is passed as kept, so only a .sig can be removed or reported here.
    if (replacing)
        handleStaleSignatures(path, signaturePath, options, result);
    syncFolder(path);
    return result;
}

} // namespace ListFile
