#include "platform/BusyIndicator.h"

#include <QFileInfo>
#include <QMovie>

BusyIndicator::BusyIndicator(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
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
