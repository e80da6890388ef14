#pragma once

#include <QLabel>
#include <QPointer>

class QMovie;

// A small looping busy animation played from a file (an animated GIF), shown and hidden around work.
class BusyIndicator : public QLabel {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);

    // Loads and starts the animation; false (and nothing shown) when the file is missing or not an animation.
    bool load(const QString& path);
    bool hasAnimation() const;

private:
    QPointer<QMovie> m_movie;
};
