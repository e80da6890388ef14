#include "platform/BusyIndicator.h"

#include <QFileInfo>
#include <QMovie>

BusyIndicator::BusyIndicator(QWidget* parent) : QLabel(parent) {
    // No translucent-background attribute: it would keep a background the host fills (the window's white)
    // from being painted while the widget still counts as opaque, leaving those pixels unpainted. Without a
    // background of its own a label is transparent anyway.
    setAlignment(Qt::AlignCenter);
}

bool BusyIndicator::load(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    auto* movie = new QMovie(path, QByteArray(), this);
    if (!movie->isValid() || movie->frameCount() == 0) {
        delete movie;
        return false;
    }
    if (m_movie)
        m_movie->deleteLater();
    m_movie = movie;
    movie->setCacheMode(QMovie::CacheAll);
    setMovie(movie);
    movie->start();
    return true;
}

bool BusyIndicator::hasAnimation() const {
    return m_movie && m_movie->isValid();
}
