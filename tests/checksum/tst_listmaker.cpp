// Making a checksum list: the lines and their escapes, what the walk lists and leaves out, and how the list
// is written (replaced only when asked, never over a link, nothing left behind by a cancel).
#include "checksum/make/ListLine.h"
#include "checksum/make/ListMaker.h"
#include "checksum/make/TreeWalk.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stop_token>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Reason = TreeWalk::SkipReason;
using Outcome = ListFile::Outcome;

// The stream is a temporary, so the content is flushed and the file closed by the end of the
// statement, before the next call looks at it. A file already there is truncated.
void put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A path that cannot be opened gives an empty string, just as an empty file does, so absence is
// tested with exists() instead.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& path) {
    struct stat info {};
    // lstat looks at the name itself: a link counts as there even when its target is gone.
    return ::lstat(path.c_str(), &info) == 0;
}

std::string sha256(const std::string& content) {
    return QCryptographicHash::hash(QByteArray::fromStdString(content), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// The names in a folder, hidden ones too.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    // Hidden shows names with a leading dot, which is how temporaryName() starts its names; System
    // shows FIFOs and dangling links. Without them the counts below would miss a leftover.
    for (const QString& name : QDir(QString::fromStdString(folder))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    return names;
}

// Runs the maker in folder (its names relative to it), restoring the current folder after.
ListMaker::Result makeIn(const std::string& folder, const std::vector<std::string>& paths, ListMaker::Options options,
                         std::stop_token stop = {}) {
    // The current folder belongs to the whole process, so nothing else may depend on relative
    // names while this runs. A path too long for the buffer makes getcwd fail and ends the test
    // run.
    char old[4096];
    if (!::getcwd(old, sizeof old) || ::chdir(folder.c_str()) != 0)
        qFatal("cannot enter %s", folder.c_str());
    // The result is kept until the folder is restored. Paths in it that were relative stay
    // relative to the folder given, not to the one current afterwards.
    ListMaker::Result result = ListMaker::make(paths, options, stop);
    if (::chdir(old) != 0)
        qFatal("cannot go back");
    return result;
}

} // namespace

// Each slot that touches the disk builds its own QTemporaryDir, removed with its content at the
// end of the slot, so those slots do not depend on each other's files. A slot ending in _data
// feeds the rows to the slot of the same name. The class sits in a .cpp file, so its moc output
// has to be included at the end.
class TestListMaker : public QObject {
    Q_OBJECT

private slots:
    // What coreutils 9.1's sha256sum writes for these names, with and without --tag.
    void lines_data() {
        // The digest is a plain "D" in each row, which leaves only the layout and the escapes to
        // compare.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("gnu");
        QTest::addColumn<QByteArray>("tag");
        QTest::newRow("plain") << QByteArray("a b.txt") << QByteArray("D  a b.txt\n")
                               << QByteArray("SHA256 (a b.txt) = D\n");
        // The name is three bytes, b, backslash, s. The backslash is doubled, and one more at the
        // very start of the line tells a reader that the name is escaped. In the tag form that
        // mark comes before SHA256, not before the name.
        QTest::newRow("backslash") << QByteArray("b\\s") << QByteArray("\\D  b\\\\s\n")
                                   << QByteArray("\\SHA256 (b\\\\s) = D\n");
        QTest::newRow("line feed") << QByteArray("l\nf") << QByteArray("\\D  l\\nf\n")
                                   << QByteArray("\\SHA256 (l\\nf) = D\n");
        // A carriage return is enough by itself to have the name escaped here, whereas
        // CheckReport::line() leaves it raw unless the name also has a line break.
        QTest::newRow("carriage return") << QByteArray("c\rr") << QByteArray("\\D  c\\rr\n")
                                         << QByteArray("\\SHA256 (c\\rr) = D\n");
        // Names are bytes, not text: those that form no valid UTF-8, a tab and a trailing blank go
        // through unchanged and set no escape mark.
        QTest::newRow("not UTF-8, tab, ends in blank") << QByteArray("\xff\xfe\tx ") << QByteArray("D  \xff\xfe\tx \n")
                                                       << QByteArray("SHA256 (\xff\xfe\tx ) = D\n");
    }
    void lines() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, gnu);
        QFETCH(QByteArray, tag);
        // Both conversions carry the length and the raw bytes, so no text decoding can hide a
        // difference.
        QCOMPARE(QByteArray::fromStdString(ListLine::gnu("D", name.toStdString())), gnu);
        QCOMPARE(QByteArray::fromStdString(ListLine::tag(Algorithm::Sha256, "D", name.toStdString())), tag);
    }

    void tagNames() {
        // The tag names have no hyphen. The default list name is the tag name with SUMS after it,
        // while a sidecar's suffix is in lower case with a dot in front.
        QCOMPARE(ListLine::tagName(Algorithm::Md5), std::string("MD5"));
        QCOMPARE(ListLine::tagName(Algorithm::Sha1), std::string("SHA1"));
        QCOMPARE(ListLine::tagName(Algorithm::Sha512), std::string("SHA512"));
        QCOMPARE(ListMaker::defaultListName(Algorithm::Md5), std::string("MD5SUMS"));
        QCOMPARE(ListMaker::defaultListName(Algorithm::Sha384), std::string("SHA384SUMS"));
        QCOMPARE(ListMaker::sidecarSuffix(Algorithm::Sha256), std::string(".sha256"));
    }

    void relative_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("relative");
        QTest::newRow("inside") << "/a/b"
                                << "/a/b/c/d"
                                << "c/d";
        // The shared part is /a. One step up leaves b, then x/y leads down, which gives ../x/y.
        QTest::newRow("beside") << "/a/b"
                                << "/a/x/y"
                                << "../x/y";
        // Only the root is shared, so each of the folder's three parts a, b and c costs one step
        // up before z.
        QTest::newRow("above") << "/a/b/c"
                               << "/z"
                               << "../../../z";
        // The root has no parts to climb out of, and its own slash must not be counted twice: the
        // result has neither "../" nor a leading slash.
        QTest::newRow("root") << "/"
                              << "/etc/x"
                              << "etc/x";
        // The two paths agree for the four characters /a/b, but bc and b are different parts. Only
        // whole parts may be shared, so the common folder is /a and the result climbs out of bc
        // first.
        QTest::newRow("shared start of a part") << "/a/bc"
                                                << "/a/b/x"
                                                << "../b/x";
    }
    void relative() {
        QFETCH(QString, folder);
        QFETCH(QString, target);
        QFETCH(QString, relative);
        QCOMPARE(QString::fromStdString(TreeWalk::relativeTo(folder.toStdString(), target.toStdString())), relative);
    }

    void temporaryNames() {
        // The pattern is a dot, the list's name, ".making-" and six letters or digits. The walk
        // uses it to leave out half-written lists, so the two functions have to agree.
        const std::string name = TreeWalk::temporaryName("SHA256SUMS", "aB3xY9");
        QCOMPARE(name, std::string(".SHA256SUMS.making-aB3xY9"));
        QVERIFY(TreeWalk::isTemporaryName(name));
        // The near misses each break one rule: no leading dot, then three characters at the end
        // where six are needed, then six of which one is a hyphen.
        QVERIFY(!TreeWalk::isTemporaryName("SHA256SUMS.making-aB3xY9"));
        QVERIFY(!TreeWalk::isTemporaryName(".x.making-aB3"));
        QVERIFY(!TreeWalk::isTemporaryName(".x.making-aB3x-9"));
    }

    // One tree with every kind of thing the walk meets: what is listed, under which name, and why the rest
    // is not.
    void walk() {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        ::mkdir((root + "/rel").c_str(), 0755);
        ::mkdir((root + "/rel/sub").c_str(), 0755);
        ::mkdir((root + "/rel/empty").c_str(), 0755);
        ::mkdir((root + "/outside").c_str(), 0755);
        put(root + "/rel/a", "a");
        put(root + "/rel/sub/b", "b");
        put(root + "/outside/o", "o");
        // These are told by their names alone; the content "x" is no checksum line.
        put(root + "/rel/SHA256SUMS", "x");
        put(root + "/rel/SHA256SUMS.asc", "x");
        put(root + "/rel/MD5SUMS", "x");
        put(root + "/rel/a.sha256", "x");
        put(root + "/rel/a.md5", "x");
        // The name a is not that of a list, so its signature is an ordinary file and gets listed,
        // unlike SHA256SUMS.asc above.
        put(root + "/rel/a.asc", "a signature of a file, not of a list");
        put(root + "/rel/.LIST.making-Ab12Cd", "half a list");
        // Nothing in the name LIST marks it as a checksum list. It is left out, along with
        // LIST.sig, because of listName and listFolder below.
        put(root + "/rel/LIST", "the list itself");
        put(root + "/rel/LIST.sig", "its signature");
        QCOMPARE(::symlink("a", (root + "/rel/to-a").c_str()), 0);
        QCOMPARE(::symlink("sub", (root + "/rel/to-sub").c_str()), 0);
        QCOMPARE(::symlink("nowhere", (root + "/rel/dangling").c_str()), 0);
        // A link to itself never resolves, so following it fails with ELOOP, where the dangling
        // one fails with ENOENT.
        QCOMPARE(::symlink("loop", (root + "/rel/loop").c_str()), 0);
        QCOMPARE(::symlink("rel", (root + "/link-to-rel").c_str()), 0);
        // Opening a FIFO to read would block until something opens it to write, so the walk has to
        // tell it by its type.
        QCOMPARE(::mkfifo((root + "/rel/fifo").c_str(), 0644), 0);

        TreeWalk::Options options;
        // The temporary folder may itself lie behind a link, so the list's folder is given
        // resolved. realpath allocates the result when its second argument is null, hence the free
        // after the copy.
        char* real = ::realpath((root + "/rel").c_str(), nullptr);
        options.listFolder = real;
        std::free(real);
        options.listName = "LIST";
        // A link given is followed; a folder reached twice is walked once; a file outside gets "../".
        const TreeWalk::Found found =
            TreeWalk::walk({root + "/link-to-rel", root + "/rel/sub", root + "/outside/o", root + "/rel/a"}, options);

        std::vector<std::string> names;
        for (const TreeWalk::File& file : found.files)
            names.push_back(file.name);
        // The order is by bytes: the dot of "../outside/o" (0x2E) sorts before the letters, and
        // "a" before the longer "a.asc". The file a is reached through the link and again as a
        // path of its own, yet is listed once.
        const std::vector<std::string> expected{"../outside/o", "a", "a.asc", "sub/b", "to-a"};
        QCOMPARE(names, expected);
        // The name is relative to the list's folder, but the path keeps the way the file was first
        // reached, here through the link, which was given first.
        QCOMPARE(found.files[1].path, root + "/link-to-rel/a");

        // Only the last part of each path is the key, so the names in the tree must differ from
        // one another for this map to hold each skip.
        std::map<std::string, Reason> skipped;
        for (const TreeWalk::Skipped& one : found.skipped)
            skipped[one.path.substr(one.path.rfind('/') + 1)] = one.reason;
        // sub is FolderSeen because it was already walked through link-to-rel. The empty folder
        // and the second arrival at the file a appear nowhere: neither is reported as a skip.
        const std::map<std::string, Reason> expectedSkips{
            {".LIST.making-Ab12Cd", Reason::Temporary},
            {"LIST", Reason::TheList},
            {"LIST.sig", Reason::TheList},
            {"MD5SUMS", Reason::ChecksumList},
            {"SHA256SUMS", Reason::ChecksumList},
            {"SHA256SUMS.asc", Reason::ChecksumList},
            {"a.md5", Reason::ChecksumList},
            {"a.sha256", Reason::ChecksumList},
            {"fifo", Reason::Special},
            {"sub", Reason::FolderSeen},
            {"to-sub", Reason::LinkToFolder},
        };
        QCOMPARE(skipped, expectedSkips);

        std::map<std::string, int> unreadable;
        for (const TreeWalk::Unreadable& one : found.unreadable)
            unreadable[one.path.substr(one.path.rfind('/') + 1)] = one.errorNumber;
        const std::map<std::string, int> expectedUnreadable{{"dangling", ENOENT}, {"loop", ELOOP}};
        QCOMPARE(unreadable, expectedUnreadable);
    }

    // The list by its device and inode (standard output redirected into the folder walked) is left out,
    // whatever its name.
    void listByInode() {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        put(root + "/a", "a");
        // This plays the part of a shell's redirection: the file exists, empty, before the walk
        // starts.
        const int fd = ::open((root + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        ListMaker::Options options;
        // Only the descriptor is given, so no path tells the maker which of the files it meets is
        // its own output.
        options.outputFd = fd;
        const ListMaker::Result result = makeIn(root, {"."}, options);
        ::close(fd);
        QCOMPARE(result.outcome, Outcome::Written);
        // Leaving out the list itself is a skip, not a failure, and does not change the exit
        // status.
        QCOMPARE(result.exitStatus(), 0);
        QCOMPARE(contentOf(root + "/out.txt"), sha256("a") + "  a\n");
        QCOMPARE(result.skipped.size(), std::size_t(1));
        QCOMPARE(result.skipped[0].reason, Reason::TheList);
    }

    // A list written to a file: the right digests in byte order, a replace only when asked, with the old
    // list's mode and its stale signatures reported or removed, never over a link.
    void writeList() {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        ::mkdir((root + "/d").c_str(), 0755);
        // The contents are 3, 3 and 0 bytes long, which makes the total of 6 checked below.
        put(root + "/d/b", "bee");
        put(root + "/d/B", "Bee");
        put(root + "/d/-dash", "");
        const std::string list = root + "/d/SHA256SUMS";
        ListMaker::Options options;
        options.output = list;

        ListMaker::Result result = makeIn(root, {"d"}, options);
        QCOMPARE(result.outcome, Outcome::Written);
        QCOMPARE(result.listed, std::size_t(3));
        QCOMPARE(result.bytes, std::uint64_t(6));
        // In byte order "-" (0x2D) comes before "B" (0x42) and "B" before "b" (0x62). The names
        // have no "d/" because they are relative to the list's folder, not to the current one.
        const std::string text = sha256("") + "  -dash\n" + sha256("Bee") + "  B\n" + sha256("bee") + "  b\n";
        QCOMPARE(contentOf(list), text);
        QCOMPARE(namesIn(root + "/d").size(), std::size_t(4)); // no temporary file left

        // Not replaced unless asked.
        put(root + "/d/c", "sea");
        // The refusal has to leave the old text whole: c is new in the folder but must not appear
        // in the list.
        result = makeIn(root, {"d"}, options);
        QCOMPARE(result.outcome, Outcome::Exists);
        QCOMPARE(result.failedPath, list);
        QCOMPARE(result.exitStatus(), 1);
        QCOMPARE(contentOf(list), text);

        // Replaced, keeping its mode; its signature is stale and said so, then removed when asked.
        ::chmod(list.c_str(), 0640);
        put(list + ".asc", "old signature");
        options.replace = true;
        result = makeIn(root, {"d"}, options);
        QCOMPARE(result.outcome, Outcome::Written);
        QVERIFY(result.replaced);
        // Without removeStaleSignatures the old signature is only reported and stays on disk,
        // ready for the later run that removes it.
        QCOMPARE(result.staleSignatures, std::vector<std::string>{list + ".asc"});
        QVERIFY(result.removedSignatures.empty());
        QVERIFY(contentOf(list).find("  c\n") != std::string::npos);
        struct stat info {};
        QCOMPARE(::stat(list.c_str(), &info), 0);
        // The mask drops the file type bits, leaving the permissions and the set-id and sticky
        // bits.
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
        if (::geteuid() == 0) { // only root may give a file away: the owner is kept too
            QCOMPARE(::chown(list.c_str(), 4321, 4321), 0);
            QCOMPARE(makeIn(root, {"d"}, options).outcome, Outcome::Written);
            QCOMPARE(::stat(list.c_str(), &info), 0);
            QCOMPARE(info.st_uid, uid_t(4321));
            QCOMPARE(info.st_mode & 07777, mode_t(0640));
        }
        options.removeStaleSignatures = true;
        result = makeIn(root, {"d"}, options);
        QCOMPARE(result.removedSignatures, std::vector<std::string>{list + ".asc"});
        QVERIFY(!exists(list + ".asc"));

        // A link in the list's place stays a link, even when replacing is asked; so does a folder.
        put(root + "/target", "kept");
        // The target is relative to the link's own folder d, so it names the file "target" in
        // root.
        QCOMPARE(::symlink("../target", (root + "/d/MD5SUMS").c_str()), 0);
        options.output = root + "/d/MD5SUMS";
        options.algorithm = Algorithm::Md5;
        result = makeIn(root, {"d"}, options);
        // replace is still true from the steps above, so it is the link alone that stops the run.
        QCOMPARE(result.outcome, Outcome::IsLink);
        QCOMPARE(contentOf(root + "/target"), std::string("kept"));
        // A FIFO is refused with an outcome of its own, also with replace set.
        QCOMPARE(::mkfifo((root + "/d/SHA1SUMS").c_str(), 0644), 0);
        options.output = root + "/d/SHA1SUMS";
        QCOMPARE(makeIn(root, {"d"}, options).outcome, Outcome::NotAFile);

        // A folder given: the list goes in it under the algorithm's name.
        ::mkdir((root + "/lists").c_str(), 0755);
        options.output = root + "/lists";
        options.algorithm = Algorithm::Sha512;
        // The file is given relative to root, but the list lands in root/lists, so its name there
        // has to climb out first: ../d/b.
        result = makeIn(root, {"d/b"}, options);
        QCOMPARE(result.outcome, Outcome::Written);
        QCOMPARE(result.written, root + "/lists/SHA512SUMS");
        QVERIFY(contentOf(root + "/lists/SHA512SUMS").ends_with("  ../d/b\n"));
    }

    // Signing is the caller's, between hashing and writing: inside, what it gives is the list; beside, it
    // goes to LIST.asc, written with the list. When it gives nothing, nothing is written at all.
    void signedBeforeWritten() {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        put(root + "/a", "ay");
        const std::string plain = sha256("ay") + "  a\n";
        const std::string list = root + "/SHA256SUMS", asc = list + ".asc", sig = list + ".sig";
        // asked collects each text handed over for signing, which shows both what was signed and
        // whether signing was reached at all. answer is the prefix to return; while it is empty
        // the callback refuses.
        std::vector<std::string> asked;
        std::optional<std::string> answer;
        ListMaker::Options options;
        // The lambda captures by reference, so changing answer later changes what the same options
        // do, without setting sign again.
        options.sign = [&](const std::string& text) -> std::optional<std::string> {
            asked.push_back(text);
            return answer ? std::optional<std::string>(*answer + text) : std::nullopt;
        };
        // This is 1, for the file a. The later counts build on it, and any temporary file left
        // behind would raise them.
        const std::size_t alone = namesIn(root).size();

        // Inside, to a file and to a descriptor.
        options.signature = ListMaker::Options::Signature::Inside;
        options.output = list;
        answer = "signed:";
        QCOMPARE(makeIn(root, {"."}, options).outcome, Outcome::Written);
        // Signing was asked for once, with the finished list text.
        QCOMPARE(asked, std::vector<std::string>{plain});
        QCOMPARE(contentOf(list), "signed:" + plain);
        QVERIFY(!exists(asc));
        ::unlink(list.c_str());
        {
            // The output lies outside the folder walked, so it adds no skip and no line there.
            QTemporaryDir elsewhere;
            const std::string out = elsewhere.path().toStdString() + "/out";
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            options.output.clear();
            options.outputFd = fd;
            QCOMPARE(makeIn(root, {"."}, options).outcome, Outcome::Written);
            ::close(fd);
            QCOMPARE(contentOf(out), "signed:" + plain);
        }
        // Beside: the list as it was signed, and its signature; no temporary file left.
        options.signature = ListMaker::Options::Signature::Beside;
        // The signature's path is the list's path with .asc added, and a descriptor alone gives no
        // path to add it to.
        QCOMPARE(makeIn(root, {"."}, options).outcome, Outcome::WriteFailed); // it needs a list's path
        options.output = list;
        answer = "signature of:";
        asked.clear();
        ListMaker::Result result = makeIn(root, {"."}, options);
        QCOMPARE(result.outcome, Outcome::Written);
        QCOMPARE(contentOf(list), plain);
        QCOMPARE(contentOf(asc), "signature of:" + plain);
        QCOMPARE(namesIn(root).size(), alone + 2);

        // Neither is replaced unless asked, and then it is not signed either.
        asked.clear();
        // With both files there the list is named as the obstacle. Once it is gone, the signature
        // alone is enough to stop the run.
        result = makeIn(root, {"."}, options);
        QCOMPARE(result.outcome, Outcome::Exists);
        QCOMPARE(result.failedPath, list);
        ::unlink(list.c_str());
        result = makeIn(root, {"."}, options);
        QCOMPARE(result.outcome, Outcome::Exists);
        QCOMPARE(result.failedPath, asc);
        // The check for existing files comes before the callback, so a run that cannot write never
        // asks for a signature.
        QVERIFY(asked.empty());

        // Replaced: the signature too, keeping its mode; the other, stale one removed.
        put(list, "old list");
        put(asc, "old signature");
        ::chmod(asc.c_str(), 0600);
        put(sig, "old binary signature");
        options.replace = true;
        options.removeStaleSignatures = true;
        put(root + "/b", "bee");
        result = makeIn(root, {"."}, options);
        QCOMPARE(result.outcome, Outcome::Written);
        QVERIFY(result.replaced);
        // Only the .sig counts as removed: the .asc was replaced by the new signature in the same
        // run.
        QCOMPARE(result.removedSignatures, std::vector<std::string>{sig});
        const std::string both = plain + sha256("bee") + "  b\n";
        QCOMPARE(contentOf(list), both);
        QCOMPARE(contentOf(asc), "signature of:" + both);
        struct stat info {};
        QCOMPARE(::stat(asc.c_str(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        // The files are a, b, the list and its .asc: one at the start and three more.
        QCOMPARE(namesIn(root).size(), alone + 3);

        // Not signed: the list and signature there stay as they were, inside and beside.
        answer.reset();
        // The new file would change the list's text, so a list written in spite of the refusal
        // would show in the comparison with both.
        put(root + "/c", "sea");
        for (const auto signature : {ListMaker::Options::Signature::Inside, ListMaker::Options::Signature::Beside}) {
            options.signature = signature;
            result = makeIn(root, {"."}, options);
            QCOMPARE(result.outcome, Outcome::NotSigned);
            QCOMPARE(result.exitStatus(), 1);
            QCOMPARE(contentOf(list), both);
            QCOMPARE(contentOf(asc), "signature of:" + both);
            // Now a, b, c, the list and its .asc: the refused runs added no file, not even a
            // temporary one.
            QCOMPARE(namesIn(root).size(), alone + 4);
        }

        // A link where the signature goes stays a link.
        answer = "signature of:";
        ::unlink(asc.c_str());
        // The loop above ended with Beside, so this run wants to write the .asc. The list must
        // stay as it was too, since a new list without its signature would be half a result.
        QCOMPARE(::symlink("a", asc.c_str()), 0);
        result = makeIn(root, {"."}, options);
        QCOMPARE(result.outcome, Outcome::IsLink);
        QCOMPARE(result.failedPath, asc);
        QCOMPARE(contentOf(list), both);
    }

    void tagAndMd5() {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        put(root + "/f", "x");
        ListMaker::Options options;
        options.algorithm = Algorithm::Md5;
        options.format = ListMaker::Format::Tag;
        options.output = root + "/MD5SUMS";
        QCOMPARE(makeIn(root, {"f"}, options).outcome, Outcome::Written);
        // The digest of "x" is written out, so this line is checked against a fixed value and not
        // one computed by the test.
        QCOMPARE(contentOf(root + "/MD5SUMS"), std::string("MD5 (f) = 9dd4e461268c8034f5c8564e155c67a6\n"));
    }

    // One sidecar beside each file, naming it by its own name; the sidecars are not listed again.
    void sidecars() {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        ::mkdir((root + "/sub").c_str(), 0755);
        put(root + "/a", "a");
        put(root + "/sub/b", "b");
        ListMaker::Options options;
        options.format = ListMaker::Format::Sidecars;
        ListMaker::Result result = makeIn(root, {"."}, options);
        QCOMPARE(result.outcome, Outcome::Written);
        QCOMPARE(contentOf(root + "/a.sha256"), sha256("a") + "  a\n");
        // The name is "b", not "sub/b", because the sidecar lies in the same folder as its file.
        QCOMPARE(contentOf(root + "/sub/b.sha256"), sha256("b") + "  b\n");
        result = makeIn(root, {"."}, options);
        QCOMPARE(result.outcome, Outcome::Exists);
        options.replace = true;
        result = makeIn(root, {"."}, options);
        QCOMPARE(result.outcome, Outcome::Written);
        // The sidecars of the first run are now in the folder, and still only a and sub/b count.
        // If they were listed, each further run would make sidecars of sidecars.
        QCOMPARE(result.listed, std::size_t(2));
        QVERIFY(!exists(root + "/a.sha256.sha256"));
    }

    // A file that cannot be read is not listed; the others are, and the run fails.
    void unreadableNotListed() {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        put(root + "/good", "g");
        QCOMPARE(::symlink("gone", (root + "/dangling").c_str()), 0);
        ListMaker::Options options;
        options.output = root + "/SHA256SUMS";
        // The two failures come from different places: dangling is met inside the walked folder,
        // while missing is a path given that does not exist. They are reported in that order, and
        // neither keeps good from being listed.
        ListMaker::Result result = makeIn(root, {".", "missing"}, options);
        QCOMPARE(result.outcome, Outcome::Written);
        QCOMPARE(result.exitStatus(), 1);
        QCOMPARE(contentOf(root + "/SHA256SUMS"), sha256("g") + "  good\n");
        QCOMPARE(result.unreadable.size(), std::size_t(2));
        // A walk of "." gives names without a leading "./".
        QCOMPARE(result.unreadable[0].path, std::string("dangling"));
        QCOMPARE(result.unreadable[0].errorNumber, ENOENT);
        QCOMPARE(result.unreadable[1].path, std::string("missing"));
        // Root can read a file whatever its mode, so the permission error cannot be produced
        // there.
        if (::geteuid() != 0) {
            put(root + "/secret", "s");
            ::chmod((root + "/secret").c_str(), 0);
            options.replace = true;
            result = makeIn(root, {"."}, options);
            // The walk finds secret, since its type can be seen without reading it. The failure
            // comes only when it is opened for hashing, so it is counted in unlisted and not in
            // unreadable.
            QCOMPARE(result.unlisted.size(), std::size_t(1));
            QCOMPARE(result.unlisted[0].errorNumber, EACCES);
            QCOMPARE(result.exitStatus(), 1);
        }
    }

    // A cancel while the files are hashed, or before the list is renamed into place, leaves nothing.
    void cancelLeavesNothing() {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        // Forty files of 256 KiB make 10 MiB for two workers, so that work remains when the first
        // progress is reported.
        for (int i = 0; i < 40; ++i)
            put(root + "/f" + std::to_string(i), std::string(256 * 1024, char('a' + i % 26)));
        const std::size_t before = namesIn(root).size();
        std::stop_source stop;
        ListMaker::Options options;
        options.output = root + "/SHA256SUMS";
        options.pool.workers = 2;
        // The stop is asked for only once some bytes are done, so the cancel arrives during the
        // hashing. Asking again on later calls has no effect.
        options.progress = [&](std::uint64_t done, std::uint64_t) {
            if (done > 0)
                stop.request_stop();
        };
        ListMaker::Result result = makeIn(root, {"."}, options, stop.get_token());
        QCOMPARE(result.outcome, Outcome::Cancelled);
        QCOMPARE(result.exitStatus(), 1);
        QCOMPARE(namesIn(root).size(), before);

        // This stop is set before the maker starts, so the run has to notice a state that is
        // already there and not only a change.
        std::stop_source already;
        already.request_stop();
        options.progress = {};
        result = makeIn(root, {"."}, options, already.get_token());
        QCOMPARE(result.outcome, Outcome::Cancelled);
        QCOMPARE(namesIn(root).size(), before);
    }
};

// The main function made here sets up a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestListMaker)
#include "tst_listmaker.moc"
