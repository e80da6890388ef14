#include "app/widgets/TextBox.h"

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
    // The desktop's colours changed: look the system colour up again.
    if (!m_applying && event->type() == QEvent::PaletteChange && isSystemColor(m_backColor))
        applyBackColor();
    QLineEdit::changeEvent(event);
}

void TextBox::applyBackColor() {
    m_applying = true;
    QPalette pal = palette();
    const QColor colour = toQColor(m_backColor, m_system);
    // The same background whether the box is enabled, disabled or inactive; only the text greys.
    pal.setColor(QPalette::Active, QPalette::Base, colour);
    pal.setColor(QPalette::Inactive, QPalette::Base, colour);
    pal.setColor(QPalette::Disabled, QPalette::Base, colour);
    // Greyed text that stays readable: 5.1:1 on white and 4.5:1 on the button face, where the style's
    // lighter greys give 1.8:1 (disabled text) and 3.9:1 (placeholder text).
    pal.setColor(QPalette::Disabled, QPalette::Text, greyTextColor);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::PlaceholderText, greyTextColor);
    setPalette(pal);
    m_applying = false;
}
