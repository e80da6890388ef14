#pragma once

#include "forms/OleColor.h"

#include <QFont>
#include <QImage>
#include <QKeySequence>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class PropertyBag;
class SystemInfo;

// The program's own push button: a light, glassy face with rounded corners in five states, an
// optional picture strip, and its own events. Every button of the program's windows is one.
//
// Its Enabled property is the widget's own enabled state: QWidget::setEnabled() on the button or on a
// window holding it gives the disabled look, drops the button from the tab order and stops its input.
// Its Font property is the widget's font; setting it redraws the face. The face is drawn at the
// display's device pixels, so it stays sharp at any scale factor; at scale 1 it is pixel-exact.
class VistaButton : public QWidget {
    Q_OBJECT
public:
    enum State { Normal = 0, Hot = 1, Pressed = 2, Focused = 3, Disabled = 4 };
    Q_ENUM(State)

    // displayName is the container's name for the instance (the caption of a new one); userMode is
    // false in a designer, where the tab stop is never touched.
    explicit VistaButton(const SystemInfo& system, QWidget* parent = nullptr, const QString& displayName = QString(),
                         bool userMode = true);
    ~VistaButton() override;

    // Properties, in interface order.
    WId hwnd();
    qint16 PictureOffset() const { return m_pictureOffset; }
    void setPictureOffset(qint16 value);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    bool NoBackground() const { return m_noBackground; }
    void setNoBackground(bool value);
    bool Enabled() const { return m_enabled; } // set with QWidget::setEnabled
    OleColor MaskColor() const { return m_maskColor; }
    void setMaskColor(OleColor value);
    bool UseMaskColor() const { return m_useMaskColor; }
    void setUseMaskColor(bool value);
    qint16 Pictures() const { return m_pictures; }
    void setPictures(qint16 value);
    QImage Picture() const { return m_picture; }
    void setPicture(const QImage& value);
    QFont Font() const { return font(); } // set with QWidget::setFont
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& value);

    // Container events.
    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // Event surface only (no window of the program starts a drag from a button).
    // Starts a drag from the button with the mouse, raising OLEStartDrag (the container fills the data and
    // may narrow the allowed effects; none cancels), OLEGiveFeedback while the target's answer changes,
    // OLESetData when a target asks for a format declared with empty data, and OLECompleteDrag with the
    // effect of the drop. Nothing happens while the button is disabled.
    void OLEDrag();

    // A completed click made by other means than the mouse or the space key (an assistive tool's
    // press action): raises Click when the button is enabled.
    void click();

    // The Alt shortcut of the caption's marked letter ("&Browse": Alt+B), empty when it marks none. While
    // the button is enabled and its window active, the shortcut moves the focus to the button and clicks it.
    QKeySequence mnemonic() const;

    // Lets assistive tools see every VistaButton as a push button with a press action. Call once
    // after the application object exists.
    static void installAccessibility();

    // State, for the windows' tests and for painting checks.
    State buttonState() const { return State(m_buttonState); }
    bool isDown() const { return m_isDown; }
    bool holdsFocus() const { return m_hasFocus; } // keeps it while another window is active
    bool hoverTimerRunning() const { return m_hoverTimer != nullptr; }
    // The persistent image the face is drawn into, in device pixels (its devicePixelRatio is the widget's).
    const QImage& image() const { return m_image; }

signals:
    // In declaration order. Every parameter is a reference: a directly connected handler may change it.
    void Click();
    // Event surface only: the windows of the program connect to Click alone. These let a container react
    // to the button as to any control, and the button's tests drive them.
    void OLECompleteDrag(qint32& Effect);
    void OLEDragDrop(QMimeData*& Data, qint32& Effect, qint16& Button, qint16& Shift, float& X, float& Y);
    void OLEDragOver(QMimeData*& Data, qint32& Effect, qint16& Button, qint16& Shift, float& X, float& Y,
                     qint16& State);
    void OLEGiveFeedback(qint32& Effect, bool& DefaultCursors);
    void OLESetData(QMimeData*& Data, qint16& DataFormat);
    void OLEStartDrag(QMimeData*& Data, qint32& AllowedEffects);
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseMove(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseIn();
    void MouseOut();

    // The implementation below the signals is private to the button.
protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Event surface only: drops raise OLEDragOver and OLEDragDrop for a container that listens.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Drawing.
    void redraw(); // the resize handling: paint the face, reshape when the size changed, show it
    void applyEnabled(bool value);
    void DrawButton(int state);
    void FillGradient(int x1, int y1, int x2, int y2, QRgb top, QRgb bottom);
    void DrawCaption();
    int DrawPicture(int captionWidth);
    void BuildRegion();
    // Input.
    bool SetState(int newState);
    bool IsMouseOver() const;
    void StartHover();
    void EndHover();
    void onHoverTick();
    void updateMnemonic();
    void activateMnemonic(bool ambiguous);
    // False when a handler of the raised event deleted the button: the caller must not touch it.
    bool handleMouseDown(qint16 button, qint16 shift, float x, float y);
    bool handleMouseUp(qint16 button, qint16 shift, float x, float y);
    bool insideSurface(float x, float y) const;
    void dragOver(QDropEvent* event, qint16 state); // event surface only
    // Properties.
    void PreparePicture();
    void SyncTabStop();
    bool containerTabStop() const;
    void setContainerTabStop(bool value);

    const SystemInfo& m_system;
    QString m_displayName;
    bool m_userMode;

    qint16 m_pictureOffset = 0;
    OleColor m_backColor = 0x00FFFFFF;
    bool m_noBackground = false;
    bool m_enabled = false;
    OleColor m_maskColor = 0;
    bool m_useMaskColor = false;
    qint16 m_pictures = 0;
    QImage m_picture;
    OleColor m_foreColor = 0;
    QString m_caption;

    QImage m_image;
    QImage m_pictureSurface; // the prepared picture; null when there is none to draw
    qint16 m_pictureWidth = 0;
    qint16 m_pictureHeight = 0;
    bool m_savedTabStop = false;
    bool m_tabStopSaved = false;
    qint16 m_lastWidth = 0;
    qint16 m_lastHeight = 0;
    int m_buttonState = Normal;
    bool m_isDown = false;
    bool m_hasFocus = false;
    bool m_clickArmed = false; // the surface's click: a left press inside, waiting for its release
    bool m_restoring = false;  // the stored Enabled goes to the widget without the setter's steps
    bool m_enterArmed = false; // an Enter press reached the button; its release clicks
    int m_mnemonicId = 0;      // the caption letter's shortcut, 0 when none is held
    QPointer<QTimer> m_hoverTimer;
    QPointer<QMimeData> m_dragData; // event surface only: the data of the drag over the button, for its leave
};
