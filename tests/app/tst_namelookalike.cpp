// Names that look like a file's name without being it: case, compatibility forms and accents, letters of
// other scripts, and names that only resemble each other.
#include "app/rules/NameLookalike.h"

#include <QtTest>
#include <thread>
#include <vector>

// Checks which pairs of file names count as lookalikes. A table of pairs goes through both the
// plain functions and a prepared Matcher, in both orders, so the two routes must agree. A second
// test then reads one Matcher from several threads and compares their answers with a
// single-threaded run.
class tst_namelookalike final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs looksAlike() once per row; the column names and types here must match its
    // QFETCH lines.
    void looksAlike_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("alike");
        // Half of a surrogate pair: ill-formed UTF-16 that a QString can still hold.
        const QString lone = QString(QChar(0xD800));
        // Identical names are not lookalikes; only sameOrLooksAlike() accepts them.
        QTest::newRow("same name") << "a.iso"
                                   << "a.iso" << false;
        QTest::newRow("same accented name")
            << QStringLiteral("caf\u00E9.iso") << QStringLiteral("caf\u00E9.iso") << false;

        QTest::newRow("upper case") << "A.ISO"
                                    << "a.iso" << true;
        QTest::newRow("mixed case") << "Debian-12.Netinst.ISO"
                                    << "debian-12.netinst.iso" << true;
        // Full folding turns one character into two, so 11 characters match 10 here.
        QTest::newRow("sharp s folded in full") << "STRASSE.txt" << QStringLiteral("stra\u00DFe.txt") << true;

        QTest::newRow("ligature") << QStringLiteral("\uFB01le.iso") << "file.iso" << true;
        QTest::newRow("fullwidth letter") << QStringLiteral("\uFF41.iso") << "a.iso" << true;
        QTest::newRow("composed and decomposed accent")
            << QStringLiteral("caf\u00E9.iso") << QStringLiteral("cafe\u0301.iso") << true;
        // One character that stands for 18: a length test must not turn it away.
        QTest::newRow("ligature of a phrase")
            << QStringLiteral("\uFDFA.txt")
            << QStringLiteral("\u0635\u0644\u0649 \u0627\u0644\u0644\u0647 \u0639\u0644\u064A\u0647 "
                              "\u0648\u0633\u0644\u0645.txt")
            << true;
        QTest::newRow("zero-width space") << QStringLiteral("a\u200B.iso") << "a.iso" << true;

        QTest::newRow("Cyrillic a") << QStringLiteral("\u0430.iso") << "a.iso" << true;
        QTest::newRow("Greek omicron") << QStringLiteral("rep\u03BF.iso") << "repo.iso" << true;
        // Neither step suffices alone: the letter must be read as Latin and the case folded.
        QTest::newRow("Cyrillic capital A, name in capitals") << QStringLiteral("\u0410.ISO") << "a.iso" << true;
        QTest::newRow("Lisu letter read as a capital A") << QStringLiteral("\uA4EE.iso") << "a.iso" << true;
        // The ASCII name's skeleton ("rn") is longer than the name.
        QTest::newRow("Cyrillic ge and n read as m") << QStringLiteral("\u0433n.iso") << "m.iso" << true;

        QTest::newRow("another letter") << "a.iso"
                                        << "b.iso" << false;
        QTest::newRow("longer extension") << "a.iso"
                                          << "a.iso.sig" << false;
        QTest::newRow("last letter off") << "a.iso"
                                         << "a.isp" << false;
        // Both names are plain ASCII, where these rows let only case make two names alike.
        QTest::newRow("ASCII one for l") << "part1.rar"
                                         << "partl.rar" << false;
        QTest::newRow("ASCII zero for O") << "disk0.img"
                                          << "diskO.img" << false;
        // Composed and decomposed accents are equal, but an accent is not simply dropped.
        QTest::newRow("accent or none") << QStringLiteral("caf\u00E9.iso") << "cafe.iso" << false;
        QTest::newRow("Cyrillic name of another file") << QStringLiteral("\u0430.iso") << "b.iso" << false;
        QTest::newRow("Cyrillic name, much longer entry")
            << QStringLiteral("\u0430.iso") << "a.iso.sha256sum.asc" << false;

        QTest::newRow("Latin-1 name, other case")
            << QString::fromLatin1("CAF\xC9.ISO") << QString::fromUtf8("caf\xC3\xA9.iso") << true;
        // The two bytes of one accented letter become two Latin-1 characters, which do not read as
        // that letter.
        QTest::newRow("UTF-8 read as Latin-1")
            << QString::fromLatin1("caf\xC3\xA9.iso") << QString::fromUtf8("caf\xC3\xA9.iso") << false;
        // Decoding puts U+FFFD in place of the bad byte, and unlike the zero-width space it still
        // counts.
        QTest::newRow("bad UTF-8 byte") << QString::fromUtf8("a\xFF.iso") << "a.iso" << false;
        QTest::newRow("unpaired surrogate, other case") << lone + "A.ISO" << lone + "a.iso" << true;
        QTest::newRow("unpaired surrogate or none") << lone + "a.iso"
                                                    << "a.iso" << false;
    }
    void looksAlike() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, alike);
        QCOMPARE(NameLookalike::looksAlike(a, b), alike);
        QCOMPARE(NameLookalike::looksAlike(b, a), alike);
        // The prepared name takes shortcuts by which side is ASCII and by length: both ways round.
        QCOMPARE(NameLookalike::Matcher(a).looksAlike(b), alike);
        QCOMPARE(NameLookalike::Matcher(b).looksAlike(a), alike);
        // The "same name" row has alike false but a == b, so true is expected here.
        QCOMPARE(NameLookalike::sameOrLooksAlike(a, b), alike || a == b);
    }

    // One prepared name read by several threads at once gives each the answers it gives one thread.
    void matcherSharedByThreads() {
        const NameLookalike::Matcher matcher(QStringLiteral("r\u0435po.iso"));
        QStringList names;
        // Six names a round make 3000, mixing matches, near misses and the prepared name itself.
        for (int i = 0; i < 500; ++i) {
            names << QStringLiteral("repo-%1.iso").arg(i) << QStringLiteral("r\u0435p\u043E-%1.iso").arg(i)
                  << "repo.iso"
                  << "REPO.ISO"
                  << "rep0.iso" << QStringLiteral("r\u0435po.iso");
        }
        std::vector<bool> expected;
        for (const QString& name : names)
            expected.push_back(matcher.looksAlike(name));
        // "repo.iso" and "REPO.ISO" match in each of the 500 rounds, giving at least 1000. This
        // keeps the comparison below from passing on answers that are all false.
        QVERIFY(std::count(expected.begin(), expected.end(), true) >= 2 * 500); // the case variants at least

        // Sized before any thread starts, so the references the threads hold stay valid. Each
        // thread appends only to its own vector, which needs no lock.
        std::vector<std::vector<bool>> seen(4);
        std::vector<std::thread> threads;
        for (std::vector<bool>& answers : seen) {
            threads.emplace_back([&matcher, &names, &answers] {
                for (const QString& name : names)
                    answers.push_back(matcher.looksAlike(name));
            });
        }
        // Join before any QVERIFY: a failing one returns from the function, and destroying a
        // joinable std::thread ends the program.
        for (std::thread& thread : threads)
            thread.join();
        // Equality covers the number and order of the answers as well as their values.
        for (const std::vector<bool>& answers : seen)
            QVERIFY(answers == expected);
    }
};

// No application object is created, as these tests need no event loop.
QTEST_APPLESS_MAIN(tst_namelookalike)
#include "tst_namelookalike.moc"
