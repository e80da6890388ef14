// The verdict in words and its colour, from the check text, the first file's digest and the digest
// computed in the text's algorithm.
#include "app/rules/Verdict.h"
#include "app/rules/VerdictLines.h"

#include <QtTest>

// Runs three table-driven checks on how a check text is judged and shown. The first takes raw text
// through CheckText::read and Verdict::judge, then compares the state, the words and the colour.
// The second builds a judgement by hand and tests how Verdict::withSignature weighs it against
// other entries and a signature, and the third tests how VerdictLines::split shares words between
// two widths. Qt Test runs each test slot once for each row of the _data slot with its name, so
// column names and types must agree with the QFETCH lines. The declared metatypes let the enums
// travel as columns.
Q_DECLARE_METATYPE(DigestColours::State)
Q_DECLARE_METATYPE(Verdict::State)

namespace {

// Digests of the empty file.
const QString emptyMd5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
// Its 64 hex digits matter as much as its value: the rows without a label or tag expect SHA-256 to
// be told from the length alone.
const QString emptySha256 = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
const QString emptySha512 =
    QStringLiteral("cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0"
                   "ff8318d2877eec2f63b931bd47417a81a538327af927da3e");

} // namespace

class tst_verdict final : public QObject {
    Q_OBJECT

private slots:
    void verdict_data() {
        using First = DigestColours::State;
        using S = Verdict::State;
        QTest::addColumn<QString>("check");    // the check field's text, for the first file f.iso
        QTest::addColumn<First>("first");      // the first file's digest
        QTest::addColumn<QString>("computed"); // the digest in the text's algorithm; empty: not yet
        // -1 stands for no known share. With 43 the words end in "43 %", with -1 they stop at the
        // ellipsis.
        QTest::addColumn<int>("percent");
        QTest::addColumn<S>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<OleColor>("colour");
        const OleColor green = DigestColours::match;
        const OleColor red = DigestColours::mismatch;
        const OleColor neutral = DigestColours::neutral;
        // The digest starts with "c", so a "0" there changes one digit and keeps the length at
        // 128. The copy is needed because replace() edits in place.
        const QString wrongSha512 = QString(emptySha512).replace(0, 1, QLatin1Char('0'));
        QTest::newRow("nothing put there") << "" << First::Holds << emptyMd5 << -1 << S::Empty << "" << neutral;
        // Blanks put there are as empty as nothing, whatever the first file's side says.
        QTest::newRow("an empty clipboard pasted") << "  \n"
                                                   << First::Holds << emptyMd5 << -1 << S::Empty << "" << neutral;
        QTest::newRow("blanks, first file still read")
            << " " << First::Running << "" << 10 << S::Empty << "" << neutral;
        // An unreadable file is red once there is a digest to check, as a row further down shows.
        // With blanks the empty text decides first, so the colour stays neutral.
        QTest::newRow("blanks, first file unreadable")
            << "\t" << First::Failed << "" << -1 << S::Empty << "" << neutral;
        // There is nothing to compare with yet, so the words give only the algorithm, without a
        // result.
        QTest::newRow("no first file") << emptySha256 << First::Empty << "" << -1 << S::Waiting << "SHA-256" << neutral;
        QTest::newRow("first file read, share known") << emptySha256 << First::Running << "" << 43 << S::Reading
                                                      << "SHA-256 \u00B7 checking\u2026 43 %" << neutral;
        // The first file holds a digest, but none in SHA-256 has been computed. That must count as
        // still reading, not as a difference.
        QTest::newRow("read of the algorithm still to come")
            << emptySha256 << First::Holds << "" << -1 << S::Reading << "SHA-256 \u00B7 checking\u2026" << neutral;
        // Upper case against the lower-case computed digest: the comparison must ignore the case
        // of the hex digits.
        QTest::newRow("length-detected, equal") << emptySha256.toUpper() << First::Holds << emptySha256 << -1
                                                << S::Matches << "SHA-256 \u00B7 matches" << green;
        // The question mark marks an algorithm known only by the length of the text. A wrong
        // digest may then belong to another algorithm of the same length, so the words stay less
        // certain than in the tagged row below.
        QTest::newRow("length-detected, different")
            << wrongSha512 << First::Holds << emptySha512 << -1 << S::Differs << "SHA-512? \u00B7 differs" << red;
        QTest::newRow("MD5 by its length, equal")
            << emptyMd5 << First::Holds << emptyMd5 << -1 << S::Matches << "MD5 \u00B7 matches" << green;
        // The tag names both the algorithm and f.iso, the name verdict() gives to CheckText::read,
        // so the question mark goes and the line counts as one for this file.
        QTest::newRow("named by a tag, different") << "SHA512 (f.iso) = " + wrongSha512 << First::Holds << emptySha512
                                                   << -1 << S::Differs << "SHA-512 \u00B7 differs" << red;
        QTest::newRow("named by a tag, equal") << "SHA256 (f.iso) = " + emptySha256 << First::Holds << emptySha256 << -1
                                               << S::Matches << "SHA-256 \u00B7 matches" << green;
        QTest::newRow("first file unreadable")
            << emptySha256 << First::Failed << "" << -1 << S::CannotRead << "cannot read the file" << red;
        QTest::newRow("not a digest") << "hello" << First::Holds << emptyMd5 << -1 << S::NotADigest << "not a digest"
                                      << red;
        // The same words as in the row above, but neutral: red waits until the first file's read
        // has ended.
        QTest::newRow("not a digest, first file still read")
            << "hello" << First::Running << "" << 10 << S::Waiting << "not a digest" << neutral;
        // The digest equals the file's own MD5, yet the result is red, because the name in the
        // line is judged before the digests are compared.
        QTest::newRow("a line for another file") << emptyMd5 + "  other.iso" << First::Holds << emptyMd5 << -1
                                                 << S::OtherFile << "a line for another file" << red;

        // Digests as web pages print them: the label names the algorithm, so a difference says so without "?".
        QTest::newRow("labelled, equal") << "SHA-256 checksum: " + emptySha256 << First::Holds << emptySha256 << -1
                                         << S::Matches << "SHA-256 \u00B7 matches" << green;
        QTest::newRow("labelled, different") << "sha512:" + wrongSha512 << First::Holds << emptySha512 << -1
                                             << S::Differs << "SHA-512 \u00B7 differs" << red;
        QTest::newRow("labelled, not a line for a file named MD5")
            << "md5sum: " + emptyMd5 << First::Holds << emptyMd5 << -1 << S::Matches << "MD5 \u00B7 matches" << green;
        // Sixteen pairs with fifteen colons make 47 characters. The colons have to go before the
        // length is counted, or the 32 digits of an MD5 would not be recognised.
        QTest::newRow("colon pairs, equal") << "d4:1d:8c:d9:8f:00:b2:04:e9:80:09:98:ec:f8:42:7e" << First::Holds
                                            << emptyMd5 << -1 << S::Matches << "MD5 \u00B7 matches" << green;
        // The text reaches CheckText::read as UTF-8, where these invisible characters take two or
        // three bytes each, so stripping single ASCII blanks would not be enough.
        QTest::newRow("no-break and zero-width spaces around, equal")
            << QStringLiteral("\u00A0\u200B") + emptyMd5 + QStringLiteral("\uFEFF") << First::Holds << emptyMd5 << -1
            << S::Matches << "MD5 \u00B7 matches" << green;
        // A label and a length that disagree are never green, whatever the file's digest.
        QTest::newRow("SHA-256 label on an MD5, the file's MD5")
            << "SHA256: " + emptyMd5 << First::Holds << emptyMd5 << -1 << S::NotOfAlgorithm << "not a SHA-256 digest"
            << red;
        // The reverse case, 64 digits under a label that calls for 32. It also pins the article,
        // "an MD5" against "a SHA-256".
        QTest::newRow("MD5 label on a SHA-256") << "MD5 = " + emptySha256 << First::Holds << emptyMd5 << -1
                                                << S::NotOfAlgorithm << "not an MD5 digest" << red;
        // The words already name the disagreement, but the state remains Waiting and the colour
        // neutral while there is no first file.
        QTest::newRow("label and length disagree, no first file")
            << "SHA256: " + emptyMd5 << First::Empty << "" << -1 << S::Waiting << "not a SHA-256 digest" << neutral;
        QTest::newRow("label and length disagree, first file still read")
            << "SHA256: " + emptyMd5 << First::Running << "" << 10 << S::Waiting << "not a SHA-256 digest" << neutral;
    }
    void verdict() {
        QFETCH(QString, check);
        QFETCH(DigestColours::State, first);
        QFETCH(QString, computed);
        QFETCH(int, percent);
        QFETCH(Verdict::State, state);
        QFETCH(QString, text);
        QFETCH(OleColor, colour);
        const CheckText::Reading reading = CheckText::read(check.toStdString(), "f.iso");
        // Only a text of no characters counts as Empty here. The rows with blanks pass Holds, so
        // their Empty state has to come from the reading and judging.
        const DigestColours::State held = check.isEmpty() ? DigestColours::State::Empty : DigestColours::State::Holds;
        // An empty column becomes nullopt, meaning not computed yet. An empty string passed on as
        // a digest would be a value to compare with.
        const Verdict::Judged judged =
            Verdict::judge(reading, held, first,
                           computed.isEmpty() ? std::nullopt : std::optional<std::string>(computed.toStdString()));
        // The state comes first because QCOMPARE leaves the test at the first failure, so a wrong
        // decision is reported before the words and colour that follow from it.
        QCOMPARE(judged.state, state);
        QCOMPARE(Verdict::text(judged, percent), text);
        QCOMPARE(Verdict::colour(judged.state), colour);
    }

    // A match is green only when every other entry agrees and every signature allows it; any entry that
    // differs is red and named; an alarm is red whatever the rest says.
    void withOthersAndSignatures_data() {
        using O = Verdict::Others::State;
        using G = Verdict::Signed::State;
        QTest::addColumn<Verdict::State>("state"); // the field's own text
        // Travels as an int, since no metatype is declared here for this nested enum; the test
        // casts it back.
        QTest::addColumn<int>("others");           // Verdict::Others::State
        QTest::addColumn<QString>("holdsBack");
        QTest::addColumn<int>("signature"); // Verdict::Signed::State
        QTest::addColumn<QString>("text");
        QTest::addColumn<OleColor>("colour");
        const OleColor green = DigestColours::match;
        const OleColor red = DigestColours::mismatch;
        const OleColor neutral = DigestColours::neutral;
        const QString matches = QStringLiteral("SHA-256 \u00B7 matches");
        QTest::newRow("every entry agrees")
            << Verdict::State::Matches << int(O::Agree) << QString() << int(G::None) << matches << green;
        // The differing entry's algorithm and place replace the field's own "matches". Both come
        // from the Others object that the test fills in.
        QTest::newRow("another entry differs") << Verdict::State::Matches << int(O::Differs) << QString()
                                               << int(G::None) << "SHA-512 \u00B7 differs (SHA512SUMS, line 3)" << red;
        // One difference settles the verdict, so it shows at once instead of waiting for the
        // field's own digest.
        QTest::newRow("another entry differs, the field's text not read yet")
            << Verdict::State::Reading << int(O::Differs) << QString() << int(G::None)
            << "SHA-512 \u00B7 differs (SHA512SUMS, line 3)" << red;
        // The match keeps its words but loses its green until the SHA-512 has been read too, since
        // that entry might still differ.
        QTest::newRow("another entry's algorithm still read")
            << Verdict::State::Matches << int(O::Pending) << QString() << int(G::None)
            << matches + QStringLiteral(" \u00B7 checking SHA-512\u2026") << neutral;
        QTest::newRow("another entry's algorithm cannot be read")
            << Verdict::State::Matches << int(O::CannotRead) << QString() << int(G::None) << "cannot read the file"
            << red;
        // The entries found do agree, but a reason in holdsBack is added to the words and turns
        // green to neutral.
        QTest::newRow("the search stopped")
            << Verdict::State::Matches << int(O::Agree) << "not every list was read" << int(G::None)
            << matches + QStringLiteral(" \u00B7 not every list was read") << neutral;
        // "words" is the text the test gives to Signed. It is joined on after the match, which
        // stays neutral until the signature has been checked.
        QTest::newRow("a signature checked")
            << Verdict::State::Matches << int(O::Agree) << QString() << int(G::Checking)
            << matches + QStringLiteral(" \u00B7 words") << neutral;
        QTest::newRow("a signature that could not be checked")
            << Verdict::State::Matches << int(O::Agree) << QString() << int(G::Unchecked)
            << matches + QStringLiteral(" \u00B7 words") << neutral;
        // An alarm replaces the match instead of following it, so no "matches" is left beside the
        // warning.
        QTest::newRow("an alarm over a match")
            << Verdict::State::Matches << int(O::Agree) << QString() << int(G::Alarm) << "words" << red;
        QTest::newRow("signed, differs") << Verdict::State::Differs << int(O::Agree) << QString() << int(G::Said)
                                         << QStringLiteral("SHA-256 \u00B7 differs \u00B7 words") << red;
        // The exception to a difference always showing: with an empty field there is no verdict to
        // show, so the words stay empty and the colour neutral.
        QTest::newRow("nothing in the field, an entry differs")
            << Verdict::State::Empty << int(O::Differs) << QString() << int(G::None) << QString() << neutral;
    }
    void withOthersAndSignatures() {
        QFETCH(Verdict::State, state);
        QFETCH(int, others);
        QFETCH(QString, holdsBack);
        QFETCH(int, signature);
        QFETCH(QString, text);
        QFETCH(OleColor, colour);
        Verdict::Judged judged;
        judged.state = state;
        judged.algorithm = Algorithm::Sha256;
        // Marks the algorithm as named, which is why the expected "SHA-256 · differs" has no
        // question mark.
        judged.named = true;
        Verdict::Others other;
        other.state = Verdict::Others::State(others);
        // Only the states that point at a particular entry get an algorithm and a place; None and
        // Agree keep their defaults.
        if (other.state != Verdict::Others::State::None && other.state != Verdict::Others::State::Agree) {
            other.algorithm = Algorithm::Sha512;
            other.where = QStringLiteral("SHA512SUMS, line 3");
        }
        other.holdsBack = holdsBack;
        const Verdict::Signed signedBy{Verdict::Signed::State(signature), QStringLiteral("words"), {}, {}};
        const Verdict::Shown shown = Verdict::withSignature(judged, Verdict::text(judged), signedBy, other);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.colour, colour);
    }

    // The verdict over its own place and the row below, measured here at ten pixels a character.
    void verdictLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shorter");
        QTest::addColumn<int>("firstWidth");
        QTest::addColumn<int>("secondWidth");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QString dot = QStringLiteral(" \u00b7 ");
        // 17 characters, so 170 pixels: exactly the first width in the signer rows, which shows
        // that a text as wide as its place still fits.
        const QString matches = "SHA-256" + dot + "matches";
        const QString signer = QStringLiteral("list signed by Example Key <key@example.org> (key 88FD6BB8C4A0F3F9)");
        const QString brief = QStringLiteral("list signed by Example Key");
        QTest::newRow("fits beside the legend")
            << "MD5" + dot + "matches" << QString() << 200 << 600 << "MD5" + dot + "matches" << QString();
        // The signer has 67 characters, 670 pixels, and fits in 700, so the full form is kept and
        // the shorter text goes unused.
        QTest::newRow("the signer below")
            << matches + dot + signer << matches + dot + brief << 170 << 700 << matches << signer;
        // 670 pixels do not fit in 400, so the second line comes from the shorter text, whose
        // signer part takes 260.
        QTest::newRow("the signer alone where room is short")
            << matches + dot + signer << matches + dot + brief << 170 << 400 << matches << brief;
        // Even the brief form's 260 pixels exceed 150, so it is elided to 14 characters and the
        // ellipsis, 15 in all.
        QTest::newRow("cut short when even that is too long")
            << matches + dot + signer << matches + dot + brief << 170 << 150 << matches
            << QStringLiteral("list signed by\u2026");
        // With no separator to break at, the split falls between words: "the list" takes 80 of 100
        // pixels, and "was" would make it 120.
        QTest::newRow("one long part goes on by its words")
            << QStringLiteral("the list was altered after it was signed") << QString() << 100 << 600
            << QStringLiteral("the list") << QStringLiteral("was altered after it was signed");
        // The break falls at the second separator, since the first two parts take 130 of 140
        // pixels. The separator itself appears on neither line.
        QTest::newRow("several parts beside the legend")
            << "MD5" + dot + "matches" + dot + "SHA-512 checking\u2026" << QString() << 140 << 600
            << "MD5" + dot + "matches" << QStringLiteral("SHA-512 checking\u2026");
    }
    void verdictLines() {
        QFETCH(QString, text);
        QFETCH(QString, shorter);
        QFETCH(int, firstWidth);
        QFETCH(int, secondWidth);
        const auto width = [](const QString& t) { return int(t.size()) * 10; };
        // One character of the width is kept for the ellipsis, so a cut text fills the width
        // without passing it.
        const auto elide = [&](const QString& t, int w) {
            return width(t) <= w ? t : t.left(w / 10 - 1) + QStringLiteral("\u2026");
        };
        // Measuring and eliding are passed in, so the split can be tested without a font and gives
        // the same result on every machine.
        const VerdictLines::Lines lines = VerdictLines::split(text, shorter, firstWidth, secondWidth, width, elide);
        // QTEST compares with the current row's column of that name, so the expected lines need no
        // QFETCH.
        QTEST(lines.first, "first");
        QTEST(lines.second, "second");
        // Checked apart from the expected text, so a row whose own expectation is too wide fails
        // as well.
        QVERIFY(width(lines.first) <= firstWidth);
        QVERIFY(width(lines.second) <= secondWidth);
    }
};

// No application object is created, and none is needed, as these tests open no window and measure
// no font.
QTEST_APPLESS_MAIN(tst_verdict)
#include "tst_verdict.moc"
