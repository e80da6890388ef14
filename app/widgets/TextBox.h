#pragma once

#include "forms/OleColor.h"

#include <QLineEdit>

class SystemInfo;

// A one-line text box whose back colour is stored as the window stores it (0x00BBGGRR or a system
// colour); a system colour is looked up only when the box is drawn, so a theme change shows at once. Its
// text keeps the theme's colour where that reads on the back colour, and turns black (or white) where not.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    TextBox(const SystemInfo& system, OleColor backColor, QWidget* parent = nullptr);

    // The colour of greyed text (a disabled box's text and the placeholder text) on a light back colour.
    static constexpr QRgb greyTextColor = 0xFF6D6D6D; // 109, 109, 109

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyBackColor();

    const SystemInfo& m_system;
    OleColor m_backColor;
    bool m_applying = false;
};
