#include "controls/socialshare/SocialShare.h"

#include "platform/PropertyBag.h"
#include "platform/UrlOpener.h"

#include "resources/include/FerrowPictures.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>

namespace {

const QString defaultTooltipTwitter = QStringLiteral("Share on twitter.");
const QString defaultTooltipFacebook = QStringLiteral("Share on Facebook.");
const QString defaultTooltipGoogle = QStringLiteral("Share on Google.");
const QString defaultTooltipLinkedin = QStringLiteral("Share on LinkedIn.");
const QString defaultTooltipPinterest = QStringLiteral("Share on Pinterest.");
const QString defaultPostMessageTwitter = QStringLiteral("Message to post to Twitter (140 characters max).");
const QString defaultPostMessagePinterest = QStringLiteral("Message to post to Pinterest");
const QString defaultPostMessageLinkedin = QStringLiteral("Message to post to LinkedIn.");
const QString defaultPostTitleLinkedIn = QStringLiteral("LinkedIn share title");

// The hand cursor points with the tip of its index finger.
constexpr QPoint cursorHotSpot = ferrow::pictures::handHotSpot;

} // namespace

SocialShare::SocialShare(UrlOpener& opener, const ShareSettings& settings, QWidget* parent)
    : QWidget(parent), m_opener(opener), m_settings(settings) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(designSize);

    // No layout: the picture keeps its design place and size whatever the strip's size.
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("IMG"));
    m_image->setGeometry(imageGeometry);
    m_image->setScaledContents(true);
    m_image->setMouseTracking(true);
    // A missing picture leaves a blank (white) strip that still works.
    const QPixmap picture(QString::fromLatin1(picturePath));
    if (!picture.isNull())
        m_image->setPixmap(picture);
    const QPixmap hand(QString::fromLatin1(cursorPath));
    m_image->setCursor(hand.isNull() ? QCursor(Qt::PointingHandCursor)
                                     : QCursor(hand, cursorHotSpot.x(), cursorHotSpot.y()));
    m_image->installEventFilter(this);

    InitProperties();
}

void SocialShare::setText(QString& field, const QString& value, const char* name) {
    field = value;
    emit propertyChanged(QString::fromLatin1(name));
}

void SocialShare::setCaption(const QString&) {
    emit propertyChanged(QStringLiteral("Caption"));
}
void SocialShare::setForeColor(OleColor) {
    emit propertyChanged(QStringLiteral("ForeColor"));
}
void SocialShare::setTooltipTwitter(const QString& value) {
    setText(m_tooltipTwitter, value, "TooltipTwitter");
}
void SocialShare::setTooltipFacebook(const QString& value) {
    setText(m_tooltipFacebook, value, "TooltipFacebook");
}
void SocialShare::setTooltipGoogle(const QString& value) {
    setText(m_tooltipGoogle, value, "TooltipGoogle");
}
void SocialShare::setTooltipLinkedin(const QString& value) {
    setText(m_tooltipLinkedin, value, "TooltipLinkedin");
}
void SocialShare::setTooltipPinterest(const QString& value) {
    setText(m_tooltipPinterest, value, "TooltipPinterest");
}
void SocialShare::setPostMessageTwitter(const QString& value) {
    setText(m_texts.PostMessageTwitter, value, "PostMessageTwitter");
}
void SocialShare::setPostMessagePinterest(const QString& value) {
    setText(m_texts.PostMessagePinterest, value, "PostMessagePinterest");
}
void SocialShare::setPostMessageLinkedin(const QString& value) {
    setText(m_texts.PostMessageLinkedin, value, "PostMessageLinkedin");
}
void SocialShare::setPostTitleLinkedIn(const QString& value) {
    setText(m_texts.PostTitleLinkedIn, value, "PostTitleLinkedIn");
}
void SocialShare::setPostPhotoUrlPinterest(const QString& value) {
    setText(m_texts.PostPhotoUrlPinterest, value, "PostPhotoUrlPinterest");
}
void SocialShare::setUrlToShare(const QString& value) {
    setText(m_texts.UrlToShare, value, "UrlToShare");
}

// The container's own loading sets the fields directly: no property-changed notices.
void SocialShare::InitProperties() {
    m_tooltipTwitter = defaultTooltipTwitter;
    m_tooltipFacebook = defaultTooltipFacebook;
    m_tooltipGoogle = defaultTooltipGoogle;
    m_tooltipLinkedin = defaultTooltipLinkedin;
    m_tooltipPinterest = defaultTooltipPinterest;
    m_texts.PostMessageTwitter = defaultPostMessageTwitter;
    m_texts.PostMessagePinterest = defaultPostMessagePinterest;
    m_texts.PostMessageLinkedin = defaultPostMessageLinkedin;
    m_texts.PostTitleLinkedIn = defaultPostTitleLinkedIn;
    m_texts.PostPhotoUrlPinterest = m_settings.defaultPhotoUrl;
    m_texts.UrlToShare = m_settings.defaultUrlToShare;
}

void SocialShare::ReadProperties(const PropertyBag& bag) {
    const auto read = [&bag](const char* name, const QString& defaultValue) {
        return bag.ReadProperty(QString::fromLatin1(name), defaultValue).toString();
    };
    m_tooltipTwitter = read("TooltipTwitter", defaultTooltipTwitter);
    m_tooltipFacebook = read("TooltipFacebook", defaultTooltipFacebook);
    m_tooltipGoogle = read("TooltipGoogle", defaultTooltipGoogle);
    m_tooltipLinkedin = read("TooltipLinkedin", defaultTooltipLinkedin);
    m_tooltipPinterest = read("TooltipPinterest", defaultTooltipPinterest);
    m_texts.PostMessageTwitter = read("PostMessageTwitter", defaultPostMessageTwitter);
    m_texts.PostMessagePinterest = read("PostMessagePinterest", defaultPostMessagePinterest);
    m_texts.PostMessageLinkedin = read("PostMessageLinkedin", defaultPostMessageLinkedin);
    m_texts.PostTitleLinkedIn = read("PostTitleLinkedIn", defaultPostTitleLinkedIn);
    m_texts.PostPhotoUrlPinterest = read("PostPhotoUrlPinterest", m_settings.defaultPhotoUrl);
    m_texts.UrlToShare = read("UrlToShare", m_settings.defaultUrlToShare);
}

void SocialShare::WriteProperties(PropertyBag& bag) const {
    const auto write = [&bag](const char* name, const QString& value, const QString& defaultValue) {
        bag.WriteProperty(QString::fromLatin1(name), value, defaultValue);
    };
    write("TooltipTwitter", m_tooltipTwitter, defaultTooltipTwitter);
    write("TooltipFacebook", m_tooltipFacebook, defaultTooltipFacebook);
    write("TooltipGoogle", m_tooltipGoogle, defaultTooltipGoogle);
    write("TooltipLinkedin", m_tooltipLinkedin, defaultTooltipLinkedin);
    write("TooltipPinterest", m_tooltipPinterest, defaultTooltipPinterest);
    write("PostMessageTwitter", m_texts.PostMessageTwitter, defaultPostMessageTwitter);
    write("PostMessagePinterest", m_texts.PostMessagePinterest, defaultPostMessagePinterest);
    write("PostMessageLinkedin", m_texts.PostMessageLinkedin, defaultPostMessageLinkedin);
    write("PostTitleLinkedIn", m_texts.PostTitleLinkedIn, defaultPostTitleLinkedIn);
    write("PostPhotoUrlPinterest", m_texts.PostPhotoUrlPinterest, m_settings.defaultPhotoUrl);
    write("UrlToShare", m_texts.UrlToShare, m_settings.defaultUrlToShare);
}

bool SocialShare::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_image)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        pickRegion(static_cast<QMouseEvent*>(event)->position().x());
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressedOnImage = true;
        break;
    case QEvent::MouseButtonRelease: {
        // A click is a left press and release on the picture; the release may carry no move before it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const bool click = m_pressedOnImage && m_image->rect().contains(mouse->position().toPoint());
        m_pressedOnImage = false;
        if (click)
            openSelected();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SocialShare::pickRegion(qreal x) {
    // The position is measured against the picture's own width. In pixels or in twips (both times 15)
    // the quotient is the same real number, so the single-precision result is the same. The width
    // never changes, so it is never zero.
    const float r = float(x) / float(m_image->width());
    m_selectedNetwork = pickNetwork(r);
    QString tip;
    if (m_selectedNetwork == QLatin1String(ShareKey::twitter))
        tip = m_tooltipTwitter;
    else if (m_selectedNetwork == QLatin1String(ShareKey::pinterest))
        tip = m_tooltipPinterest;
    else if (m_selectedNetwork == QLatin1String(ShareKey::facebook))
        tip = m_tooltipFacebook;
    else if (m_selectedNetwork == QLatin1String(ShareKey::google))
        tip = m_tooltipGoogle;
    else
        tip = m_tooltipLinkedin;
    m_image->setToolTip(tip);
}

void SocialShare::openSelected() {
    // Before any movement the address is empty; it is handed over all the same. A refused or failed
    // open changes nothing here, so the result is not looked at.
    m_opener.openUrl(buildShareUrl(m_selectedNetwork, m_texts, m_settings));
}
