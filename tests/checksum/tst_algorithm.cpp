/*
 * Checks the mapping between the Algorithm enum and the texts and lengths that stand for it. The
 * table-driven slots take their rows from the matching _data slot, which Qt Test runs first, and
 * carry the enum as an int that the test converts back or compares. Names and lengths are checked
 * in both directions, while tags and labels are only parsed, with refused input among the rows.
 * The last two slots cover lengths that match no algorithm and the order of strengths. No state is
 * shared between slots.
 */
#include "checksum/engine/Algorithm.h"

#include <QtTest>

// The names, tags and lengths by which a digest's algorithm is known.
class tst_algorithm final : public QObject {
    Q_OBJECT
private slots:
    void names_data() {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("digits");
        // The digits column counts hex characters, two for each digest byte: MD5's 16 bytes give
        // 32.
        QTest::newRow("md5") << int(Algorithm::Md5) << "MD5"
                             << "md5" << 32;
        QTest::newRow("sha1") << int(Algorithm::Sha1) << "SHA-1"
                              << "sha1" << 40;
        QTest::newRow("sha224") << int(Algorithm::Sha224) << "SHA-224"
                                << "sha224" << 56;
        QTest::newRow("sha256") << int(Algorithm::Sha256) << "SHA-256"
                                << "sha256" << 64;
        QTest::newRow("sha384") << int(Algorithm::Sha384) << "SHA-384"
                                << "sha384" << 96;
        QTest::newRow("sha512") << int(Algorithm::Sha512) << "SHA-512"
                                << "sha512" << 128;
    }
    void names() {
        QFETCH(int, algorithm);
        QFETCH(QString, display);
        QFETCH(QString, key);
        QFETCH(int, digits);
        const auto a = static_cast<Algorithm>(algorithm);
        QCOMPARE(QString::fromStdString(std::string(Algorithms::displayName(a))), display);
        QCOMPARE(QString::fromStdString(std::string(Algorithms::key(a))), key);
        QCOMPARE(Algorithms::hexLength(a), digits);
        // The way back from a length works only while no two algorithms share one, so a new row
        // with a digit count already listed would fail here for one of the two.
        QCOMPARE(Algorithms::fromHexLength(digits), a);
        // Upper-casing the key, for example sha256 to SHA256, shows that the lookup ignores case.
        QCOMPARE(Algorithms::fromKey(key.toUpper().toStdString()), a);
    }

    void tags_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("algorithm"); // -1: not a tag
        QTest::newRow("MD5") << "MD5" << int(Algorithm::Md5);
        QTest::newRow("md5") << "md5" << int(Algorithm::Md5);
        QTest::newRow("SHA1") << "SHA1" << int(Algorithm::Sha1);
        QTest::newRow("SHA256") << "SHA256" << int(Algorithm::Sha256);
        QTest::newRow("sha512") << "sha512" << int(Algorithm::Sha512);
        QTest::newRow("SHA2-224") << "SHA2-224" << int(Algorithm::Sha224);
        QTest::newRow("sha2-384") << "sha2-384" << int(Algorithm::Sha384);
        // Tags are stricter than labels: the hyphenated form is refused here, yet labels_data
        // expects "SHA-256 checksum" to be accepted.
        QTest::newRow("SHA-256 is no tag") << "SHA-256" << -1;
        QTest::newRow("SHA2-1 is no tag") << "SHA2-1" << -1;
        QTest::newRow("SHA3-256 is not ours") << "SHA3-256" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void tags() {
        QFETCH(QString, tag);
        QFETCH(int, algorithm);
        const std::optional<Algorithm> found = Algorithms::fromTag(tag.toStdString());
        // An empty result becomes -1 so that one int column can hold both outcomes; this relies on
        // no enumerator having the value -1.
        QCOMPARE(found ? int(*found) : -1, algorithm);
    }

    // The labels of web pages and release notes: the name in any case, its hyphen optional, and a word after.
    void labels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("algorithm"); // -1: no label
        QTest::newRow("SHA256") << "SHA256" << int(Algorithm::Sha256);
        QTest::newRow("sha256") << "sha256" << int(Algorithm::Sha256);
        QTest::newRow("SHA-256 checksum") << "SHA-256 checksum" << int(Algorithm::Sha256);
        QTest::newRow("MD5, blanks around") << " MD5 " << int(Algorithm::Md5);
        QTest::newRow("md5sum") << "md5sum" << int(Algorithm::Md5);
        QTest::newRow("Sha-1 Hash") << "Sha-1 Hash" << int(Algorithm::Sha1);
        QTest::newRow("SHA512 digest") << "SHA512 digest" << int(Algorithm::Sha512);
        // The trailing word may follow the name directly, with or without the hyphen in the name.
        QTest::newRow("sha-384sum") << "sha-384sum" << int(Algorithm::Sha384);
        QTest::newRow("SHA2-224") << "SHA2-224" << int(Algorithm::Sha224);
        QTest::newRow("two words after") << "SHA256 checksum hash" << -1;
        QTest::newRow("a word alone") << "checksum" << -1;
        QTest::newRow("a word before") << "the SHA256" << -1;
        QTest::newRow("a blank inside the name") << "SHA 256" << -1;
        QTest::newRow("SHA3-256 is not ours") << "SHA3-256" << -1;
        QTest::newRow("a file name") << "a.iso" << -1;
        // Only the singular "sum" is accepted as a suffix, so the name of a checksum list is not
        // mistaken for a label.
        QTest::newRow("lists' names are no labels") << "SHA256SUMS" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void labels() {
        QFETCH(QString, label);
        QFETCH(int, algorithm);
        const std::optional<Algorithm> found = Algorithms::fromLabel(label.toStdString());
        QCOMPARE(found ? int(*found) : -1, algorithm);
    }

    void lengthsThatNameNoAlgorithm() {
        // Most values sit one off a real length, such as 63 and 65 around 64, to catch a range
        // test used in place of equality; 48 lies between the lengths of SHA-1 and SHA-224.
        for (const std::size_t digits : {0, 31, 33, 48, 63, 65, 127, 129})
            QVERIFY2(!Algorithms::fromHexLength(digits), QByteArray::number(qulonglong(digits)));
    }

    // Compares neighbours in a chain of four; SHA-224 and SHA-384 are not placed by this test.
    void strongerAlgorithmsOrderLater() {
        QVERIFY(Algorithms::strength(Algorithm::Md5) < Algorithms::strength(Algorithm::Sha1));
        QVERIFY(Algorithms::strength(Algorithm::Sha1) < Algorithms::strength(Algorithm::Sha256));
        QVERIFY(Algorithms::strength(Algorithm::Sha256) < Algorithms::strength(Algorithm::Sha512));
    }
};

// No application object is created, so slots added here must not depend on one or on an event
// loop.
QTEST_APPLESS_MAIN(tst_algorithm)
#include "tst_algorithm.moc"
