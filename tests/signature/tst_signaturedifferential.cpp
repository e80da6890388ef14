// The check against gpg itself, on a thousand random changes to a clear-signed list and to a list with a
// detached signature: where the check vouches for a list, gpg finds every signature good, and the entries
// are exactly the text gpg verified; where gpg finds a signature bad, the check raises the alarm. Answers
// that vouch for nothing (unverifiable, unsigned) are always allowed.
#include "signature/ListSignature.h"
#include "tests/support/GnupgHome.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <random>

using ListSignature::Verdict;

namespace {

// The seed of the changes, printed; FERROW_DIFFERENTIAL_SEED sets another. (The key, and so the signatures'
// bytes, are made anew on every run.) FERROW_DIFFERENTIAL_DEBUG prints the cases gpg finds good and the check
// does not vouch for.
constexpr std::uint32_t kSeed = 20261218;
// Split evenly by the loop's parity: 500 clear-signed cases and 500 detached ones, each running
// gpg once.
constexpr int kCases = 1000;

// The third line opens with a dash, so clear-signing has to escape it ("- - a dash-escaped note").
// The check must undo that, and keep the blank line, for its entries to equal gpg's text.
const QByteArray kList = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08  ferrow.iso\n"
                         "60303ae22b998861bce3b28f33eec1be758a213c86c93c076dbe9f558c11c752  ferrow.iso.torrent\n"
                         "- a dash-escaped note\n"
                         "\n"
                         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  empty.txt\n";

// Random changes to a file's bytes, each described for the failure message.
class Mutator {
public:
    // A seed repeats the same draws only with the same standard library, as the distribution's
    // algorithm is left to the implementation.
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}

    // Both ends are included, so below(3) gives 0, 1 or 2. n must be at least 1: with 0 the range
    // would run from 0 to -1, which is undefined.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // One to three changes.
    QByteArray mutate(QByteArray bytes, QStringList& done) {
        // Each change works on the result of the one before, so the positions noted in done refer
        // to the bytes as they stood at that step, not to the original file.
        for (int count = 1 + below(3); count > 0; --count)
            bytes = once(bytes, done);
        return bytes;
    }

private:
    // Changes to single bytes or to the whole text return straight from their case; changes to
    // lines edit the split copy and break, to be joined at the end. Splitting and joining on the
    // newline alone loses nothing: "a\n" becomes "a" and an empty last element, and joins back to
    // "a\n".
    QByteArray once(QByteArray bytes, QStringList& done) {
        QList<QByteArray> lines = bytes.split('\n');
        // At least 1 is always passed to below() here, since splitting even an empty array gives
        // one empty line.
        const auto line = [&] { return below(static_cast<int>(lines.size())); };
        switch (below(10)) {
        case 0: { // a byte changed
            // An earlier change may have cut the file to nothing, and below() cannot take 0.
            if (bytes.isEmpty())
                return bytes;
            const int at = below(static_cast<int>(bytes.size()));
            // The mask runs from 1 to 255, never 0, so the byte always becomes a different one:
            // 0x41 with mask 1 becomes 0x40.
            bytes[at] = static_cast<char>(bytes[at] ^ (1 + below(255)));
            done << QStringLiteral("byte %1 changed").arg(at);
            return bytes;
        }
        case 1: { // a line inserted
            static const QByteArray inserted[] = {
                "0000000000000000000000000000000000000000000000000000000000000000  ferrow.iso",
                "",
                "-----BEGIN PGP SIGNED MESSAGE-----",
                "-----BEGIN PGP SIGNATURE-----",
                "-----END PGP SIGNATURE-----",
                "Hash: SHA256",
                "Hash: SHA512",
                "NotDashEscaped: yes",
                "Comment: hello",
                "- 0000000000000000000000000000000000000000000000000000000000000000  ferrow.iso",
                "\r",
                "=AAAA",
            };
            const int at = line();
            const int which = below(static_cast<int>(std::size(inserted)));
            // With a final newline the last element is empty, so the furthest insertion, just
            // before it, adds a line at the file's end.
            lines.insert(at, inserted[which]);
            done << QStringLiteral("line %1 inserted before line %2").arg(which).arg(at);
            break;
        }
        case 2: { // a line deleted
            const int at = line();
            // Removing the empty last element only drops the final newline; removing the sole line
            // leaves an empty list, which joins to an empty file.
            lines.removeAt(at);
            done << QStringLiteral("line %1 deleted").arg(at);
            break;
        }
        case 3: { // a line repeated
            const int at = line();
            lines.insert(at, lines.at(at));
            done << QStringLiteral("line %1 repeated").arg(at);
            break;
        }
        case 4: { // the armour's headers changed
            // The empty entry turns the header into a blank line, which ends the headers early and
            // moves the original blank line into the signed text.
            static const QByteArray headers[] = {
                "Hash: SHA512", "Hash: MD5",  "Hash: SHA1",         "Hash: SHA256, SHA512", "",
                "Hash:",        "Comment: x", "NotDashEscaped: yes"};
            // Only an exact match counts. Without one the bytes go back unchanged and done gets no
            // entry, so a case may list fewer changes than were drawn.
            const qsizetype at = lines.indexOf("Hash: SHA256");
            if (at < 0)
                return bytes;
            const int which = below(static_cast<int>(std::size(headers)));
            lines[at] = headers[which];
            done << QStringLiteral("Hash header made %1").arg(which);
            break;
        }
        case 5: { // line endings changed
            // 0 makes every newline CR LF, 1 makes each a lone CR, which leaves no newline for a
            // later change to split on, and 2 adds a CR to a single line.
            const int how = below(3);
            done << QStringLiteral("line endings changed (%1)").arg(how);
            if (how == 0)
                return bytes.replace("\n", "\r\n");
            if (how == 1)
                return bytes.replace("\n", "\r");
            const int at = line();
            lines[at] += '\r';
            break;
        }
        case 6: { // blanks after the first armour line, or any line
            static const QByteArray blanks[] = {" ", "\t", "\r", "\r\r", " \t\r", " x"};
            qsizetype at = -1;
            for (qsizetype i = 0; i < lines.size() && at < 0; ++i) {
                if (lines.at(i).startsWith("-----BEGIN PGP "))
                    at = i;
            }
            // The armour line, when there is one, is kept half the time; otherwise the line is
            // drawn from all of them, and may be the same one again.
            if (at < 0 || below(2))
                at = line();
            const int which = below(static_cast<int>(std::size(blanks)));
            lines[at] += blanks[which];
            done << QStringLiteral("blanks %1 after line %2").arg(which).arg(at);
            break;
        }
        case 7: { // two lines swapped
            // Both draws may give the same line; the file then stays as it was although done
            // reports a swap.
            const int a = line();
            const int b = line();
            lines.swapItemsAt(a, b);
            done << QStringLiteral("lines %1 and %2 swapped").arg(a).arg(b);
            break;
        }
        case 8: { // cut short
            // The extra 1 lets the cut fall at the very end, which changes nothing; a cut at 0
            // empties the file.
            const int at = below(static_cast<int>(bytes.size()) + 1);
            done << QStringLiteral("cut at %1").arg(at);
            return bytes.left(at);
        }
        default: { // a blank at a line's start
            const int at = line();
            // "- " is the dash escape that clear-signed text allows on any line, so adding it to
            // an unescaped line can leave the signed text, and the signature, good.
            lines[at].prepend(below(2) ? " " : "- ");
            done << QStringLiteral("line %1 indented").arg(at);
            break;
        }
        }
        return lines.join('\n');
    }

    std::mt19937 m_random;
};

// What gpg says: every signature good (GOODSIG and VALIDSIG for each, no BADSIG nor ERRSIG), any bad one,
// and the text it wrote out.
struct GpgSays {
    // Never true together with bad, as a BADSIG rules it out. Both stay false for no signature,
    // one that could not be checked, or a gpg that gave no answer in time.
    bool good = false;
    bool bad = false;
    // Filled only when gpg() was given an output file, which is for clear-signed lists.
    QByteArray text;
    QByteArray status;
};

} // namespace

class tst_signaturedifferential : public QObject {
    Q_OBJECT

    std::unique_ptr<GnupgHome> m_home;
    // The signatures are made once in initTestCase(); every case then changes a fresh copy, so
    // changes never pile up from case to case.
    QByteArray m_clearSigned;
    QByteArray m_binary;
    QByteArray m_armoured;

    // files follows gpg's order for --verify: a clear-signed file alone, or the signature and then
    // the data it covers.
    GpgSays gpg(const QStringList& files, const QString& output) const {
        QProcess process;
        // Batch mode without a terminal keeps gpg from asking questions. Status lines go to
        // standard output, apart from the messages for people on standard error, which are not
        // parsed.
        QStringList arguments{QStringLiteral("--homedir"),   m_home->path(),
                              QStringLiteral("--batch"),     QStringLiteral("--no-tty"),
                              QStringLiteral("--status-fd"), QStringLiteral("1")};
        if (!output.isEmpty())
            arguments += {QStringLiteral("--yes"), QStringLiteral("--output"), output};
        process.start(QStringLiteral("gpg"), arguments + QStringList{QStringLiteral("--verify")} + files);
        process.closeWriteChannel();
        GpgSays says;
        // Also false when gpg could not be started. The empty answer then counts as neither good
        // nor bad, so a list the check vouches for fails the test instead of passing unconfirmed.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return says;
        }
        says.status = process.readAllStandardOutput();
        int signatures = 0;
        int good = 0;
        int valid = 0;
        bool failed = false;
        for (const QByteArray& line : says.status.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            // A status line reads "[GNUPG:] KEYWORD ...". The size test comes first because the
            // keyword is taken from index 1.
            if (words.size() < 2 || words.at(0) != "[GNUPG:]")
                continue;
            const QByteArray& keyword = words.at(1);
            signatures += keyword == "NEWSIG";
            good += keyword == "GOODSIG";
            valid += keyword == "VALIDSIG";
            says.bad = says.bad || keyword == "BADSIG";
            failed = failed || keyword == "BADSIG" || keyword == "ERRSIG";
        }
        // Without the first condition a file with no signature would pass, as 0 equals 0. Two
        // NEWSIG lines with one GOODSIG give 1 against 2, so one good signature does not cover for
        // another.
        says.good = signatures > 0 && good == signatures && valid == signatures && !failed;
        if (!output.isEmpty()) {
            QFile text(output);
            if (text.open(QIODevice::ReadOnly))
                says.text = text.readAll();
        }
        return says;
    }

private slots:
    void initTestCase() {
        // The home comes first, since the three signatures are made with its key.
        m_home = std::make_unique<GnupgHome>(releaseKeyUserId);
        QVERIFY(m_home->isValid());
        m_clearSigned = m_home->sign(kList, {QStringLiteral("--clearsign")});
        m_binary = m_home->sign(kList, {QStringLiteral("--detach-sign")});
        m_armoured = m_home->sign(kList, {QStringLiteral("--armor"), QStringLiteral("--detach-sign")});
        QVERIFY(!m_clearSigned.isEmpty() && !m_binary.isEmpty() && !m_armoured.isEmpty());
    }

    void cleanupTestCase() { m_home.reset(); }

    void againstGpg() {
        bool seeded = false;
        const std::uint32_t seed =
            static_cast<std::uint32_t>(qEnvironmentVariableIntValue("FERROW_DIFFERENTIAL_SEED", &seeded));
        // The flag decides, not the value, so 0 can be set as a seed. A variable that is unset or
        // does not parse as an int falls back to kSeed.
        Mutator mutator(seeded ? seed : kSeed);
        qInfo("seed %u (FERROW_DIFFERENTIAL_SEED sets another)", seeded ? seed : kSeed);

        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        const QString list = folder.filePath(QStringLiteral("SHA256SUMS"));
        const QString plain = folder.filePath(QStringLiteral("plain"));
        const ListSignature::Options options = m_home->options();

        int bothGood = 0;
        int alarms = 0;
        int disagreements = 0; // gpg good, the check not vouching: allowed, counted
        for (int i = 0; i < kCases; ++i) {
            // Even cases: a clear-signed list. Odd: a list with a detached signature, binary or armoured, the
            // list or the signature or both changed.
            QStringList done;
            QByteArray contents = m_clearSigned;
            QString suffix;
            QByteArray signature;
            if (i % 2 == 0) {
                contents = mutator.mutate(contents, done);
            } else {
                const bool armoured = mutator.below(2);
                suffix = armoured ? QStringLiteral(".asc") : QStringLiteral(".sig");
                signature = armoured ? m_armoured : m_binary;
                contents = kList;
                const int which = mutator.below(3);
                // 0 changes the list alone, 1 the signature alone and 2 both, so each detached
                // case has at least one side put through the mutator.
                if (which != 1)
                    contents = mutator.mutate(contents, done);
                if (which != 0) {
                    done << QStringLiteral("in the signature:");
                    signature = mutator.mutate(signature, done);
                }
            }
            // A signature left from the case before would sit beside the new list and be found by
            // the check. The empty suffix removes the list itself.
            for (const QString& name : {QStringLiteral(".sign"), QStringLiteral(".gpg"), QStringLiteral(".sig"),
                                        QStringLiteral(".asc"), QStringLiteral("")})
                QFile::remove(list + name);
            // gpg may write no text for a broken list; an old file here would then be read as its
            // output.
            QFile::remove(plain);
            folder.write(QStringLiteral("SHA256SUMS"), contents);
            if (!suffix.isEmpty())
                folder.write(QStringLiteral("SHA256SUMS") + suffix, signature);

            // The check gets only the list's path and has to find the signature beside it, while
            // gpg is told which file to use.
            const ListSignature::Result ours = ListSignature::checkFile(QFile::encodeName(list).toStdString(), options);
            const GpgSays says = suffix.isEmpty() ? gpg({list}, plain) : gpg({list + suffix, list}, {});

            // The last two texts go in by one call, so a percent sequence in the problem or in
            // gpg's status is not taken for a placeholder.
            const QString about = QStringLiteral("case %1 (%2): %3; the check: verdict %4, %5; gpg:\n%6")
                                      .arg(i)
                                      .arg(suffix.isEmpty() ? QStringLiteral("clear-signed") : suffix)
                                      .arg(done.join(QStringLiteral(", ")))
                                      .arg(static_cast<int>(ours.verdict))
                                      .arg(QString::fromStdString(ours.problem), QString::fromUtf8(says.status));
            if (ListSignature::vouches(ours.verdict)) {
                QVERIFY2(says.good, qPrintable(about));
                // gpg writes no text for a detached signature, so there the entries must equal the
                // list as written to disk, changes included.
                const QByteArray expected = suffix.isEmpty() ? says.text : contents;
                QVERIFY2(QByteArray::fromStdString(ours.signedText) == expected, qPrintable(about));
                ++bothGood;
            } else if (says.good) {
                ++disagreements;
                if (qEnvironmentVariableIsSet("FERROW_DIFFERENTIAL_DEBUG"))
                    qInfo("%s", qPrintable(about));
            }
            // Tested for every case, whichever branch was taken above. The reverse is not
            // required: an alarm where gpg reports no BADSIG is only counted.
            if (says.bad)
                QVERIFY2(ListSignature::isAlarm(ours.verdict), qPrintable(about));
            alarms += ListSignature::isAlarm(ours.verdict);
        }
        // The three counts need not add up to the number of cases: those that neither side finds
        // good and that raise no alarm appear in none of them.
        qInfo("%d cases: %d good for both, %d alarms, %d good for gpg alone", kCases, bothGood, alarms, disagreements);
        // The changes reach both sides: some leave the signature good, some break it.
        QVERIFY(bothGood > 0 && alarms > 0);
    }
};

// No application object is made; gpg() waits for its process with blocking calls and needs no
// event loop.
QTEST_APPLESS_MAIN(tst_signaturedifferential)
#include "tst_signaturedifferential.moc"
