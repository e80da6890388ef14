#include "app/rules/DigestColours.h"

#include "checksum/CheckText.h"

namespace DigestColours {

bool textsMatch(const QString& a, const QString& b) {
    return a.toUpper() == b.toUpper();
}

OleColor pairColour(const Side& a, const Side& b) {
    for (const Side* side : {&a, &b})
        if (side->state == State::Running || side->state == State::Empty)
            return neutral;
    if (a.state == State::Failed || b.state == State::Failed)
        return mismatch;
    return textsMatch(a.text, b.text) ? match : mismatch;
}

} // namespace DigestColours

namespace DigestColours {

OleColor checkColour(const Side& first, const Side& check, const QString& firstFileName, const DigestOf& digestOf) {
    for (const Side* side : {&first, &check})
        if (side->state == State::Running || side->state == State::Empty)
            return neutral;
    if (first.state == State::Failed || check.state == State::Failed)
        return mismatch;
    const auto sameName = [](std::string_view a, std::string_view b) {
        return QString::fromUtf8(a.data(), qsizetype(a.size()))
                   .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
    };
    const CheckText::Reading reading = CheckText::read(check.text.toStdString(), firstFileName.toStdString(), sameName);
    using Kind = CheckText::Reading::Kind;
    switch (reading.kind) {
    case Kind::Empty:
    case Kind::OtherFile:
        return mismatch;
    case Kind::Text:
        return textsMatch(QString::fromStdString(reading.digest), first.text) ? match : mismatch;
    case Kind::Digest:
        break;
    }
    const QString digest = QString::fromStdString(reading.digest);
    if (reading.algorithm == Algorithm::Md5)
        return textsMatch(digest, first.text) ? match : mismatch;
    const std::optional<QString> other = digestOf ? digestOf(*reading.algorithm) : std::nullopt;
    return other && textsMatch(digest, *other) ? match : mismatch;
}

} // namespace DigestColours
