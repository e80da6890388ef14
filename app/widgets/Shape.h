#pragma once

#include "forms/OleColor.h"

#include <QWidget>

class SystemInfo;

// A square legend shape: filled with a colour, with a thin border in the window-text colour.
class Shape : public QWidget {
    Q_OBJECT
public:
    Shape(const SystemInfo& system, OleColor fillColor, QWidget* parent = nullptr);

    OleColor FillColor() const { return m_fillColor; }
    OleColor BorderColor() const { return m_borderColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SystemInfo& m_system;
    OleColor m_fillColor;
    OleColor m_borderColor = systemColorFlag + 8u; // window text
};
