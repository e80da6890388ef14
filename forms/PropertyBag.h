#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The named-value store a window keeps for each of its controls. Names match without regard to case;
// reading an absent name gives the caller's default; writing a value equal to the given default
// leaves it out. Values are QString, int, bool, double, QFont or QImage.
//
// Text form, one entry a line ('#' starts a comment line):
//     caption = "&Browse"          text, a doubled quote stands for one
//     forecolor = 0                whole number (also &H00FF00& hexadecimal)
//     enabled = True               True or False
//     font = Font("Arial", 9.75)   name, points, then any of bold, italic, underline
//     picture = Picture("copy.png")  an image file, relative to the record's folder or a ":/" resource
class PropertyBag {
public:
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = QVariant());

    bool contains(const QString& name) const;
    QStringList names() const;
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Parses the text form; on a malformed line returns an empty bag and sets *error.
    static PropertyBag fromText(const QString& text, const QString& baseDir = QString(), QString* error = nullptr);
    // Loads a record file (a path or a ":/" resource); warns (qWarning) naming the file when it cannot.
    static PropertyBag fromFile(const QString& path, QString* error = nullptr);
    // Pictures are written inline as Picture(png:BASE64).
    QString toText() const;

private:
    qsizetype indexOf(const QString& name) const;
    QList<QPair<QString, QVariant>> m_entries;
};
