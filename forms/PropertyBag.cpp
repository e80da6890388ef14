/*
 * Keeps named values in a list and converts them to and from text with one "name = value" line per
 * entry. Reading a file hands its text to the line parser, which turns each right-hand side into a
 * typed variant and stores it through the same write call that controls use. Writing text back
 * formats each entry by its variant type, in list order. Reads, writes and lookups share one
 * search that ignores the case of names.
 */
#include "forms/PropertyBag.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QRegularExpression>

namespace {

// The type check comes first because a variant that holds no image also yields a null QImage, and
// would otherwise equal an empty picture.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::QImage || b.typeId() == QMetaType::QImage)
        return a.typeId() == b.typeId() && a.value<QImage>() == b.value<QImage>();
    return a == b;
}

// Doubles inner quotes so that parseQuoted can tell them from the closing one: a "b" c is written
// as "a ""b"" c".
QString quoted(const QString& s) {
    QString out = s;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString formatValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough to read the same double back. A whole number such as
        // 2.0 is printed as 2, so parseValue returns it as an int.
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QFont: {
        const QFont f = v.value<QFont>();
        QString s = QStringLiteral("Font(%1, %2").arg(quoted(f.family())).arg(f.pointSizeF());
        if (f.bold())
            s += QStringLiteral(", bold");
        if (f.italic())
            s += QStringLiteral(", italic");
        if (f.underline())
            s += QStringLiteral(", underline");
        return s + QLatin1Char(')');
    }
    case QMetaType::QImage: {
        // A null image has no PNG data to encode; parseValue reads this bare form back as a null
        // QImage.
        if (v.value<QImage>().isNull())
            return QStringLiteral("Picture(png:)");
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        v.value<QImage>().save(&buffer, "PNG");
        return QStringLiteral("Picture(png:%1)").arg(QString::fromLatin1(png.toBase64()));
    }
    default:
        return quoted(v.toString());
    }
}

// Reads a "..." text starting at pos (which holds the opening quote); advances pos past the closing quote.
bool parseQuoted(const QString& s, qsizetype& pos, QString& out) {
    out.clear();
    for (qsizetype i = pos + 1; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('"')) {
            // Two quotes in a row stand for one in the text, and the index skips the second so
            // that it does not end the string.
            if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('"')) {
                out += QLatin1Char('"');
                ++i;
                continue;
            }
            pos = i + 1;
            return true;
        }
        out += s.at(i);
    }
    // No closing quote was found; pos is left where it was.
    return false;
}

// Tries the forms from the most specific to the least and sets out only on success. Quoted text
// comes first, so "True" or "12" in quotes stays a string.
bool parseValue(const QString& raw, const QString& baseDir, QVariant& out) {
    const QString v = raw.trimmed();
    if (v.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        QString text;
        // The closing quote must be the last character; "a" b is refused.
        if (!parseQuoted(v, pos, text) || pos != v.size())
            return false;
        out = text;
        return true;
    }
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    static const QRegularExpression hex(QStringLiteral("^&H([0-9A-Fa-f]{1,8})&?$"));
    if (const auto m = hex.match(v); m.hasMatch()) {
        // Eight digits at most fit 32 bits, and the cast keeps the bit pattern: &H80000012&
        // becomes the negative int -2147483630.
        out = int(m.captured(1).toUInt(nullptr, 16));
        return true;
    }
    bool ok = false;
    // Must come before the double test, which would also accept whole numbers. Values outside the
    // int range, such as 3000000000, stay 64-bit.
    if (const qlonglong n = v.toLongLong(&ok); ok) {
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            out = int(n);
        else
            out = n;
        return true;
    }
    if (const double d = v.toDouble(&ok); ok) {
        out = d;
        return true;
    }
    if (v.startsWith(QLatin1String("Font("), Qt::CaseInsensitive) && v.endsWith(QLatin1Char(')'))) {
        qsizetype pos = 5;
        QString family;
        if (pos >= v.size() || v.at(pos) != QLatin1Char('"') || !parseQuoted(v, pos, family))
            return false;
        // Takes what lies between the family and the final bracket. For Font("Arial", 9, bold)
        // that is ", 9, bold"; skipping empty parts drops the piece before the first comma,
        // leaving 9 and bold.
        const QStringList rest = v.mid(pos, v.size() - pos - 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QFont font(family);
        bool sizeSeen = false;
        for (const QString& part : rest) {
            const QString p = part.trimmed();
            // The first item has to be a positive size; style words are accepted only after it.
            // With no items at all, the font keeps its default size.
            if (!sizeSeen) {
                const double size = p.toDouble(&ok);
                if (!ok || size <= 0)
                    return false;
                font.setPointSizeF(size);
                sizeSeen = true;
            } else if (p == QLatin1String("bold")) {
                font.setBold(true);
            } else if (p == QLatin1String("italic")) {
                font.setItalic(true);
            } else if (p == QLatin1String("underline")) {
                font.setUnderline(true);
            } else {
                return false;
            }
        }
        out = font;
        return true;
    }
    if (v.startsWith(QLatin1String("Picture("), Qt::CaseInsensitive) && v.endsWith(QLatin1Char(')'))) {
        const QString inner = v.mid(8, v.size() - 9).trimmed();
        QImage image;
        if (inner == QLatin1String("png:")) {
            out = QImage(); // an empty picture, as a button without one stores it
            return true;
        }
        if (inner.startsWith(QLatin1String("png:"))) {
            image.loadFromData(QByteArray::fromBase64(inner.mid(4).toLatin1()), "PNG");
        } else {
            qsizetype pos = 0;
            QString path;
            if (inner.isEmpty() || inner.at(0) != QLatin1Char('"') || !parseQuoted(inner, pos, path))
                return false;
            // A leading colon marks a Qt resource path, which must not be joined to a folder.
            // Other relative paths are resolved against baseDir when one is given.
            if (!path.startsWith(QLatin1Char(':')) && QFileInfo(path).isRelative() && !baseDir.isEmpty())
                path = QDir(baseDir).filePath(path);
            image.load(path);
        }
        // A picture that cannot be loaded or decoded makes the value unreadable, unlike the
        // explicit empty form above.
        if (image.isNull())
            return false;
        out = image;
        return true;
    }
    return false;
}

} // namespace

qsizetype PropertyBag::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const {
    const qsizetype i = indexOf(name);
    return i < 0 ? defaultValue : m_entries.at(i).second;
}

// A value equal to a valid default is not stored, and an older entry is removed, so a later read
// falls back to the default its caller passes. Without a valid default the value is stored
// whatever it is. Overwriting keeps the entry's position and the first spelling of its name.
void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) {
    const qsizetype i = indexOf(name);
    if (defaultValue.isValid() && sameValue(value, defaultValue)) {
        if (i >= 0)
            m_entries.removeAt(i);
        return;
    }
    if (i >= 0)
        m_entries[i].second = value;
    else
        m_entries.append({name, value});
}

bool PropertyBag::contains(const QString& name) const {
    return indexOf(name) >= 0;
}

QStringList PropertyBag::names() const {
    QStringList out;
    for (const auto& e : m_entries)
        out << e.first;
    return out;
}

// One unreadable line discards everything read so far and returns an empty bag. When a name occurs
// twice, the later value wins.
PropertyBag PropertyBag::fromText(const QString& text, const QString& baseDir, QString* error) {
    PropertyBag bag;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first equals sign separates, so a value may contain more of them. A line
        // without one, or starting with one, gets an empty name and is rejected before its value
        // is parsed.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        QVariant value;
        const QString name = eq > 0 ? line.left(eq).trimmed() : QString();
        if (name.isEmpty() || !parseValue(line.mid(eq + 1), baseDir, value)) {
            // n counts from 0, while the message numbers lines from 1.
            if (error)
                *error = QStringLiteral("line %1: cannot read \"%2\"").arg(n + 1).arg(line);
            return PropertyBag();
        }
        bag.WriteProperty(name, value);
    }
    return bag;
}

PropertyBag PropertyBag::fromFile(const QString& path, QString* error) {
    // A record that cannot be read leaves its control with no properties at all (a button without
    // caption or colours): say so, whether or not the caller looks at the error.
    QString why;
    QFile file(path);
    PropertyBag bag;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        bag = fromText(QString::fromUtf8(file.readAll()), QFileInfo(path).absolutePath(), &why);
    else
        why = file.errorString();
    if (!why.isEmpty())
        qWarning("cannot read the stored record %s: %s", qPrintable(path), qPrintable(why));
    // Also assigned on success, which clears any older message; fromText leaves the caller's
    // string alone in that case.
    if (error)
        *error = why;
    return bag;
}

// Pictures are written as embedded PNG data, even those that were read from a path.
QString PropertyBag::toText() const {
    QString out;
    for (const auto& e : m_entries)
        out += e.first + QStringLiteral(" = ") + formatValue(e.second) + QLatin1Char('\n');
    return out;
}
