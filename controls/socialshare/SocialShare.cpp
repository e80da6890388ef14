/*
 * Shows a picture of five share buttons and opens the share page of the one clicked. The picture
 * is a single label, so a button is just a band of its width: pickRegion turns the mouse position
 * into m_selectedNetwork, and openSelected builds the address from that key, the current texts and
 * the settings. Assistive tools see five separate buttons instead, whose press action goes through
 * share() into the same two steps. The texts come from defaults, a property bag or the setters,
 * and networks are addressed by an index from 0 to 4 whose order the key, name and tooltip lookups
 * share.
 */
#include "controls/socialshare/SocialShare.h"

#include "forms/PropertyBag.h"
#include "platform/UrlOpener.h"

#include "resources/include/FerrowPictures.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <array>

namespace {

// InitProperties, ReadProperties and WriteProperties share these defaults, so a change here
// reaches all three.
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

// One button of the strip for assistive tools: a push button named by its network, with a press action.
class ShareButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ShareButtonAccessible(SocialShare* strip, int index) : m_strip(strip), m_index(index) {}

    // Turns false once the strip is destroyed, as the QPointer then reads null; a tool may hold
    // this interface longer than the strip lives.
    bool isValid() const override { return m_strip; }
    // The button is a band of the picture with no object of its own, which is why
    // SocialShareAccessible registers it and finds it by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_strip); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The name is fixed per network, while the description is the tooltip text held at that
    // moment, so it follows the property.
    QString text(QAccessible::Text t) const override {
        if (!m_strip)
            return QString();
        if (t == QAccessible::Name)
            return SocialShare::networkName(m_index);
        if (t == QAccessible::Description)
            return m_strip->networkToolTip(m_index);
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!m_strip)
            return QRect();
        // Qt expects screen coordinates from rect(), and childAt tests screen points against them.
        const QRect local = m_strip->networkRect(m_index);
        return QRect(m_strip->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State st;
        st.invisible = !m_strip || !m_strip->isVisible();
        st.disabled = m_strip && !m_strip->isEnabled();
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast must come before the conversion to a void pointer: with two base classes the
        // action part sits at its own address.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction() || !m_strip || !m_strip->isEnabled())
            return;
        // The caller gets its answer before the page opens.
        const QPointer<SocialShare> strip = m_strip;
        const int index = m_index;
        // The lambda holds copies instead of this interface, which may be deleted before the timer
        // fires; with the strip as context, the call is dropped if the strip goes first.
        QTimer::singleShot(0, strip, [strip, index] { strip->share(index); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SocialShare> m_strip;
    int m_index;
};

// The strip for assistive tools: a group of the five buttons in place of its one picture.
class SocialShareAccessible final : public QAccessibleWidget {
public:
    // Registering hands each button to Qt, which owns it from then on; the ids kept here are the
    // way to find and delete it.
    explicit SocialShareAccessible(SocialShare* strip) : QAccessibleWidget(strip, QAccessible::Grouping) {
        for (int i = 0; i < SocialShare::networkCount; ++i)
            m_ids[i] = QAccessible::registerAccessibleInterface(new ShareButtonAccessible(strip, i));
    }
    ~SocialShareAccessible() override {
        for (const QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }
    QString text(QAccessible::Text t) const override {
        // An accessible name set on the strip by its host wins over this fallback.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QStringLiteral("Share");
        return QAccessibleWidget::text(t);
    }
    // Replaces the base class's count, which would offer the picture label as a child.
    int childCount() const override { return SocialShare::networkCount; }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < SocialShare::networkCount ? QAccessible::accessibleInterface(m_ids[index])
                                                               : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Lookup by id returns the same pointer each time, so comparing pointers identifies the
        // button.
        for (int i = 0; i < SocialShare::networkCount; ++i)
            if (QAccessible::accessibleInterface(m_ids[i]) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < SocialShare::networkCount; ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        // A point in the strip beside the picture hits no button and gives null.
        return nullptr;
    }

private:
    std::array<QAccessible::Id, SocialShare::networkCount> m_ids{};
};

QAccessibleInterface* socialShareAccessibleFactory(const QString& className, QObject* object) {
    // The string has to match the class name in the strip's meta-object; for other classes the
    // null result lets Qt try its other factories.
    if (className == QLatin1String("SocialShare") && object && object->isWidgetType())
        return new SocialShareAccessible(static_cast<SocialShare*>(object));
    return nullptr;
}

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
    // Without tracking, moves arrive only while a button is held down, so hovering would pick no
    // network and show no tooltip.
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

// The value is not stored; the notice is the whole effect. ForeColor works the same way.
void SocialShare::setCaption(const QString&) {
    emit propertyChanged(QStringLiteral("Caption"));
}
void SocialShare::setForeColor(OleColor) {
    emit propertyChanged(QStringLiteral("ForeColor"));
}
// A new tooltip reaches the picture at the next pick, when pickRegion copies it to the label; the
// tooltips below behave alike.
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
// Unlike the messages, this and UrlToShare enter the address unencoded, so they have to arrive
// ready for use in a query.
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
    // These two defaults come from the settings, so m_settings must be set before the constructor
    // calls this.
    m_texts.PostPhotoUrlPinterest = m_settings.defaultPhotoUrl;
    m_texts.UrlToShare = m_settings.defaultUrlToShare;
}

void SocialShare::ReadProperties(const PropertyBag& bag) {
    // Each name must match the one WriteProperties uses, or a saved value is not found again.
    // Fields are set directly, without notices.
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
    // The defaults must be the ones ReadProperties passes, so that both directions agree on what
    // an absent entry means.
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
    // No event is consumed: after the strip has looked at it, the label still gets it.
    switch (event->type()) {
    case QEvent::MouseMove:
        pickRegion(static_cast<QMouseEvent*>(event)->position().x());
        break;
    case QEvent::MouseButtonPress:
        // A double click opens the page once: Qt reports its second press as a separate event
        // type, so the flag stays false for the second release.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressedOnImage = true;
        break;
    case QEvent::MouseButtonRelease: {
        // A click is a left press and release on the picture; the release may carry no move before it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Releasing outside the picture cancels the click. Inside it, the network picked by the
        // last move counts, even if the press was on another button.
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
    // On a picture 200 pixels wide, x 61 gives 0.305 and Twitter, x 62 gives 0.31 and Facebook.
    // The choice stays after the mouse leaves.
    m_selectedNetwork = pickNetwork(r);
    QString tip;
    for (int i = 0; i < networkCount; ++i)
        if (networkKey(i) == m_selectedNetwork)
            tip = networkToolTip(i);
    m_image->setToolTip(tip);
}

void SocialShare::openSelected() {
    // Before any movement the address is empty; it is handed over all the same. A refused or failed
    // open changes nothing here, so the result is not looked at.
    m_opener.openUrl(buildShareUrl(m_selectedNetwork, m_texts, m_settings));
}

QString SocialShare::networkKey(int index) {
    // This order is shared with networkName and with the cases in networkToolTip; a reordering has
    // to touch all three.
    static constexpr std::array<const char*, networkCount> keys{ShareKey::twitter, ShareKey::facebook, ShareKey::google,
                                                                ShareKey::linkedin, ShareKey::pinterest};
    return index >= 0 && index < networkCount ? QString::fromLatin1(keys[std::size_t(index)]) : QString();
}

QString SocialShare::networkName(int index) {
    static constexpr std::array<const char*, networkCount> names{"Twitter", "Facebook", "Google+", "LinkedIn",
                                                                 "Pinterest"};
    return index >= 0 && index < networkCount ? QString::fromLatin1(names[std::size_t(index)]) : QString();
}

QRect SocialShare::networkRect(int index) const {
    // The columns the mouse would pick this network at, so the areas and the picking always agree.
    const QString key = networkKey(index);
    const int width = m_image->width();
    int first = -1;
    int last = -1;
    // pickNetwork gives each network one unbroken band, so the first and last matching columns
    // bound it. At a width of 200, Facebook has columns 62 to 109 and comes out 48 wide.
    for (int x = 0; x < width; ++x)
        if (pickNetwork(float(x) / float(width)) == key) {
            if (first < 0)
                first = x;
            last = x;
        }
    // An index outside 0 to 4 has an empty key, which matches no column.
    if (first < 0)
        return QRect();
    return QRect(m_image->x() + first, m_image->y(), last - first + 1, m_image->height());
}

QString SocialShare::networkToolTip(int index) const {
    switch (index) {
    case 0:
        return m_tooltipTwitter;
    case 1:
        return m_tooltipFacebook;
    case 2:
        return m_tooltipGoogle;
    case 3:
        return m_tooltipLinkedin;
    case 4:
        return m_tooltipPinterest;
    default:
        return QString();
    }
}

void SocialShare::share(int index) {
    const QRect area = networkRect(index);
    if (area.isEmpty())
        return;
    // The leftmost column of the band picks this very network, since networkRect used the same
    // division. The selection and tooltip change as if the mouse had moved there, and a later
    // click without a move uses them.
    pickRegion(area.left() - m_image->x());
    openSelected();
}

void SocialShare::installAccessibility() {
    // Qt keeps the interface it made for an object, so the factory has to be in place before a
    // tool first asks about a strip.
    QAccessible::installFactory(socialShareAccessibleFactory);
}
