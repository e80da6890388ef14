// A list's signature checked on the pool: the answer on the window's thread, only the latest request's,
// and nothing left behind when the asker goes away during a check.
#include "app/listwindows/ListCheckWindow.h"
#include "app/lookups/SignatureLookup.h"
#include "tests/support/FileTree.h"
#include "tests/support/FormFixture.h"
#include "tests/support/GnupgHome.h"

#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <memory>

namespace {

const QByteArray kList = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08  ferrow.iso\n";
const QByteArray kOutside = "60303ae22b998861bce3b28f33eec1be758a213c86c93c076dbe9f558c11c752  extra.iso\n";

} // namespace

class tst_signaturelookup final : public QObject {
    Q_OBJECT

    FormFixture m_fx; // the windows' services
    QThreadPool m_pool;
    std::unique_ptr<GnupgHome> m_home;
    FileTree m_files{shortTemporaryDir()};

    // Lets the pool's work end and the answers it posted arrive.
    void settle() {
        QVERIFY(m_pool.waitForDone(30000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() {
        ListSignature::initialise();
        m_home = std::make_unique<GnupgHome>(releaseKeyUserId);
        QVERIFY(m_home->isValid() && m_files.isValid());
    }

    void cleanupTestCase() {
        QVERIFY(m_pool.waitForDone(30000));
        m_home.reset();
    }

    // The answer comes on the asker's thread, with the entries of the signed text only.
    void answersOnTheWindowThread() {
        const QByteArray contents = m_home->sign(kList, {QStringLiteral("--clearsign")}) + kOutside;
        const QByteArray list = QFile::encodeName(m_files.write(QStringLiteral("SHA256SUMS"), contents));
        SignatureLookup lookup(m_pool, m_home->options());
        QThread* answeredOn = nullptr;
        connect(&lookup, &SignatureLookup::answered, this, [&answeredOn] { answeredOn = QThread::currentThread(); });
        QSignalSpy answered(&lookup, &SignatureLookup::answered);
        lookup.checkAndRead(list);
        QVERIFY(lookup.isPending());
        QVERIFY(answered.wait(30000));
        QVERIFY(!lookup.isPending());
        QCOMPARE(answeredOn, thread());

        const auto answer = answered.at(0).at(0).value<SignatureLookup::Answer>();
        QCOMPARE(answer.list, list);
        QCOMPARE(answer.signature.verdict, ListSignature::Verdict::Valid);
        QCOMPARE(answer.signature.linesOutside, 1);
        QVERIFY(answer.read.has_value());
        QCOMPARE(answer.read->entries.size(), std::size_t(1));
        QCOMPARE(answer.read->entries.at(0).name, std::string("ferrow.iso"));
        // Numbered by the file's own lines, the armour's included.
        QCOMPARE(answer.read->entries.at(0).line,
                 static_cast<int>(contents.left(contents.indexOf(kList)).count('\n')) + 1);

        // Without the entries, the signed text itself comes back.
        lookup.check(list);
        QVERIFY(answered.wait(30000));
        const auto plain = answered.at(1).at(0).value<SignatureLookup::Answer>();
        QVERIFY(!plain.read.has_value());
        QCOMPARE(QByteArray::fromStdString(plain.signature.signedText), kList);
    }

    // A second request supersedes the first, and cancel() the running one: only the latest answers.
    void onlyTheLatestAnswers() {
        const QByteArray first = QFile::encodeName(m_files.write(QStringLiteral("first.sums"), kList));
        const QByteArray second = QFile::encodeName(
            m_files.write(QStringLiteral("second.sums"), m_home->sign(kList, {QStringLiteral("--clearsign")})));
        SignatureLookup lookup(m_pool, m_home->options());
        QSignalSpy answered(&lookup, &SignatureLookup::answered);
        lookup.check(second);
        lookup.check(first);
        settle();
        QCOMPARE(answered.count(), 1);
        QCOMPARE(answered.at(0).at(0).value<SignatureLookup::Answer>().list, first);

        lookup.check(second);
        lookup.cancel();
        QVERIFY(!lookup.isPending());
        settle();
        QCOMPARE(answered.count(), 1);
    }

    // The lookup, or the window holding one, deleted while gpg still runs: the check ends on the pool and
    // its answer goes nowhere.
    void askerDeletedDuringTheCheck() {
        const QByteArray list = QFile::encodeName(
            m_files.write(QStringLiteral("SHA256SUMS"), m_home->sign(kList, {QStringLiteral("--clearsign")})));
        auto lookup = std::make_unique<SignatureLookup>(m_pool, m_home->options());
        lookup->checkAndRead(list);
        lookup.reset();

        auto window = std::make_unique<ListCheckWindow>(std::filesystem::path(list.toStdString()),
                                                        m_fx.services(m_pool), m_home->options());
        QVERIFY(window->isCheckingSignature());
        window.reset();
        settle();

        // A window closed during the check starts no check of its files when the answer comes.
        ListCheckWindow closed(std::filesystem::path(list.toStdString()), m_fx.services(m_pool), m_home->options());
        closed.show();
        closed.close();
        settle();
        QVERIFY(!closed.isRunning());
        QCOMPARE(closed.model()->rowCount(), 0);
    }
};

QTEST_MAIN(tst_signaturelookup)
#include "tst_signaturelookup.moc"
