// Mouse input goes through the window system, as a person's would: the window finds the widget under
// the pointer.
#define QTEST_QPA_MOUSE_HANDLING

#include "controls/socialshare/ShareAddress.h"
#include "controls/socialshare/SocialShare.h"
#include "controls/socialshare/UrlEncode.h"
#include "forms/PropertyBag.h"
#include "platform/UrlOpener.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Records every address it is asked to open; answers as told.
class RecordingOpener final : public UrlOpener {
public:
    bool openUrl(const QString& address) override {
        // The address goes into the list before the answer is given, so a refused open is counted
        // too; failingOpenerChangesNothing relies on that.
        opened << address;
        return succeed;
    }
    QStringList opened;
    bool succeed = true;
};

// The values fill the struct by position: five hosts, then the address to share and the picture
// address. Those last two must agree with defaultTexts(), because a fresh strip is expected to
// start with them as its UrlToShare and PostPhotoUrlPinterest.
ShareSettings testSettings() {
    return {"twitter.example",
            "facebook.example",
            "plus.google.example",
            "linkedin.example",
            "pinterest.example",
            "http://www.maker.example/md5/",
            "http://www.maker.example/images/md5.jpg"};
}

// Filled by position as well: UrlToShare, the Twitter message, the LinkedIn title and message, the
// Pinterest message, the Pinterest picture. initPropertiesRestoresDefaults compares a new strip
// with each of these.
ShareTexts defaultTexts() {
    return {"http://www.maker.example/md5/", "Message to post to Twitter (140 characters max).",
            "LinkedIn share title",          "Message to post to LinkedIn.",
            "Message to post to Pinterest",  "http://www.maker.example/images/md5.jpg"};
}

// Pixel bands of the 310-pixel picture, left edges inclusive.
QString networkForPixel(int x) {
    // The limits are whole pixels on either side of the fractions that pickNetwork is tested with.
    // 96 / 310 is 0.3097, below 0.31, while 97 / 310 is 0.3129, above it. The bands are 97, 74,
    // 53, 33 and 53 pixels wide, 310 together.
    if (x <= 96)
        return "twitter";
    if (x <= 170)
        return "facebook";
    if (x <= 223)
        return "google";
    if (x <= 256)
        return "linkedin";
    return "pinterest";
}

// The shared address goes in raw, then one raw space, then the encoded message. The whole is 132
// characters, so the 140-character cut does not touch it; a longer default message or host would
// change what the tests must expect here.
const QString defaultTwitterUrl = "https://twitter.example/home?status=http://www.maker.example/md5/ "
                                  "Message%20to%20post%20to%20Twitter%20%28140%20characters%20max%29.";
const QString defaultFacebookUrl = "https://facebook.example/sharer/sharer.php?u=http://www.maker.example/md5/";
const QString defaultGoogleUrl = "https://plus.google.example/share?url=http://www.maker.example/md5/";
const QString defaultLinkedinUrl = "https://linkedin.example/shareArticle?mini=true&url=http://www.maker.example/md5/"
                                   "&title=LinkedIn%20share%20title&summary=Message%20to%20post%20to%20LinkedIn.";
// The scheme here is plain http, unlike the other four addresses.
const QString defaultPinterestUrl = "http://pinterest.example/pin/create/button/?url=http://www.maker.example/md5/"
                                    "&media=http://www.maker.example/images/md5.jpg"
                                    "&description=Message%20to%20post%20to%20Pinterest";

} // namespace

// Lets QtTest carry a ShareTexts value through a data table, from addColumn to QFETCH. It has to
// stand outside the unnamed namespace, as the macro specialises a Qt template.
Q_DECLARE_METATYPE(ShareTexts)

class tst_socialshare : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs the private slots in the order declared. A slot ending in _data is not a test
    // itself: it fills the table for the slot of the same name without the ending, which then runs
    // once for each row.
    void urlEncode_data();
    void urlEncode();
    void urlEncodeIsIdempotent();

    void pixelBandsAtDesignWidth();
    void exactFractions_data();
    void exactFractions();

    void shareUrl_data();
    void shareUrl();
    void twitterAddressIsCut_data();
    void twitterAddressIsCut();
    void otherAddressesAreNeverCut();

    void stripLayoutIgnoresResize();
    void hoverPicksRegionAndTooltip();
    void clickOpensHoveredNetwork();
    void clickUsesValuesAtClickTime();
    void clickBeforeAnyMoveOpensEmptyAddress();
    void failingOpenerChangesNothing();
    void onlyLeftClickOnPictureOpens();
    void tooltipChangeShowsFromNextMove();
    void accessibleAsFiveButtons();

    void settersSendNotice();
    void propertiesRoundTrip();
    void storedNamesAndHelpTexts();
    void readResetsAbsentToDefaults();
    void initPropertiesRestoresDefaults();
};

void tst_socialshare::urlEncode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("one space") << "two words"
                               << "two%20words";
    QTest::newRow("two spaces") << "a  b"
                                << "a%20%20b";
    QTest::newRow("plus and equals") << "x+y=z"
                                     << "x%2By%3Dz";
    QTest::newRow("hash tag") << "#tag"
                              << "%23tag";
    // The percent sign is not among the encoded characters. That is what leaves text that is
    // already encoded unchanged, at the price that a literal percent sign goes out bare.
    QTest::newRow("percent stays") << "50%"
                                   << "50%";
    QTest::newRow("already encoded") << "%20"
                                     << "%20";
    QTest::newRow("already encoded text") << "x%2By%3Dz%20%23tag"
                                          << "x%2By%3Dz%20%23tag";
    QTest::newRow("line breaks and tab") << "one\r\ntwo\nthree\tfour"
                                         << "one\r\ntwo\nthree\tfour";
    // Letters outside ASCII stay as they are and are not turned into UTF-8 percent bytes; only the
    // comma and the spaces between them change.
    QTest::newRow("non-ASCII") << QString::fromUtf8("Grüße, naïve café — 日本 😀")
                               << QString::fromUtf8("Grüße%2C%20naïve%20café%20—%20日本%20😀");
    QTest::newRow("all nineteen") << " !#$&'()*+,/:;=?@[]"
                                  << "%20%21%23%24%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D";
    QTest::newRow("unreserved and unsafe pass") << "aZ09-._~\"<>\\^`{|}"
                                                << "aZ09-._~\"<>\\^`{|}";
    // Encoding a whole address also encodes its delimiters, so it no longer works as a link.
    // buildShareUrl therefore puts addresses in raw and encodes just the free texts.
    QTest::newRow("address") << "http://a.example/?q=1&r=2"
                             << "http%3A%2F%2Fa.example%2F%3Fq%3D1%26r%3D2";
}

void tst_socialshare::urlEncode() {
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    // Taken before the call, so that a change made to the argument in place would show in the
    // second comparison.
    const QString before = text;
    QCOMPARE(UrlEncode(text), encoded);
    QCOMPARE(text, before);
}

void tst_socialshare::urlEncodeIsIdempotent() {
    // The last text is an unfinished escape. It must pass through untouched, since the percent
    // sign and the digit are both left alone.
    for (const QString& text : {QString("Check: 100% sure! #md5 @maker"), QString("a & b (c) [d]"), QString("%2")}) {
        const QString once = UrlEncode(text);
        QCOMPARE(UrlEncode(once), once);
    }
}

void tst_socialshare::pixelBandsAtDesignWidth() {
    for (int x = 0; x < 310; ++x) {
        // In pixels against the picture's pixel width, and in twips against its twip width.
        QCOMPARE(pickNetwork(float(x) / 310.0f), networkForPixel(x));
        // 4650 is 310 times 15, so both quotients stand for the same fraction. The bands must
        // depend on the ratio alone, not on the unit in which the position was measured.
        QCOMPARE(pickNetwork(float(x * 15) / 4650.0f), networkForPixel(x));
    }
}

void tst_socialshare::exactFractions_data() {
    QTest::addColumn<float>("r");
    QTest::addColumn<QString>("network");
    QTest::newRow("left edge") << 0.0f << "twitter";
    // nextafter gives the closest float below the limit, so a limit that is off by the smallest
    // step is caught. The pixel test cannot see this: 0.31 of 310 is 96.1, between two pixels, and
    // the other three limits also fall between pixels.
    QTest::newRow("just below 0.31") << std::nextafter(0.31f, 0.0f) << "twitter";
    QTest::newRow("0.31") << 0.31f << "facebook";
    QTest::newRow("just below 0.55") << std::nextafter(0.55f, 0.0f) << "facebook";
    QTest::newRow("0.55") << 0.55f << "google";
    // The limits are not alike: 0.31 and 0.55 belong to the band on their right, but 0.721 and
    // 0.826 to the band on their left. Changing a comparison from less-than to less-or-equal
    // breaks one of these rows.
    QTest::newRow("0.721") << 0.721f << "google";
    QTest::newRow("just above 0.721") << std::nextafter(0.721f, 1.0f) << "linkedin";
    QTest::newRow("0.826") << 0.826f << "linkedin";
    QTest::newRow("just above 0.826") << std::nextafter(0.826f, 1.0f) << "pinterest";
    QTest::newRow("right edge") << 1.0f << "pinterest";
}

void tst_socialshare::exactFractions() {
    QFETCH(float, r);
    QFETCH(QString, network);
    QCOMPARE(pickNetwork(r), network);
}

void tst_socialshare::shareUrl_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<ShareTexts>("texts");
    QTest::addColumn<QString>("address");

    const ShareTexts d = defaultTexts();
    QTest::newRow("twitter defaults") << "twitter" << d << defaultTwitterUrl;
    QTest::newRow("facebook defaults") << "facebook" << d << defaultFacebookUrl;
    QTest::newRow("google defaults") << "google" << d << defaultGoogleUrl;
    QTest::newRow("linkedin defaults") << "linkedin" << d << defaultLinkedinUrl;
    QTest::newRow("pinterest defaults") << "pinterest" << d << defaultPinterestUrl;

    // Free texts are encoded; the shared and picture addresses go in raw, delimiters and all.
    ShareTexts t;
    // The address contains ?, &, = and #, all of which UrlEncode would change, so the rows below
    // fail if it is encoded by mistake.
    t.UrlToShare = "http://x.example/?a=1&b=2#top";
    t.PostMessageTwitter = "Check: 100% sure! #md5";
    t.PostTitleLinkedIn = "A & B";
    t.PostMessageLinkedin = QString::fromUtf8("line1\nline2 é");
    t.PostMessagePinterest = "";
    t.PostPhotoUrlPinterest = "http://x.example/p.jpg?s=1&t=2";
    // The doubled percent sign is expected: the first is the literal one from "100%", kept bare,
    // and the second begins the %20 of the space after it.
    QTest::newRow("twitter encoded")
        << "twitter" << t
        << "https://twitter.example/home?status=http://x.example/?a=1&b=2#top Check%3A%20100%%20sure%21%20%23md5";
    QTest::newRow("facebook raw address")
        << "facebook" << t << "https://facebook.example/sharer/sharer.php?u=http://x.example/?a=1&b=2#top";
    QTest::newRow("google raw address") << "google" << t
                                        << "https://plus.google.example/share?url=http://x.example/?a=1&b=2#top";
    QTest::newRow("linkedin encoded") << "linkedin" << t
                                      << QString::fromUtf8("https://linkedin.example/shareArticle?mini=true"
                                                           "&url=http://x.example/?a=1&b=2#top&title=A%20%26%20B"
                                                           "&summary=line1\nline2%20é");
    // An empty text still leaves its parameter in the address, with nothing after the equals sign.
    QTest::newRow("pinterest empty description")
        << "pinterest" << t
        << "http://pinterest.example/pin/create/button/?url=http://x.example/?a=1&b=2#top"
           "&media=http://x.example/p.jpg?s=1&t=2&description=";

    // A key that names no network gives an empty address, not an error. The strip depends on this
    // when it is clicked before a network has been picked.
    QTest::newRow("no region") << "" << d << "";
    QTest::newRow("unknown key") << "myspace" << d << "";
    QTest::newRow("key case matters") << "Twitter" << d << "";
}

void tst_socialshare::shareUrl() {
    QFETCH(QString, key);
    QFETCH(ShareTexts, texts);
    QFETCH(QString, address);
    QCOMPARE(buildShareUrl(key, texts, testSettings()), address);
}

void tst_socialshare::twitterAddressIsCut_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("address");
    // "https://t.example/home?status=u " is 32 characters, so the message starts at 33.
    const QString prefix = "https://t.example/home?status=u ";
    // 32 characters of prefix and 108 of message make exactly 140, the longest address that is
    // kept whole.
    QTest::newRow("exactly 140 kept") << QString(108, 'a') << prefix + QString(108, 'a');
    QTest::newRow("cut in the message") << QString(200, 'a') << prefix + QString(108, 'a');
    // The cut comes after encoding and takes no notice of escapes. Here 32 + 107 is 139, so one
    // character of "%20b" still fits and the address ends in a bare percent sign.
    QTest::newRow("cut after the percent sign") << QString(107, 'a') + " b" << prefix + QString(107, 'a') + "%";
    // One letter fewer than the row before: 138 characters come before the escape, and two of its
    // three are kept.
    QTest::newRow("cut after one digit") << QString(106, 'a') + " b" << prefix + QString(106, 'a') + "%2";
}

void tst_socialshare::twitterAddressIsCut() {
    QFETCH(QString, message);
    QFETCH(QString, address);
    ShareSettings s = testSettings();
    // The short host and the one-letter address give the 32-character prefix that the rows count
    // from; changing either shifts each expected cut.
    s.twitterHost = "t.example";
    ShareTexts t = defaultTexts();
    t.UrlToShare = "u";
    t.PostMessageTwitter = message;
    const QString built = buildShareUrl("twitter", t, s);
    QCOMPARE(built.size(), address.size());
    QCOMPARE(built, address);
}

void tst_socialshare::otherAddressesAreNeverCut() {
    ShareTexts t = defaultTexts();
    // 25 characters of address and 200 letters make 225, so this part alone is well past the 140
    // at which the Twitter address is cut.
    t.UrlToShare = "http://www.maker.example/" + QString(200, 'p');
    t.PostMessageLinkedin = QString(200, 'l');
    t.PostMessagePinterest = QString(200, 'd');
    for (const char* key : {"facebook", "google", "linkedin", "pinterest"}) {
        const QString built = buildShareUrl(key, t, testSettings());
        // The limit is the length of the shared address itself: anything longer must also hold the
        // text around it. The key is passed as the message, so a failure names the network.
        QVERIFY2(built.size() > 225, key);
        QVERIFY2(built.contains(t.UrlToShare), key);
    }
    // The length check could pass with the tail missing, so the end is compared as well. The
    // letters need no encoding and must appear exactly as given.
    QVERIFY(buildShareUrl("linkedin", t, testSettings()).endsWith("&summary=" + QString(200, 'l')));
    QVERIFY(buildShareUrl("pinterest", t, testSettings()).endsWith("&description=" + QString(200, 'd')));
}

// A strip shown in a small window, as the program's window holds it.
struct StripFixture {
    // The strip becomes a child of the window before the window is shown, so it appears with it
    // and needs no show() of its own.
    StripFixture() : strip(opener, testSettings(), &window) {
        window.resize(400, 80);
        strip.move(20, 20);
        window.show();
        // Found by object name, and null if no label has that name. at() uses it without a check;
        // stripLayoutIgnoresResize is the test that verifies it.
        image = strip.findChild<QLabel*>("IMG");
    }
    // Mouse input sent through the window system needs a window that is really on the screen, so a
    // test using this fixture waits for this before it moves or clicks.
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
    // Points on the picture, given through the strip: QTest takes a point 0, 0 for "the centre".
    QPoint at(int x, int y) const { return image->pos() + QPoint(x, y); }
    void moveTo(int x, int y = 16) { QTest::mouseMove(&strip, at(x, y)); }
    // The move comes first because moving picks the network, while the click opens whatever was
    // picked last.
    void clickAt(int x, int y = 16) {
        moveTo(x, y);
        QTest::mouseClick(&strip, Qt::LeftButton, {}, at(x, y));
    }

    // The order of these members matters. The opener and the window must exist before the strip is
    // built with them. On the way out the strip goes first and takes itself off the window's list
    // of children; otherwise the window would delete a member it does not own.
    RecordingOpener opener;
    QWidget window;
    SocialShare strip;
    QLabel* image = nullptr;
};

void tst_socialshare::stripLayoutIgnoresResize() {
    StripFixture f;
    QVERIFY(f.exposed());
    QVERIFY(f.image);
    QCOMPARE(f.strip.size(), QSize(311, 46));
    // The picture covers columns 0 to 309 and rows 4 to 36 of the strip, which leaves one column
    // on the right and the rows above and below as margin.
    QCOMPARE(f.image->geometry(), QRect(0, 4, 310, 33));
    // White where the picture does not reach.
    QCOMPARE(f.strip.grab().toImage().pixelColor(310, 42), QColor(Qt::white));

    // The picture is read from a file when the program runs. The test accepts both cases: with the
    // file, the picture and its own cursor; without it, the standard pointing hand.
    if (QFile::exists(SocialShare::picturePath)) {
        QVERIFY(f.image->pixmap().toImage().size() == QSize(310, 33));
        QCOMPARE(f.image->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(f.image->cursor().hotSpot(), QPoint(6, 1)); // the index finger's tip
    } else {
        QCOMPARE(f.image->cursor().shape(), Qt::PointingHandCursor);
    }

    for (const QSize size : {QSize(313, 41), QSize(600, 200), QSize(50, 10)}) {
        f.strip.resize(size);
        QCOMPARE(f.image->geometry(), QRect(0, 4, 310, 33));
    }
    // The bands follow the picture, not the strip.
    f.strip.resize(600, 200);
    // If the bands were stretched with the strip, 257 / 600 would be 0.43 and pick facebook.
    // Getting pinterest at 257 and linkedin at 256 shows that the limit has not moved.
    f.moveTo(257);
    QCOMPARE(f.strip.selectedNetwork(), QString("pinterest"));
    f.moveTo(256);
    QCOMPARE(f.strip.selectedNetwork(), QString("linkedin"));
}

void tst_socialshare::hoverPicksRegionAndTooltip() {
    StripFixture f;
    QVERIFY(f.exposed());
    // Nothing is picked until the mouse first moves over the picture, and until then there is no
    // tooltip either.
    QCOMPARE(f.strip.selectedNetwork(), QString());
    QCOMPARE(f.image->toolTip(), QString());

    const QHash<QString, QString> tips{{"twitter", "Share on twitter."},
                                       {"facebook", "Share on Facebook."},
                                       {"google", "Share on Google."},
                                       {"linkedin", "Share on LinkedIn."},
                                       {"pinterest", "Share on Pinterest."}};
    // The first and last column of each of the five bands.
    for (const int x : {0, 96, 97, 170, 171, 223, 224, 256, 257, 309}) {
        // The top, middle and bottom row of the 33-pixel picture; the height must make no
        // difference.
        for (const int y : {0, 16, 32}) {
            f.moveTo(x, y);
            const QString expected = networkForPixel(x);
            // QVERIFY2 rather than QCOMPARE, so that a failure inside the two loops tells which
            // point it was.
            QVERIFY2(f.strip.selectedNetwork() == expected, qPrintable(QString("x=%1 y=%2").arg(x).arg(y)));
            QCOMPARE(f.image->toolTip(), tips.value(expected));
        }
    }
    // Leaving the strip keeps the last pick.
    QTest::mouseMove(&f.window, QPoint(390, 75));
    QCOMPARE(f.strip.selectedNetwork(), QString("pinterest"));
}

void tst_socialshare::clickOpensHoveredNetwork() {
    StripFixture f;
    QVERIFY(f.exposed());
    f.clickAt(40);
    f.clickAt(120);
    f.clickAt(200);
    // These two clicks land near the top and the bottom edge of the picture, the others in the
    // middle row.
    f.clickAt(240, 2);
    f.clickAt(300, 31);
    // The list is in parentheses because the commas inside its braces would otherwise split the
    // macro's arguments. Comparing whole lists also proves that each click opened exactly one
    // address.
    QCOMPARE(f.opener.opened, (QStringList{defaultTwitterUrl, defaultFacebookUrl, defaultGoogleUrl, defaultLinkedinUrl,
                                           defaultPinterestUrl}));
}

void tst_socialshare::clickUsesValuesAtClickTime() {
    StripFixture f;
    QVERIFY(f.exposed());
    f.moveTo(280);
    // Set after the network was picked. The click must build its address from these new values,
    // not from anything put together while hovering.
    f.strip.setUrlToShare("http://new.example/?x=1");
    f.strip.setPostMessagePinterest("50% off & more");
    QTest::mouseClick(f.image, Qt::LeftButton, {}, QPoint(280, 16));
    QCOMPARE(f.opener.opened,
             QStringList{"http://pinterest.example/pin/create/button/?url=http://new.example/?x=1"
                         "&media=http://www.maker.example/images/md5.jpg&description=50%%20off%20%26%20more"});
    // A click changes no property.
    QCOMPARE(f.strip.PostMessagePinterest(), QString("50% off & more"));
}

void tst_socialshare::clickBeforeAnyMoveOpensEmptyAddress() {
    // Delivered straight to the picture, as a click that arrives with no movement before it.
    RecordingOpener opener;
    SocialShare strip(opener, testSettings());
    auto* image = strip.findChild<QLabel*>("IMG");
    QVERIFY(image);
    // Column 150 lies in the facebook band. The click must not work out the network from its own
    // position: it uses the last pick, and there is none.
    const QPointF at(150, 16);
    QMouseEvent press(QEvent::MouseButtonPress, at, image->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, image->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    // sendEvent hands the event straight to the label, past the window system, so no move event
    // comes along with it to pick a network.
    QCoreApplication::sendEvent(image, &press);
    QCoreApplication::sendEvent(image, &release);
    // The opener is still called, once, with an empty address; the click is not silently dropped.
    QCOMPARE(opener.opened, QStringList{QString()});
    QCOMPARE(strip.selectedNetwork(), QString());
}

void tst_socialshare::failingOpenerChangesNothing() {
    StripFixture f;
    QVERIFY(f.exposed());
    f.opener.succeed = false;
    f.strip.setPostMessageTwitter("hello world");
    PropertyBag before;
    f.strip.WriteProperties(before);
    // Created after the setter above, whose own notice would otherwise be counted.
    QSignalSpy notices(&f.strip, &SocialShare::propertyChanged);

    f.clickAt(10);
    f.clickAt(10);
    QCOMPARE(f.opener.opened.size(), 2);
    // The second click must give the same address as the first: a refused open leaves nothing
    // behind that alters the next one.
    QCOMPARE(f.opener.opened.at(0), f.opener.opened.at(1));
    QCOMPARE(f.strip.selectedNetwork(), QString("twitter"));
    QCOMPARE(f.image->toolTip(), QString("Share on twitter."));
    QCOMPARE(notices.count(), 0);
    PropertyBag after;
    f.strip.WriteProperties(after);
    // The stored text stands in for the properties: anything that a failed click changed away from
    // its default would appear here.
    QCOMPARE(after.toText(), before.toText());
    // Still usable.
    f.clickAt(130);
    // The opener still refuses at this point; the recorded address shows that the strip goes on
    // asking.
    QCOMPARE(f.opener.opened.last(), defaultFacebookUrl);
}

void tst_socialshare::onlyLeftClickOnPictureOpens() {
    StripFixture f;
    QVERIFY(f.exposed());
    // Picks facebook first, so that a wrong button opening something would show up as a real
    // address, and so that the last click of the test has a known result.
    f.moveTo(130);
    QTest::mouseClick(f.image, Qt::RightButton, {}, QPoint(130, 16));
    QTest::mouseClick(f.image, Qt::MiddleButton, {}, QPoint(130, 16));
    QCOMPARE(f.opener.opened, QStringList());
    // Outside the picture (the strip's white margin) nothing opens either.
    QTest::mouseClick(&f.strip, Qt::LeftButton, {}, QPoint(130, 42));
    QCOMPARE(f.opener.opened, QStringList());
    // Pressed on the picture, released off it: no click.
    QTest::mousePress(f.image, Qt::LeftButton, {}, QPoint(130, 16));
    // Qt keeps sending mouse events to the widget that was pressed until the button is released,
    // so the label does receive this release. It has to notice that row 42 of the strip is its own
    // row 38, past its last row, 32.
    QTest::mouseRelease(&f.strip, Qt::LeftButton, {}, QPoint(130, 42));
    QCOMPARE(f.opener.opened, QStringList());
    // An ordinary click afterwards opens exactly one address, so the abandoned press has left no
    // half-finished state.
    QTest::mouseClick(f.image, Qt::LeftButton, {}, QPoint(130, 16));
    QCOMPARE(f.opener.opened, QStringList{defaultFacebookUrl});
}

void tst_socialshare::tooltipChangeShowsFromNextMove() {
    StripFixture f;
    QVERIFY(f.exposed());
    f.moveTo(200);
    QCOMPARE(f.image->toolTip(), QString("Share on Google."));
    f.strip.setTooltipGoogle("+1 this");
    // The label keeps the text it was given at the last move. The setter changes the stored
    // property and does not reach the label.
    QCOMPARE(f.image->toolTip(), QString("Share on Google."));
    // One pixel further is still in the google band, so what brings the new text is the movement,
    // not a change of network.
    f.moveTo(201);
    QCOMPARE(f.image->toolTip(), QString("+1 this"));
}

void tst_socialshare::settersSendNotice() {
    RecordingOpener opener;
    SocialShare strip(opener, testSettings());
    QSignalSpy notices(&strip, &SocialShare::propertyChanged);
    PropertyBag before;
    strip.WriteProperties(before);

    strip.setCaption("ignored");
    strip.setForeColor(0x000000FF);
    QCOMPARE(notices.count(), 2);
    QCOMPARE(notices.at(0).at(0).toString(), QString("Caption"));
    QCOMPARE(notices.at(1).at(0).toString(), QString("ForeColor"));
    PropertyBag after;
    strip.WriteProperties(after);
    // Both setters sent their notice, yet neither value is written: Caption and ForeColor are not
    // among the stored properties.
    QVERIFY(after.isEmpty());
    // Starts the count again from zero, which the index arithmetic below depends on.
    notices.clear();

    // Every read-and-write property through the meta-object: stores the value, sends its own name,
    // also when the value is the one it already had.
    const QStringList names{"TooltipTwitter",        "TooltipFacebook",     "TooltipGoogle",
                            "TooltipLinkedin",       "TooltipPinterest",    "PostMessageTwitter",
                            "PostMessagePinterest",  "PostMessageLinkedin", "PostTitleLinkedIn",
                            "PostPhotoUrlPinterest", "UrlToShare"};
    for (const QString& name : names) {
        const QByteArray n = name.toLatin1();
        const QString value = "new " + name;
        // setProperty returns true only for a property declared in the class. A misspelt or
        // undeclared name would create a dynamic property and return false, failing here.
        QVERIFY2(strip.setProperty(n, value), n);
        QCOMPARE(strip.property(n).toString(), value);
        QVERIFY2(strip.setProperty(n, value), n);
    }
    // Eleven names, each set twice, make 22 notices.
    QCOMPARE(notices.count(), 2 * names.size());
    for (int i = 0; i < names.size(); ++i) {
        // Name i was set twice in a row, so its notices are at 2i and 2i + 1: the third name,
        // TooltipGoogle, has 4 and 5.
        QCOMPARE(notices.at(2 * i).at(0).toString(), names.at(i));
        QCOMPARE(notices.at(2 * i + 1).at(0).toString(), names.at(i));
    }
}

void tst_socialshare::propertiesRoundTrip() {
    RecordingOpener opener;
    SocialShare strip(opener, testSettings());

    // On its defaults nothing is written: the program's own strip stores none of the eleven.
    PropertyBag empty;
    strip.WriteProperties(empty);
    QVERIFY(empty.isEmpty());

    strip.setTooltipLinkedin("In!");
    strip.setPostMessageTwitter("Tweet \"this\" #now");
    strip.setUrlToShare("http://elsewhere.example/");
    strip.setPostPhotoUrlPinterest("http://www.maker.example/images/md5.jpg"); // its default: not written
    PropertyBag bag;
    strip.WriteProperties(bag);
    // Four setters were called but three names are stored, because a value equal to its default is
    // left out.
    QCOMPARE(bag.names(), (QStringList{"TooltipLinkedin", "PostMessageTwitter", "UrlToShare"}));

    // Through the stored text form and back into a fresh strip.
    QString error;
    const PropertyBag restored = PropertyBag::fromText(bag.toText(), QString(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    SocialShare copy(opener, testSettings());
    copy.ReadProperties(restored);
    // All eleven are compared, not just the three stored ones: the other eight must come back as
    // defaults in the copy.
    for (const char* name : {"TooltipTwitter", "TooltipFacebook", "TooltipGoogle", "TooltipLinkedin",
                             "TooltipPinterest", "PostMessageTwitter", "PostMessagePinterest", "PostMessageLinkedin",
                             "PostTitleLinkedIn", "PostPhotoUrlPinterest", "UrlToShare"})
        QCOMPARE(copy.property(name).toString(), strip.property(name).toString());
}

void tst_socialshare::storedNamesAndHelpTexts() {
    // All eleven changed: they are written under their own names, in the interface's order.
    const QStringList names{"TooltipTwitter",        "TooltipFacebook",     "TooltipGoogle",
                            "TooltipLinkedin",       "TooltipPinterest",    "PostMessageTwitter",
                            "PostMessagePinterest",  "PostMessageLinkedin", "PostTitleLinkedIn",
                            "PostPhotoUrlPinterest", "UrlToShare"};
    RecordingOpener opener;
    SocialShare strip(opener, testSettings());
    // The prefix makes each value differ from its default, so that it is written, and from the
    // other ten, so that two swapped properties would be noticed.
    for (const QString& name : names)
        QVERIFY(strip.setProperty(name.toLatin1(), "x" + name));
    PropertyBag bag;
    strip.WriteProperties(bag);
    QCOMPARE(bag.names(), names);
    for (const QString& name : names)
        QCOMPARE(bag.ReadProperty(name).toString(), "x" + name);

    // The help texts a designer shows, keyed by the property they describe.
    const QHash<QString, QString> help{
        {"Caption", "Returns/sets the text displayed in an object's title bar or below an object's icon."},
        {"ForeColor", "Returns/sets the foreground color used to display text and graphics in an object."},
        {"PostTitleLinkedIn", "Title or breif 4-8 word headline of the LinkedIn Share."},
        {"PostPhotoUrlPinterest", "The url or web address of the photo or image you are sharing to Pinterest."},
        {"UrlToShare", "The web address or url you are sharing to all the social networks (twitter, facebook, "
                       "google+, pinterest and linkedin."}};
    const QMetaObject& meta = SocialShare::staticMetaObject;
    QHash<QString, QString> found;
    // Starting at classInfoOffset passes over entries inherited from the base classes and leaves
    // those declared in SocialShare itself.
    for (int i = meta.classInfoOffset(); i < meta.classInfoCount(); ++i)
        found.insert(meta.classInfo(i).name(), meta.classInfo(i).value());
    // The tables must be equal as a whole, so an extra entry, a missing one or a single changed
    // letter in a help text fails.
    QCOMPARE(found, help);
}

void tst_socialshare::readResetsAbsentToDefaults() {
    RecordingOpener opener;
    SocialShare strip(opener, testSettings());
    QSignalSpy notices(&strip, &SocialShare::propertyChanged);
    strip.setTooltipTwitter("x");
    strip.setPostTitleLinkedIn("y");
    strip.setUrlToShare("z");
    // The three setters above sent notices; they are dropped so that the count at the end belongs
    // to ReadProperties alone.
    notices.clear();

    PropertyBag bag;
    bag.WriteProperty("posttitlelinkedin", "Stored title"); // names match without regard to case
    strip.ReadProperties(bag);
    QCOMPARE(strip.PostTitleLinkedIn(), QString("Stored title"));
    // The bag does not hold this name. Reading must put the default back rather than keep the "x"
    // set earlier, so a strip's state after reading depends on the bag alone.
    QCOMPARE(strip.TooltipTwitter(), QString("Share on twitter."));
    QCOMPARE(strip.UrlToShare(), QString("http://www.maker.example/md5/"));
    QCOMPARE(strip.PostPhotoUrlPinterest(), QString("http://www.maker.example/images/md5.jpg"));
    // Reading stored values is not an edit: unlike the setters, it sends no notice.
    QCOMPARE(notices.count(), 0);
}

void tst_socialshare::initPropertiesRestoresDefaults() {
    RecordingOpener opener;
    SocialShare strip(opener, testSettings());
    const ShareTexts d = defaultTexts();
    // A new strip has its defaults from the constructor, before InitProperties or ReadProperties
    // is called.
    QCOMPARE(strip.UrlToShare(), d.UrlToShare);
    QCOMPARE(strip.PostMessageTwitter(), d.PostMessageTwitter);
    QCOMPARE(strip.PostTitleLinkedIn(), d.PostTitleLinkedIn);
    QCOMPARE(strip.PostMessageLinkedin(), d.PostMessageLinkedin);
    QCOMPARE(strip.PostMessagePinterest(), d.PostMessagePinterest);
    QCOMPARE(strip.PostPhotoUrlPinterest(), d.PostPhotoUrlPinterest);
    QCOMPARE(strip.TooltipFacebook(), QString("Share on Facebook."));
    QCOMPARE(strip.TooltipPinterest(), QString("Share on Pinterest."));

    strip.setPostMessageLinkedin("changed");
    strip.setTooltipPinterest("changed");
    strip.InitProperties();
    QCOMPARE(strip.PostMessageLinkedin(), d.PostMessageLinkedin);
    QCOMPARE(strip.TooltipPinterest(), QString("Share on Pinterest."));
    PropertyBag bag;
    strip.WriteProperties(bag);
    // An empty bag shows that the other properties are on their defaults too, not just the two
    // compared above.
    QVERIFY(bag.isEmpty());
}

void tst_socialshare::accessibleAsFiveButtons() {
    // Must come before the first query for the strip: Qt keeps the accessible interface it has
    // once made for an object.
    SocialShare::installAccessibility();
    StripFixture f;
    QVERIFY(f.exposed());
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(&f.strip);
    QVERIFY(strip);
    QCOMPARE(strip->childCount(), 5);
    const QStringList names{"Twitter", "Facebook", "Google+", "LinkedIn", "Pinterest"};
    const QStringList addresses{defaultTwitterUrl, defaultFacebookUrl, defaultGoogleUrl, defaultLinkedinUrl,
                                defaultPinterestUrl};
    const QStringList tips{"Share on twitter.", "Share on Facebook.", "Share on Google.", "Share on LinkedIn.",
                           "Share on Pinterest."};
    int covered = 0;
    for (int i = 0; i < 5; ++i) {
        QAccessibleInterface* button = strip->child(i);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), names[i]);
        QCOMPARE(button->text(QAccessible::Description), tips[i]);
        // Parent and child have to agree in both directions, since a screen reader walks the tree
        // up as well as down.
        QCOMPARE(button->parent(), strip);
        QCOMPARE(strip->indexOfChild(button), i);
        // Its area is exactly the columns the mouse picks it at.
        const QRect area = f.strip.networkRect(i);
        QCOMPARE(networkForPixel(area.left() - f.image->x()), QString(SocialShare::networkKey(i)));
        // right() is the last column inside the rectangle, not the one after it. With both ends in
        // the same band, the whole area is in it.
        QCOMPARE(networkForPixel(area.right() - f.image->x()), QString(SocialShare::networkKey(i)));
        covered += area.width();
        // Accessible rectangles are in screen coordinates, while networkRect is relative to the
        // strip, hence the mapping. childAt below takes screen coordinates as well.
        QCOMPARE(button->rect().topLeft(), f.strip.mapToGlobal(area.topLeft()));
        QCOMPARE(strip->childAt(button->rect().center().x(), button->rect().center().y()), button);

        QAccessibleActionInterface* actions = button->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Waits for the result instead of reading it at once, so the press may be carried out
        // later from the event loop. Comparing with i + 1 proves one open for each press.
        QTRY_COMPARE(f.opener.opened.size(), i + 1);
        QCOMPARE(f.opener.opened.last(), addresses[i]);
        // Pressing a button also makes its network the selected one, although the mouse has not
        // moved.
        QCOMPARE(f.strip.selectedNetwork(), QString(SocialShare::networkKey(i)));
    }
    // Each area stays within its own band, so the widths can add up to 310 only if the five leave
    // no column of the picture uncovered.
    QCOMPARE(covered, 310);
}

// Supplies main() with an application object, which widgets need before they can be created. The
// .moc file included next holds the meta-object code for the test class, which is needed here
// because the class is declared in a source file and not in a header.
QTEST_MAIN(tst_socialshare)
#include "tst_socialshare.moc"
