#include "controls/vistabutton/VistaButton.h"

#include "forms/PropertyBag.h"
#include "platform/SystemInfo.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QShortcutEvent>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

// Every computed coordinate rounds to the nearest integer, an exact half to the even neighbour.
int roundHalfEven(double v) {
    return int(std::nearbyint(v)); // the default floating-point rounding mode is to-nearest-even
}

constexpr QRgb rgb(int r, int g, int b) {
    return qRgb(r, g, b);
}

// Gradient colours of each state: body upper top/bottom, body lower top/bottom, side strips likewise.
constexpr std::array<std::array<QRgb, 8>, 5> faceColors{{
    {rgb(242, 242, 242), rgb(235, 235, 235), rgb(221, 221, 221), rgb(207, 207, 207), rgb(251, 251, 251),
     rgb(250, 250, 250), rgb(246, 246, 246), rgb(243, 243, 243)},
    {rgb(234, 246, 253), rgb(217, 240, 252), rgb(190, 230, 253), rgb(167, 217, 245), rgb(249, 253, 254),
     rgb(245, 251, 254), rgb(239, 249, 254), rgb(233, 246, 253)},
    {rgb(228, 243, 251), rgb(196, 229, 246), rgb(152, 209, 239), rgb(104, 179, 219), rgb(176, 195, 206),
     rgb(154, 186, 203), rgb(120, 170, 197), rgb(85, 146, 181)},
    {rgb(236, 245, 250), rgb(230, 242, 248), rgb(206, 231, 244), rgb(187, 219, 237), rgb(52, 213, 254),
     rgb(51, 212, 253), rgb(56, 210, 252), rgb(42, 207, 250)},
    {rgb(244, 244, 244), rgb(244, 244, 244), rgb(244, 244, 244), rgb(244, 244, 244), rgb(252, 252, 252),
     rgb(252, 252, 252), rgb(252, 252, 252), rgb(252, 252, 252)},
}};

// Outline (0), highlight (1), corner pixels (2..19) and shade (20) of each state.
constexpr std::array<std::array<QRgb, 21>, 5> edgeColors{{
    {rgb(112, 112, 112), rgb(252, 252, 252), rgb(144, 144, 144), rgb(119, 119, 119), rgb(135, 136, 136),
     rgb(145, 145, 145), rgb(232, 232, 232), rgb(117, 117, 117), rgb(234, 234, 234), rgb(250, 250, 250),
     rgb(112, 112, 112), rgb(252, 252, 252), rgb(134, 134, 134), rgb(117, 117, 117), rgb(136, 136, 136),
     rgb(143, 143, 143), rgb(228, 228, 228), rgb(117, 117, 117), rgb(226, 226, 226), rgb(236, 236, 236),
     rgb(243, 243, 243)},
    {rgb(60, 127, 177),  rgb(250, 253, 254), rgb(102, 147, 181), rgb(66, 131, 179),  rgb(88, 138, 175),
     rgb(105, 157, 195), rgb(223, 235, 243), rgb(62, 128, 178),  rgb(225, 237, 244), rgb(247, 251, 254),
     rgb(62, 128, 178),  rgb(249, 253, 254), rgb(87, 138, 175),  rgb(62, 128, 178),  rgb(90, 139, 176),
     rgb(100, 155, 195), rgb(212, 231, 243), rgb(62, 129, 178),  rgb(211, 230, 242), rgb(220, 240, 251),
     rgb(232, 245, 252)},
    {rgb(44, 98, 139),  rgb(158, 176, 186), rgb(57, 89, 113),  rgb(46, 96, 134),   rgb(51, 86, 113),
     rgb(58, 104, 138), rgb(134, 157, 171), rgb(44, 95, 134),  rgb(134, 157, 171), rgb(186, 203, 213),
     rgb(44, 98, 139),  rgb(170, 188, 199), rgb(75, 117, 147), rgb(46, 100, 140),  rgb(71, 110, 140),
     rgb(47, 100, 138), rgb(99, 172, 211),  rgb(45, 97, 136),  rgb(85, 146, 181),  rgb(109, 181, 220),
     rgb(104, 179, 219)},
    {rgb(60, 127, 177), rgb(52, 213, 254), rgb(160, 190, 212), rgb(86, 143, 186), rgb(158, 188, 211),
     rgb(50, 146, 195), rgb(44, 199, 243), rgb(83, 142, 185),  rgb(45, 200, 244), rgb(107, 223, 253),
     rgb(60, 127, 177), rgb(52, 213, 254), rgb(155, 187, 210), rgb(81, 140, 184), rgb(158, 188, 211),
     rgb(50, 145, 194), rgb(37, 197, 242), rgb(83, 142, 185),  rgb(37, 196, 241), rgb(84, 210, 247),
     rgb(41, 206, 250)},
    {rgb(173, 178, 181), rgb(252, 252, 252), rgb(183, 187, 190), rgb(175, 180, 183), rgb(177, 181, 184),
     rgb(192, 195, 198), rgb(241, 242, 242), rgb(174, 179, 182), rgb(242, 242, 243), rgb(251, 251, 251),
     rgb(173, 178, 181), rgb(252, 252, 252), rgb(176, 181, 184), rgb(174, 179, 182), rgb(177, 182, 185),
     rgb(192, 195, 198), rgb(243, 243, 244), rgb(174, 179, 182), rgb(242, 242, 243), rgb(251, 251, 251),
     rgb(252, 252, 252)},
}};

// The left-hand pixel of each corner pair, with its EdgeColors entry; the right-hand one is (W-1-x, y).
struct CornerPixel {
    int x;
    int y; // rows counted from the top, or from the bottom (1 = H-1) for the lower corners
    int entry;
};
constexpr std::array<CornerPixel, 10> topCorners{
    {{1, 0, 2}, {2, 0, 3}, {0, 1, 4}, {1, 1, 5}, {2, 1, 6}, {0, 2, 7}, {1, 2, 8}, {2, 2, 9}, {0, 3, 10}, {1, 3, 11}}};
constexpr std::array<CornerPixel, 8> bottomCorners{
    {{1, 1, 12}, {2, 1, 13}, {0, 2, 14}, {1, 2, 15}, {2, 2, 16}, {0, 3, 17}, {1, 3, 18}, {2, 3, 19}}};

// A disabled caption: the grey of disabled text elsewhere, readable at 4.7:1 on the disabled face.
constexpr QRgb disabledCaption = rgb(109, 109, 109);

// 8-bit channel to the 16-bit channel of a gradient vertex: the value in the high byte.
constexpr int ToColor16(int v) {
    return v * 256;
}

// The face is designed in logical pixels and drawn into an image of device pixels: logical pixel x
// covers device columns deviceEdge(x) to deviceEdge(x + 1) - 1 (one column each at scale 1).
int deviceEdge(int v, qreal scale) {
    return int(std::floor(v * scale + 0.5));
}

// Fills the logical cells x1..x2-1, y1..y2-1, clipped to the image.
void fillCells(QImage& img, int x1, int y1, int x2, int y2, QRgb c) {
    const qreal s = img.devicePixelRatio();
    const int left = std::max(0, deviceEdge(x1, s));
    const int right = std::min(img.width(), deviceEdge(x2, s));
    const int top = std::max(0, deviceEdge(y1, s));
    const int bottom = std::min(img.height(), deviceEdge(y2, s));
    for (int y = top; y < bottom; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::fill(line + left, line + std::max(left, right), c);
    }
}

void setPixelSafe(QImage& img, int x, int y, QRgb c) {
    fillCells(img, x, y, x + 1, y + 1, c);
}

// One row from column x1 to x2 inclusive (nothing when x2 < x1).
void hline(QImage& img, int x1, int x2, int y, QRgb c) {
    if (x2 >= x1)
        fillCells(img, x1, y, x2 + 1, y + 1, c);
}

// The button numbers of the mouse events: 1 left, 2 right, 4 middle.
qint16 buttonCode(Qt::MouseButtons b) {
    qint16 code = 0;
    if (b & Qt::LeftButton)
        code |= 1;
    if (b & Qt::RightButton)
        code |= 2;
    if (b & Qt::MiddleButton)
        code |= 4;
    return code;
}

// The shift numbers of the mouse and key events: 1 Shift, 2 Ctrl, 4 Alt.
qint16 shiftCode(Qt::KeyboardModifiers m) {
    qint16 code = 0;
    if (m & Qt::ShiftModifier)
        code |= 1;
    if (m & Qt::ControlModifier)
        code |= 2;
    if (m & Qt::AltModifier)
        code |= 4;
    return code;
}

// Key codes as the events report them (the virtual-key numbers); 0 for keys without one.
qint16 keyCode(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) || key == Qt::Key_Space)
        return qint16(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return qint16(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

// Drop effects as the drag events report them: 1 copy, 2 move, 4 link.
qint32 effectCode(Qt::DropActions a) {
    qint32 code = 0;
    if (a & Qt::CopyAction)
        code |= 1;
    if (a & Qt::MoveAction)
        code |= 2;
    if (a & Qt::LinkAction)
        code |= 4;
    return code;
}

Qt::DropAction dropAction(qint32 effect) {
    if (effect & 1)
        return Qt::CopyAction;
    if (effect & 2)
        return Qt::MoveAction;
    if (effect & 4)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Clipboard format numbers of the drag events for the common kinds of data; 0 for others.
qint16 dataFormat(const QString& mime) {
    if (mime == QLatin1String("text/plain"))
        return 1;
    if (mime.startsWith(QLatin1String("image/")))
        return 8;
    if (mime == QLatin1String("text/uri-list"))
        return 15;
    if (mime == QLatin1String("text/html"))
        return -16639; // registered formats come out negative as 16-bit numbers
    return 0;
}

// Data of a drag started here: a format declared with empty data is rendered by the container on demand.
class SourceData final : public QMimeData {
public:
    std::function<void(QMimeData*&, qint16&)> render;

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override {
        const QVariant stored = QMimeData::retrieveData(mime, QMetaType::fromType<QByteArray>());
        if (render && stored.isValid() && stored.toByteArray().isEmpty()) {
            QMimeData* self = const_cast<SourceData*>(this);
            qint16 format = dataFormat(mime);
            render(self, format);
        }
        return QMimeData::retrieveData(mime, type);
    }
};

OleColor colorFromVariant(const QVariant& v) {
    // Stored as a signed 32-bit number (0x8000000F comes back negative) or as a wider one.
    return OleColor(quint64(v.toLongLong()) & 0xFFFFFFFFu);
}

bool isEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The caption as shown: an ampersand marks the next character, a doubled one stands for itself.
QString captionText(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i >= caption.size())
            break;
        out += caption.at(i);
    }
    return out;
}

int himetricFromPixels(int px) {
    return roundHalfEven(px * 2540.0 / 96.0);
}

// What assistive tools see of a button: a push button named by its accessible name or, without one,
// by its caption as shown, with a press action that clicks it.
class VistaButtonAccessible final : public QAccessibleWidget {
public:
    explicit VistaButtonAccessible(VistaButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        auto* button = static_cast<VistaButton*>(widget());
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return captionText(button->Caption());
        if (t == QAccessible::Accelerator)
            return button->mnemonic().toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        const QKeySequence key = static_cast<VistaButton*>(widget())->mnemonic();
        if (action == pressAction() && !key.isEmpty())
            return {key.toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // The caller gets its answer first: a Click handler may run for a long time (a digest).
        QPointer<VistaButton> button = static_cast<VistaButton*>(widget());
        QTimer::singleShot(0, button, [button] { button->click(); });
    }
};

QAccessibleInterface* vistaButtonAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("VistaButton") && object && object->isWidgetType())
        return new VistaButtonAccessible(static_cast<VistaButton*>(object));
    return nullptr;
}

} // namespace

VistaButton::VistaButton(const SystemInfo& system, QWidget* parent, const QString& displayName, bool userMode)
    : QWidget(parent), m_system(system), m_displayName(displayName), m_userMode(userMode) {
    // Initialize: pixels and a persistent image are the widget's own nature here; the state starts Normal.
    m_buttonState = Normal;
    m_isDown = false;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true); // moves without a button arrive too: they drive the hot look and MouseIn
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

VistaButton::~VistaButton() = default;

// ---- Properties ---------------------------------------------------------------------------------

WId VistaButton::hwnd() {
    return winId();
}

void VistaButton::setPictureOffset(qint16 value) {
    m_pictureOffset = value; // shows at the next redraw
}

void VistaButton::setBackColor(OleColor value) {
    m_backColor = value;
    redraw();
}

void VistaButton::setNoBackground(bool value) {
    m_noBackground = value;
    redraw();
}

void VistaButton::applyEnabled(bool value) {
    m_enabled = value;
    m_buttonState = value ? Normal : Disabled;
    SyncTabStop();
    redraw();
}

void VistaButton::setMaskColor(OleColor value) {
    m_maskColor = value;
    redraw();
}

void VistaButton::setUseMaskColor(bool value) {
    m_useMaskColor = value;
    redraw();
}

void VistaButton::setPictures(qint16 value) {
    m_pictures = std::clamp<qint16>(value, 1, 2);
    redraw();
}

void VistaButton::setPicture(const QImage& value) {
    m_picture = value;
    PreparePicture();
    redraw();
}

void VistaButton::setForeColor(OleColor value) {
    m_foreColor = value;
    redraw();
}

void VistaButton::setCaption(const QString& value) {
    m_caption = value;
    updateMnemonic();
    redraw();
}

// ---- Container events ---------------------------------------------------------------------------

void VistaButton::InitProperties() {
    setForeColor(0);
    setCaption(m_displayName);
    QFont f = font();
    f.setFamily(QStringLiteral("Arial"));
    m_restoring = true; // the surface's font name alone: no redraw
    setFont(f);
    m_restoring = false;
    m_pictures = 2;
    setUseMaskColor(true); // redraws while Enabled is still false: the caption comes out grey until the next redraw
    m_maskColor = 0x0000FF00;
    m_enabled = true;
}

void VistaButton::ReadProperties(const PropertyBag& bag) {
    m_restoring = true; // the values go straight into their fields: no redraw until the end
    m_caption = bag.ReadProperty(QStringLiteral("Caption"), QString()).toString();
    updateMnemonic();
    m_foreColor = colorFromVariant(bag.ReadProperty(QStringLiteral("ForeColor"), 0));
    setFont(bag.ReadProperty(QStringLiteral("Font"), font()).value<QFont>());
    m_picture = bag.ReadProperty(QStringLiteral("Picture"), QImage()).value<QImage>();
    m_pictures = qint16(bag.ReadProperty(QStringLiteral("Pictures"), 0).toInt()); // kept as stored, unclamped
    m_useMaskColor = bag.ReadProperty(QStringLiteral("UseMaskColor"), false).toBool();
    m_maskColor = colorFromVariant(bag.ReadProperty(QStringLiteral("MaskColor"), 0));
    m_enabled = bag.ReadProperty(QStringLiteral("Enabled"), false).toBool();
    m_noBackground = bag.ReadProperty(QStringLiteral("NoBackground"), false).toBool();
    m_backColor = colorFromVariant(bag.ReadProperty(QStringLiteral("BackColor"), qlonglong(buttonFaceColor)));
    m_pictureOffset = qint16(bag.ReadProperty(QStringLiteral("PictureOffset"), 0).toInt());
    // The widget takes the stored state without the Enabled setter's steps, which follow below.
    setEnabled(m_enabled);
    m_restoring = false;
    m_enabled = isEnabled(); // a window that is disabled already holds the button disabled

    PreparePicture();
    if (!m_enabled)
        m_buttonState = Disabled;
    SyncTabStop();
    redraw();
}

void VistaButton::WriteProperties(PropertyBag& bag) const {
    // No defaults: every entry is always stored. Colours as signed 32-bit numbers.
    bag.WriteProperty(QStringLiteral("Caption"), m_caption);
    bag.WriteProperty(QStringLiteral("ForeColor"), qint32(m_foreColor));
    bag.WriteProperty(QStringLiteral("Font"), font());
    bag.WriteProperty(QStringLiteral("Picture"), m_picture);
    bag.WriteProperty(QStringLiteral("Pictures"), int(m_pictures));
    bag.WriteProperty(QStringLiteral("UseMaskColor"), m_useMaskColor);
    bag.WriteProperty(QStringLiteral("MaskColor"), qint32(m_maskColor));
    bag.WriteProperty(QStringLiteral("Enabled"), m_enabled);
    bag.WriteProperty(QStringLiteral("NoBackground"), m_noBackground);
    bag.WriteProperty(QStringLiteral("BackColor"), qint32(m_backColor));
    bag.WriteProperty(QStringLiteral("PictureOffset"), int(m_pictureOffset));
}

void VistaButton::PreparePicture() {
    // The picture's size travels in 1/100 mm, the image taken at 96 dots per inch.
    const int widthHimetric = m_picture.isNull() ? 0 : himetricFromPixels(m_picture.width());
    const int heightHimetric = m_picture.isNull() ? 0 : himetricFromPixels(m_picture.height());
    if (widthHimetric <= 0 || heightHimetric <= 0) {
        m_pictureSurface = QImage(); // width and height keep their old values
        return;
    }
    // Alpha plays no part: the frame is copied as an opaque bitmap.
    m_pictureSurface = m_picture.convertToFormat(QImage::Format_RGB32);
    m_pictureWidth = qint16(roundHalfEven(widthHimetric * 96.0 / 2540.0));
    m_pictureHeight = qint16(roundHalfEven(heightHimetric * 96.0 / 2540.0));
}

bool VistaButton::containerTabStop() const {
    return focusPolicy() & Qt::TabFocus;
}

void VistaButton::setContainerTabStop(bool value) {
    const int policy = value ? (focusPolicy() | Qt::TabFocus) : (focusPolicy() & ~Qt::TabFocus);
    setFocusPolicy(Qt::FocusPolicy(policy));
}

void VistaButton::SyncTabStop() {
    if (!m_userMode)
        return; // a designer's tab order is never touched
    if (m_enabled) {
        if (m_tabStopSaved && containerTabStop() != m_savedTabStop)
            setContainerTabStop(m_savedTabStop);
    } else if (containerTabStop()) {
        m_savedTabStop = true;
        setContainerTabStop(false);
        m_tabStopSaved = true;
    }
}

// ---- Drawing ------------------------------------------------------------------------------------

void VistaButton::redraw() {
    DrawButton(m_buttonState);
    if (width() != m_lastWidth || height() != m_lastHeight) {
        BuildRegion();
        m_lastWidth = qint16(width());
        m_lastHeight = qint16(height());
    }
    update();
}

void VistaButton::resizeEvent(QResizeEvent*) {
    redraw();
}

void VistaButton::paintEvent(QPaintEvent*) {
    // Moved to a screen of another scale: the face is drawn again for its device pixels.
    if (m_image.devicePixelRatio() != devicePixelRatioF())
        DrawButton(m_buttonState);
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

void VistaButton::FillGradient(int x1, int y1, int x2, int y2, QRgb top, QRgb bottom) {
    if (x1 > x2)
        std::swap(x1, x2);
    // Device rows: at a scale above 1 the colour runs over every device row, not in logical steps.
    const qreal s = m_image.devicePixelRatio();
    const int d1 = deviceEdge(y1, s);
    const int d2 = deviceEdge(y2, s);
    if (d2 <= d1)
        return;
    const std::array<int, 3> t{ToColor16(qRed(top)), ToColor16(qGreen(top)), ToColor16(qBlue(top))};
    const std::array<int, 3> b{ToColor16(qRed(bottom)), ToColor16(qGreen(bottom)), ToColor16(qBlue(bottom))};
    const int left = std::max(0, deviceEdge(x1, s));
    const int right = std::min(m_image.width(), deviceEdge(x2, s));
    for (int y = std::max(0, d1); y < std::min(d2, m_image.height()); ++y) {
        // Interpolated in 16 bits, the quotient cut toward zero; the 8-bit channel is the high byte.
        std::array<int, 3> c{};
        for (int i = 0; i < 3; ++i)
            c[i] = (t[i] + (b[i] - t[i]) * (y - d1) / (d2 - d1)) >> 8;
        QRgb* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        std::fill(line + left, line + std::max(left, right), qRgb(c[0], c[1], c[2]));
    }
}

void VistaButton::DrawButton(int state) {
    const int W = width();
    const int H = height();
    const qreal scale = devicePixelRatioF();
    const QSize deviceSize(int(std::ceil(W * scale - 1e-9)), int(std::ceil(H * scale - 1e-9)));
    if (m_image.size() != deviceSize || m_image.devicePixelRatio() != scale) {
        m_image = QImage(deviceSize, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(scale);
    }
    if (m_image.isNull())
        return;
    const int s = std::clamp(state, 0, 4);
    const auto& face = faceColors[s];
    const auto& edge = edgeColors[s];
    const int S = roundHalfEven(H / 2.2);

    m_image.fill(toQColor(m_backColor, m_system));
    if (m_noBackground && (state == Normal || state == Focused || state == Disabled)) {
        DrawCaption();
        return;
    }

    FillGradient(2, 2, W - 2, S, face[0], face[1]);
    FillGradient(2, S, W - 2, H - 2, face[2], face[3]);
    FillGradient(1, 3, 2, S, face[4], face[5]);
    FillGradient(W - 2, 3, W - 1, S, face[4], face[5]);
    FillGradient(1, S, 2, H - 3, face[6], face[7]);
    FillGradient(W - 1, S, W - 2, H - 3, face[6], face[7]);

    if (state == Pressed) {
        hline(m_image, 3, 6, 1, rgb(151, 170, 180));
        hline(m_image, 3, 6, 2, rgb(220, 237, 246));
        hline(m_image, 7, 10, 1, rgb(157, 175, 185));
        hline(m_image, W - 7, W - 4, 1, rgb(151, 170, 180));
        hline(m_image, W - 7, W - 4, 2, rgb(220, 237, 246));
        hline(m_image, W - 11, W - 8, 1, rgb(157, 175, 185));
        hline(m_image, 3, 6, H - 2, rgb(99, 172, 211));
        hline(m_image, 3, 6, H - 3, rgb(109, 181, 220));
        hline(m_image, 7, 10, H - 2, rgb(104, 178, 218));
        setPixelSafe(m_image, 2, 3, rgb(220, 237, 245));
        setPixelSafe(m_image, W - 3, 3, rgb(220, 237, 245));
    }
    if (state == Focused) {
        hline(m_image, 3, W - 4, 2, rgb(166, 233, 251));
        hline(m_image, 3, W - 4, H - 3, rgb(132, 213, 239));
        FillGradient(2, 3, 3, S, rgb(165, 232, 251), rgb(161, 230, 249));
        FillGradient(W - 2, 3, W - 3, S, rgb(165, 232, 251), rgb(161, 230, 249));
        FillGradient(2, S, 3, H - 3, rgb(146, 222, 245), rgb(133, 213, 240));
        FillGradient(W - 2, S, W - 3, H - 3, rgb(146, 222, 245), rgb(133, 213, 240));
    }

    DrawCaption();

    hline(m_image, 0, W - 1, 0, edge[0]);
    hline(m_image, 0, W - 1, H - 1, edge[0]);
    fillCells(m_image, 0, 0, 1, H, edge[0]);
    fillCells(m_image, W - 1, 0, W, H, edge[0]);
    hline(m_image, 3, W - 4, 1, edge[1]);
    hline(m_image, 3, W - 4, H - 2, edge[20]);

    for (const CornerPixel& c : topCorners) {
        setPixelSafe(m_image, c.x, c.y, edge[c.entry]);
        setPixelSafe(m_image, W - 1 - c.x, c.y, edge[c.entry]);
    }
    for (const CornerPixel& c : bottomCorners) {
        setPixelSafe(m_image, c.x, H - c.y, edge[c.entry]);
        setPixelSafe(m_image, W - 1 - c.x, H - c.y, edge[c.entry]);
    }
}

void VistaButton::DrawCaption() {
    const int W = width();
    const int H = height();
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font());
    p.setPen(m_enabled ? QColor(toQColor(m_foreColor & 0x00FFFFFFu)) : QColor(disabledCaption));

    // Measured without drawing, as wrapped at the full width; a word wider than that widens it.
    const QRect measured =
        p.boundingRect(QRect(0, 0, W, H), Qt::TextWordWrap | Qt::AlignHCenter | Qt::TextShowMnemonic, m_caption);
    const int tw = m_caption.isEmpty() ? 0 : measured.width();
    const int th = m_caption.isEmpty() ? 0 : measured.height();

    p.end(); // the picture is copied pixel by pixel
    const int cut = DrawPicture(tw);
    if (m_caption.isEmpty())
        return;
    p.begin(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font());
    p.setPen(m_enabled ? QColor(toQColor(m_foreColor & 0x00FFFFFFu)) : QColor(disabledCaption));

    int left = 3;
    if (!m_pictureSurface.isNull())
        left = roundHalfEven(double(m_pictureWidth) / std::max<int>(m_pictures, 1) + 8 - cut);
    const QRect box(QPoint(left, roundHalfEven((H - th) / 2.0)),
                    QPoint(W - 3 - 1, roundHalfEven((H + th) / 2.0) - 1)); // right and bottom are exclusive edges
    const int align = cut > 0 ? Qt::AlignLeft : Qt::AlignHCenter;
    p.drawText(box, Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignTop | align, m_caption); // clipped to the box
}

int VistaButton::DrawPicture(int tw) {
    if (m_pictureSurface.isNull())
        return 0;
    const int W = width();
    const int H = height();
    // A stored strip count below 1 is drawn as a single frame.
    const int pictures = std::max<int>(m_pictures, 1);
    const double fw = double(m_pictureWidth) / pictures;
    const int ph = m_pictureHeight;

    double X = m_caption.isEmpty() ? (W - fw) / 2.0 : (W - tw - fw - 5) / 2.0;
    int Y = roundHalfEven((H - ph) / 2.0);
    if (m_isDown) {
        X += m_pictureOffset;
        Y += m_pictureOffset;
    }
    double rc = 0;
    if (X + fw > W - 3)
        rc = (W - 3 - X) - fw;
    double lc = 0;
    if (X < 3) {
        lc = 3 - X;
        X = 3;
    }
    int bc = 0;
    if (H - 3 < Y + ph)
        bc = H - 3 - Y - ph;
    int tc = 0;
    if (Y < 3) {
        tc = 3 - Y;
        Y = 3;
    }
    int frame = 0;
    if (m_pictures > 1 && !m_enabled)
        frame = 1;
    if (m_pictures == 3 && m_enabled && m_isDown)
        frame = 2;

    const int w = roundHalfEven(fw - lc + rc);
    const int h = ph - tc + bc;
    const int srcX = roundHalfEven(frame * fw + lc);
    const int srcY = tc;
    const int dstX = roundHalfEven(X);
    const QRgb mask = toQColor(m_maskColor & 0x00FFFFFFu).rgb();
    const qreal scale = m_image.devicePixelRatio();
    if (w > 0 && h > 0 && scale != std::floor(scale)) {
        // Between whole scales a pixel-for-block copy would draw some pixels wider than others: the
        // frame is smoothed onto the device pixels instead, the mask colour made transparent first.
        QImage frameImage = m_pictureSurface.copy(srcX, srcY, w, h).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < frameImage.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(frameImage.scanLine(y));
            for (int x = 0; x < frameImage.width(); ++x)
                if (m_useMaskColor && (line[x] | 0xFF000000u) == mask)
                    line[x] = 0;
                else
                    line[x] |= 0xFF000000u;
        }
        QPainter p(&m_image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(dstX, Y, w, h), frameImage);
        return roundHalfEven(lc);
    }
    // Nothing to copy when the cuts leave no width or height.
    for (int j = 0; j < h; ++j) {
        const int sy = srcY + j;
        if (sy < 0 || sy >= m_pictureSurface.height())
            continue;
        const QRgb* src = reinterpret_cast<const QRgb*>(m_pictureSurface.constScanLine(sy));
        for (int i = 0; i < w; ++i) {
            const int sx = srcX + i;
            if (sx < 0 || sx >= m_pictureSurface.width())
                continue;
            const QRgb c = src[sx] | 0xFF000000u;
            if (m_useMaskColor && c == mask)
                continue; // the mask colour is left out
            setPixelSafe(m_image, dstX + i, Y + j, c);
        }
    }
    return roundHalfEven(lc);
}

void VistaButton::BuildRegion() {
    const int W = width();
    const int H = height();
    QRegion shape(0, 0, W, H);
    for (const QPoint& corner : {QPoint(0, 0), QPoint(0, H - 1), QPoint(W - 1, 0), QPoint(W - 1, H - 1)})
        shape -= QRegion(corner.x(), corner.y(), 1, 1);
    setMask(shape);
}

// ---- Input --------------------------------------------------------------------------------------

bool VistaButton::SetState(int newState) {
    const int old = m_buttonState;
    m_buttonState = newState;
    if (old != newState)
        redraw();
    return old != newState;
}

bool VistaButton::IsMouseOver() const {
    // The widget under the pointer must be this one: a child or a window on top counts as not over.
    return QApplication::widgetAt(QCursor::pos()) == this;
}

void VistaButton::StartHover() {
    if (m_hoverTimer)
        return;
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Hover"));
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, &VistaButton::onHoverTick);
    m_hoverTimer = timer;
    timer->start();
}

void VistaButton::EndHover() {
    if (!m_hoverTimer)
        return;
    // Removed now, freed once its own tick has returned.
    QTimer* timer = m_hoverTimer;
    timer->stop();
    timer->setParent(nullptr);
    timer->deleteLater();
    if (m_enabled && !m_isDown)
        SetState(m_hasFocus ? Focused : Normal);
    m_hoverTimer = nullptr;
    emit MouseOut();
}

void VistaButton::onHoverTick() {
    if (!IsMouseOver())
        EndHover();
}

bool VistaButton::insideSurface(float x, float y) const {
    return x >= 0 && x < width() && y >= 0 && y < height();
}

bool VistaButton::handleMouseDown(qint16 button, qint16 shift, float x, float y) {
    if (!m_enabled)
        return true;
    const QPointer<VistaButton> self(this);
    emit MouseDown(button, shift, x, y);
    if (!self)
        return false;
    m_isDown = true;
    SetState(Pressed);
    update();
    return true;
}

bool VistaButton::handleMouseUp(qint16 button, qint16 shift, float x, float y) {
    if (!m_enabled)
        return true;
    const QPointer<VistaButton> self(this);
    emit MouseUp(button, shift, x, y);
    if (!self)
        return false;
    m_isDown = false;
    // The handler may have moved the point.
    if (insideSurface(x, y))
        SetState(Hot);
    else
        SetState(m_hasFocus ? Focused : Normal);
    return true;
}

void VistaButton::mousePressEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    // The surface's click needs a left press inside; any button counts as a press.
    if (event->button() == Qt::LeftButton)
        m_clickArmed = rect().contains(pos.toPoint());
    event->accept();
    handleMouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), float(pos.x()), float(pos.y()));
}

void VistaButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!m_enabled)
        return;
    qint16 button = buttonCode(event->buttons());
    qint16 shift = shiftCode(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    const QPointer<VistaButton> self(this);
    emit MouseMove(button, shift, x, y);
    if (!self)
        return;
    if (insideSurface(x, y)) {
        emit MouseIn();
        if (!self)
            return;
        if (SetState(m_isDown ? Pressed : Hot))
            StartHover();
    } else {
        SetState(Hot);
    }
}

void VistaButton::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    const bool click = event->button() == Qt::LeftButton && m_clickArmed && rect().contains(pos.toPoint());
    if (event->button() == Qt::LeftButton)
        m_clickArmed = false;
    event->accept();
    if (handleMouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), float(pos.x()), float(pos.y())) &&
        click && m_enabled)
        emit Click();
}

void VistaButton::keyPressEvent(QKeyEvent* event) {
    const bool space = event->key() == Qt::Key_Space;
    const bool enter = isEnterKey(event->key());
    // Space and Enter are the button's own; other keys go on to the window.
    event->setAccepted(space || enter);
    // Enter clicks on its release only when its press came here too: a dialog that Enter closed on
    // the press hands the release to this button, which must not open it again.
    if (enter)
        m_enterArmed = true;
    // A held key repeats the press; its paired auto-repeat releases are dropped below.
    if ((space || enter) && !handleMouseDown(0, 0, 0, 0))
        return;
    if (!m_enabled)
        return;
    const QPointer<VistaButton> self(this);
    qint16 code = keyCode(event->key());
    qint16 shift = shiftCode(event->modifiers());
    emit KeyDown(code, shift);
    if (!self || !m_enabled)
        return;
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).unicode() < 256 && text.at(0).unicode() != 127) {
        qint16 ascii = qint16(text.at(0).unicode());
        emit KeyPress(ascii);
    }
}

void VistaButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const bool enter = isEnterKey(event->key());
    const bool space = event->key() == Qt::Key_Space;
    const bool activate = space || (enter && m_enterArmed);
    if (enter)
        m_enterArmed = false;
    event->setAccepted(activate);
    const QPointer<VistaButton> self(this);
    if (activate) {
        if (!handleMouseUp(0, 0, IsMouseOver() ? 0.0f : -1.0f, 0) || !m_enabled)
            return;
        emit Click(); // its handler may run the event loop, in which the button can go away
        if (!self)
            return;
    }
    if (m_enabled) {
        qint16 code = keyCode(event->key());
        qint16 shift = shiftCode(event->modifiers());
        emit KeyUp(code, shift);
    }
}

void VistaButton::focusInEvent(QFocusEvent*) {
    m_hasFocus = true;
    if (!IsMouseOver() && m_enabled && !m_isDown)
        SetState(Focused);
}

void VistaButton::focusOutEvent(QFocusEvent* event) {
    m_enterArmed = false; // its release goes elsewhere now
    // Another window or a popup taking the keyboard leaves the focus in this window where it is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_hasFocus = false;
    if (!IsMouseOver() && m_enabled)
        SetState(Normal);
}

void VistaButton::changeEvent(QEvent* event) {
    // The Enabled property: set on the button or on a window holding it.
    if (event->type() == QEvent::EnabledChange && !m_restoring && isEnabled() != m_enabled)
        applyEnabled(isEnabled());
    if (event->type() == QEvent::FontChange && !m_restoring)
        redraw();
    QWidget::changeEvent(event);
}

bool VistaButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == m_mnemonicId) {
        activateMnemonic(static_cast<QShortcutEvent*>(event)->isAmbiguous());
        return true;
    }
    // While the window was inactive the focus may have moved on inside it without a focus-out
    // reaching this button (focus-outs caused by the deactivation are ignored above); catch up when
    // the window is active again.
    if (event->type() == QEvent::WindowActivate && m_hasFocus && window()->focusWidget() != this) {
        m_hasFocus = false;
        if (!IsMouseOver() && m_enabled)
            SetState(Normal);
    }
    return QWidget::event(event);
}

// ---- Drag and drop ------------------------------------------------------------------------------

void VistaButton::dragOver(QDropEvent* event, qint16 state) {
    // The button takes part in drag and drop only when its container handles the drag events.
    const bool handled = isSignalConnected(QMetaMethod::fromSignal(&VistaButton::OLEDragOver)) ||
                         isSignalConnected(QMetaMethod::fromSignal(&VistaButton::OLEDragDrop));
    if (!m_enabled || !handled) {
        event->ignore();
        return;
    }
    QMimeData* data = const_cast<QMimeData*>(event->mimeData());
    m_dragData = data;
    qint32 effect = effectCode(event->possibleActions());
    qint16 button = buttonCode(event->buttons());
    qint16 shift = shiftCode(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    emit OLEDragOver(data, effect, button, shift, x, y, state);
    const Qt::DropAction action = dropAction(effect & effectCode(event->possibleActions()));
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void VistaButton::dragEnterEvent(QDragEnterEvent* event) {
    dragOver(event, 0);
}

void VistaButton::dragMoveEvent(QDragMoveEvent* event) {
    dragOver(event, 2);
}

void VistaButton::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    if (!m_enabled)
        return;
    QMimeData* data = m_dragData.data();
    m_dragData = nullptr;
    qint32 effect = 0;
    qint16 button = 0;
    qint16 shift = shiftCode(QApplication::keyboardModifiers());
    const QPointF pos = mapFromGlobal(QCursor::pos().toPointF());
    float x = float(pos.x());
    float y = float(pos.y());
    qint16 state = 1;
    emit OLEDragOver(data, effect, button, shift, x, y, state);
}

void VistaButton::dropEvent(QDropEvent* event) {
    m_dragData = nullptr;
    if (!m_enabled) {
        event->ignore();
        return;
    }
    QMimeData* data = const_cast<QMimeData*>(event->mimeData());
    qint32 effect = effectCode(event->dropAction() != Qt::IgnoreAction ? Qt::DropActions(event->dropAction())
                                                                       : event->possibleActions());
    qint16 button = buttonCode(event->buttons());
    qint16 shift = shiftCode(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    emit OLEDragDrop(data, effect, button, shift, x, y);
    const Qt::DropAction action = dropAction(effect & effectCode(event->possibleActions()));
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void VistaButton::updateMnemonic() {
    if (m_mnemonicId) {
        releaseShortcut(m_mnemonicId);
        m_mnemonicId = 0;
    }
    // A designer edits the caption; the letter means nothing there.
    if (!m_userMode)
        return;
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    // Only while the button's window is active; the shortcut map skips it while the button is disabled or hidden.
    if (!key.isEmpty())
        m_mnemonicId = grabShortcut(key, Qt::WindowShortcut);
}

QKeySequence VistaButton::mnemonic() const {
    return m_userMode ? QKeySequence::mnemonic(m_caption) : QKeySequence();
}

void VistaButton::activateMnemonic(bool ambiguous) {
    if (!m_enabled)
        return;
    // As a letter on any push button does: the focus moves to the button, then it clicks. A letter two
    // buttons share only moves the focus, one press to the next.
    if (focusPolicy() & Qt::TabFocus)
        setFocus(Qt::ShortcutFocusReason);
    if (!ambiguous)
        emit Click();
}

void VistaButton::click() {
    if (m_enabled)
        emit Click();
}

void VistaButton::installAccessibility() {
    QAccessible::installFactory(vistaButtonAccessibleFactory);
}

void VistaButton::OLEDrag() {
    if (!m_enabled)
        return;
    QPointer<VistaButton> self(this);
    auto* source = new SourceData;
    source->render = [self](QMimeData*& data, qint16& format) {
        if (self && self->m_enabled)
            emit self->OLESetData(data, format);
    };
    QMimeData* data = source;
    qint32 allowed = 1 | 2; // copy or move
    emit OLEStartDrag(data, allowed);
    const Qt::DropActions actions =
        Qt::DropActions(((allowed & 1) ? Qt::CopyAction : 0) | ((allowed & 2) ? Qt::MoveAction : 0) |
                        ((allowed & 4) ? Qt::LinkAction : 0));
    // The data object stays the button's own, whatever the handler did with the reference.
    if (!self || actions == Qt::IgnoreAction) {
        delete source;
        return;
    }
    auto* drag = new QDrag(this); // owns the data from here on
    drag->setMimeData(source);
    connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
        if (!m_enabled)
            return;
        qint32 effect = effectCode(action);
        bool defaultCursors = true;
        emit OLEGiveFeedback(effect, defaultCursors);
    });
    const Qt::DropAction result = drag->exec(actions, Qt::CopyAction);
    if (!self)
        return; // the button went away during the drag
    drag->deleteLater();
    if (!m_enabled)
        return;
    qint32 effect = effectCode(result);
    emit OLECompleteDrag(effect);
}
