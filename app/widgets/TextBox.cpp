#include "app/widgets/TextBox.h"

#include "app/rules/ReadableText.h"
#include "platform/SystemInfo.h"

#include <QEvent>

TextBox::TextBox(const SystemInfo& system, OleColor backColor, QWidget* parent)
    : QLineEdit(parent), m_system(system), m_backColor(backColor) {
    applyBackColor();
}

void TextBox::setBackColor(OleColor value) {
    if (value == m_backColor)
        return;
    m_backColor = value;
    applyBackColor();
}

void TextBox::changeEvent(QEvent* event) {
    // The desktop's colours changed: look the system colour and the theme's text colour up again.
    if (!m_applying && event->type() == QEvent::PaletteChange)
        applyBackColor();
    QLineEdit::changeEvent(event);
}

void TextBox::applyBackColor() {
    m_applying = true;
    // From what the box inherits, so that the theme's text colour is the one weighed each time.
    setPalette(QPalette());
    QPalette pal = palette();
    const OleColor back = resolveColor(m_backColor, m_system);
    const QColor colour = toQColor(back);
    // Greyed text that stays readable: 5.1:1 on white and 4.5:1 on the button face, where the style's
    // lighter greys give 1.8:1 (disabled text) and 3.9:1 (placeholder text); lighter on a dark face.
    const QColor grey = toQColor(ReadableText::greyOn(back, fromQColor(QColor(greyTextColor))));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The same background whether the box is enabled, disabled or inactive; only the text greys.
        pal.setColor(group, QPalette::Base, colour);
        pal.setColor(group, QPalette::PlaceholderText, grey);
        // A dark theme's light text would vanish on the check colours, green and red: those take black.
        const OleColor text = fromQColor(pal.color(group, QPalette::Text));
        pal.setColor(group, QPalette::Text,
                     group == QPalette::Disabled ? grey : toQColor(ReadableText::textOn(back, text)));
    }
    setPalette(pal);
    m_applying = false;
}
