#pragma once

#include "controls/socialshare/ShareAddress.h"
#include "controls/socialshare/ShareSettings.h"
#include "forms/OleColor.h"

#include <QWidget>

class PropertyBag;
class QLabel;
class UrlOpener;

// A strip of five share buttons (Twitter, Facebook, Google+, LinkedIn, Pinterest) drawn as one
// picture. Moving the mouse over the picture picks the network under the pointer and shows its tool
// tip; a click opens that network's share page through the UrlOpener, with the shared address and
// the texts of the properties below as they are at the time of the click.
//
// The picture is the child QLabel "IMG"; it keeps its place and size whatever the strip's size.
class SocialShare : public QWidget {
    Q_OBJECT
    // Help texts a designer shows for the properties.
    Q_CLASSINFO("Caption", "Returns/sets the text displayed in an object's title bar or below an object's icon.")
    Q_CLASSINFO("ForeColor", "Returns/sets the foreground color used to display text and graphics in an object.")
    Q_CLASSINFO("PostTitleLinkedIn", "Title or breif 4-8 word headline of the LinkedIn Share.")
    Q_CLASSINFO("PostPhotoUrlPinterest", "The url or web address of the photo or image you are sharing to Pinterest.")
    Q_CLASSINFO("UrlToShare", "The web address or url you are sharing to all the social networks (twitter, facebook, "
                              "google+, pinterest and linkedin.")
    Q_PROPERTY(QString TooltipTwitter READ TooltipTwitter WRITE setTooltipTwitter)
    Q_PROPERTY(QString TooltipFacebook READ TooltipFacebook WRITE setTooltipFacebook)
    Q_PROPERTY(QString TooltipGoogle READ TooltipGoogle WRITE setTooltipGoogle)
    Q_PROPERTY(QString TooltipLinkedin READ TooltipLinkedin WRITE setTooltipLinkedin)
    Q_PROPERTY(QString TooltipPinterest READ TooltipPinterest WRITE setTooltipPinterest)
    Q_PROPERTY(QString PostMessageTwitter READ PostMessageTwitter WRITE setPostMessageTwitter)
    Q_PROPERTY(QString PostMessagePinterest READ PostMessagePinterest WRITE setPostMessagePinterest)
    Q_PROPERTY(QString PostMessageLinkedin READ PostMessageLinkedin WRITE setPostMessageLinkedin)
    Q_PROPERTY(QString PostTitleLinkedIn READ PostTitleLinkedIn WRITE setPostTitleLinkedIn)
    Q_PROPERTY(QString PostPhotoUrlPinterest READ PostPhotoUrlPinterest WRITE setPostPhotoUrlPinterest)
    Q_PROPERTY(QString UrlToShare READ UrlToShare WRITE setUrlToShare)

public:
    // Design size 4665 x 690 twips; the picture sits at 0, 60 twips, 4650 x 495 twips.
    static constexpr QSize designSize{311, 46};
    static constexpr QRect imageGeometry{0, 4, 310, 33};
    // From the program's resources when linked; a missing one leaves no picture and the standard hand.
    static constexpr const char* picturePath = ":/pictures/sharestrip.png";
    static constexpr const char* cursorPath = ":/pictures/hand.png";

    // A new strip starts on its defaults (as InitProperties leaves it).
    SocialShare(UrlOpener& opener, const ShareSettings& settings, QWidget* parent = nullptr);

    // Properties, in interface order. Caption and ForeColor are write-only and store nothing: they only
    // send the property-changed notice. Every setter sends it, also when the value does not change.
    void setCaption(const QString& value);
    void setForeColor(OleColor value);
    QString TooltipTwitter() const { return m_tooltipTwitter; }
    void setTooltipTwitter(const QString& value);
    QString TooltipFacebook() const { return m_tooltipFacebook; }
    void setTooltipFacebook(const QString& value);
    QString TooltipGoogle() const { return m_tooltipGoogle; }
    void setTooltipGoogle(const QString& value);
    QString TooltipLinkedin() const { return m_tooltipLinkedin; }
    void setTooltipLinkedin(const QString& value);
    QString TooltipPinterest() const { return m_tooltipPinterest; }
    void setTooltipPinterest(const QString& value);
    QString PostMessageTwitter() const { return m_texts.PostMessageTwitter; }
    void setPostMessageTwitter(const QString& value);
    QString PostMessagePinterest() const { return m_texts.PostMessagePinterest; }
    void setPostMessagePinterest(const QString& value);
    QString PostMessageLinkedin() const { return m_texts.PostMessageLinkedin; }
    void setPostMessageLinkedin(const QString& value);
    QString PostTitleLinkedIn() const { return m_texts.PostTitleLinkedIn; }
    void setPostTitleLinkedIn(const QString& value);
    QString PostPhotoUrlPinterest() const { return m_texts.PostPhotoUrlPinterest; }
    void setPostPhotoUrlPinterest(const QString& value);
    QString UrlToShare() const { return m_texts.UrlToShare; }
    void setUrlToShare(const QString& value);

    // Container events: a new instance, a restored one, a saved one. A value equal to its default is
    // not written; an absent one reads as its default.
    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // The key of the network last under the mouse; empty until the mouse first moves over the picture.
    QString selectedNetwork() const { return m_selectedNetwork; }

    // The five buttons of the picture, left to right, as assistive tools see them: the network's key,
    // its name and the button's area in the strip's coordinates.
    static constexpr int networkCount = 5;
    static QString networkKey(int index);
    static QString networkName(int index);
    QRect networkRect(int index) const;
    // Picks the network as the mouse would and opens its share page, as a click on its button does.
    void share(int index);
    QString networkToolTip(int index) const;

    // Lets assistive tools see every strip as five buttons with a press action each. Call once after
    // the application object exists.
    static void installAccessibility();

    QSize sizeHint() const override { return designSize; }

signals:
    // The container's "a property changed" notice, with the property's name.
    void propertyChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setText(QString& field, const QString& value, const char* name);
    void pickRegion(qreal x);
    void openSelected();

    UrlOpener& m_opener;
    const ShareSettings m_settings;
    QLabel* m_image = nullptr;
    bool m_pressedOnImage = false;

    QString m_selectedNetwork;
    ShareTexts m_texts;
    QString m_tooltipTwitter;
    QString m_tooltipFacebook;
    QString m_tooltipGoogle;
    QString m_tooltipLinkedin;
    QString m_tooltipPinterest;
};
