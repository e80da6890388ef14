/*
 * Lays a verdict over two lines by measuring it with the caller's functions. layOut() fills the
 * first line with whole parts, then with whole words, and hands over the rest. split() tries that
 * with the full text, then with the shorter one, and cuts the second line only when both overflow.
 */
#include "app/rules/VerdictLines.h"

#include <QStringList>

namespace VerdictLines {

namespace {

const QString separator = QStringLiteral(" \u00b7 ");

// Whatever fits of text on the first line, and the rest.
Lines layOut(const QString& text, int firstWidth, const Measure& width, const Elide& elide) {
    if (width(text) <= firstWidth)
        return {text, QString()};
    const QStringList parts = text.split(separator);
    qsizetype taken = 0;
    while (taken < parts.size() && width(parts.mid(0, taken + 1).join(separator)) <= firstWidth)
        ++taken;
    if (taken > 0)
        return {parts.mid(0, taken).join(separator), parts.mid(taken).join(separator)};
    // The first part alone is too wide: its words that fit, the rest of the text below.
    const QStringList words = parts.front().split(QLatin1Char(' '));
    qsizetype fitting = 0;
    while (fitting < words.size() && width(words.mid(0, fitting + 1).join(QLatin1Char(' '))) <= firstWidth)
        ++fitting;
    // Not even one word fits, so it is cut, and the second line starts after the whole word.
    if (fitting == 0)
        return {elide(words.front(), firstWidth), text.mid(words.front().size()).trimmed()};
    const QString first = words.mid(0, fitting).join(QLatin1Char(' '));
    // The fitting words, rejoined by single spaces, are a prefix of text, so their length marks
    // where the rest begins: "not a" leaves "digest".
    return {first, text.mid(first.size()).trimmed()};
}

} // namespace

Lines split(const QString& text, const QString& shorter, int firstWidth, int secondWidth, const Measure& width,
            const Elide& elide) {
    Lines lines = layOut(text, firstWidth, width, elide);
    if (width(lines.second) <= secondWidth)
        return lines;
    if (!shorter.isEmpty() && shorter != text) {
        lines = layOut(shorter, firstWidth, width, elide);
        if (width(lines.second) <= secondWidth)
            return lines;
    }
    // When a shorter verdict was tried, its layout is the one cut here.
    lines.second = elide(lines.second, secondWidth);
    return lines;
}

} // namespace VerdictLines
