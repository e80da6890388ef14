#include "checksum/make/ListFile.h"
#include "checksum/make/TreeWalk.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ListFile {

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string letters() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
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
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return Outcome::Written;
        errorNumber = errno;
        return Outcome::WriteFailed;
    }
    if (S_ISLNK(info.st_mode))
        return Outcome::IsLink;
    if (!S_ISREG(info.st_mode))
        return Outcome::NotAFile;
    return replace ? Outcome::Written : Outcome::Exists;
}

Result write(const std::string& path, const std::string& text, const Options& options, std::stop_token stop) {
    int error = 0;
    if (const Outcome in = obstacle(path, options.replace, error); in != Outcome::Written) {
        Result result = failed(error);
        result.outcome = in;
        return result;
    }
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    const std::string folder = folderOf(path);

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + '/' + TreeWalk::temporaryName(nameOf(path), letters());
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failed(errno);
    }
    if (fd < 0)
        return failed(EEXIST);
    auto abandon = [&](int number) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return failed(number);
    };
    // Its owner too, where the system lets us (root replacing a user's list); otherwise it becomes ours. The
    // mode after: a change of owner may clear the set-user-ID bit.
    if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)!::fchown(fd, old.st_uid, old.st_gid);
    if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0)
        return abandon(errno);
    if (!writeAll(fd, text) || ::fsync(fd) != 0)
        return abandon(errno);
    if (stop.stop_requested()) {
        Result result = abandon(0);
        result.outcome = Outcome::Cancelled;
        return result;
    }
    if (::close(fd) != 0) {
        const int number = errno;
        ::unlink(temporary.c_str());
        return failed(number);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int number = errno;
        ::unlink(temporary.c_str());
        return failed(number);
    }
    Result result;
    result.outcome = Outcome::Written;
    result.replaced = replacing;
    if (replacing) {
        for (const char* end : {".asc", ".sig"}) {
            const std::string signature = path + end;
            struct stat info {};
            if (::lstat(signature.c_str(), &info) != 0)
                continue;
            if (options.removeStaleSignatures && ::unlink(signature.c_str()) == 0)
                result.removedSignatures.push_back(signature);
            else
                result.staleSignatures.push_back(signature);
        }
    }
    // The rename (and any removal) lasts only once the folder is synced.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return result;
}

} // namespace ListFile
