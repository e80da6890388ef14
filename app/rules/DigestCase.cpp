#include "app/rules/DigestCase.h"

#include "checksum/engine/Algorithm.h"

#include <vector>

namespace DigestCase {

namespace {

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Blanks as pasted text has them, from a web page too.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == QChar(0x00a0) || c == QChar(0x200b) || c == QChar(0xfeff);
}

bool isDigestLength(qsizetype digits) {
    for (const Algorithm algorithm : Algorithms::all)
        if (Algorithms::hexLength(algorithm) == digits)
            return true;
    return false;
}

struct Word {
    qsizetype start;
    qsizetype end;    // one past its last character
    qsizetype digits; // its hex digits; 0 when it is not all hex
};

// The words of one line (start to end), each marked with its hex digits when it is hex alone.
std::vector<Word> wordsOf(const QString& text, qsizetype start, qsizetype end) {
    std::vector<Word> words;
    qsizetype i = start;
    while (i < end) {
        while (i < end && isBlank(text.at(i)))
            ++i;
        if (i == end)
            break;
        Word word{i, i, 0};
        bool hex = true;
        while (i < end && !isBlank(text.at(i))) {
            const QChar c = text.at(i);
            if (isHex(c))
                ++word.digits;
            else if (c != u':' || i == word.start)
                hex = false;
            ++i;
        }
        word.end = i;
        if (!hex || text.at(i - 1) == u':')
            word.digits = 0;
        // A label joined to its digest ("sha256:e3b0…", "MD5(name)=d41d…"): the hex after the last ':' or '='.
        if (!hex) {
            qsizetype mark = word.end - 1;
            while (mark > word.start && isHex(text.at(mark)))
                --mark;
            const QChar c = text.at(mark);
            if ((c == u':' || c == u'=') && mark + 1 < word.end) {
                words.push_back({word.start, mark + 1, 0});
                word = {mark + 1, word.end, word.end - mark - 1};
            }
        }
        words.push_back(word);
    }
    return words;
}

} // namespace

QString convert(const QString& text, bool upper) {
    QString result = text;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const std::vector<Word> words = wordsOf(text, lineStart, lineEnd);
        // Runs of hex words: one word that is a digest, or a group of them that makes one together.
        for (std::size_t i = 0; i < words.size();) {
            if (words[i].digits == 0) {
                ++i;
                continue;
            }
            std::size_t j = i;
            qsizetype digits = 0;
            while (j < words.size() && words[j].digits > 0)
                digits += words[j++].digits;
            std::vector<std::pair<std::size_t, std::size_t>> digests;
            if (isDigestLength(digits))
                digests.push_back({i, j});
            else
                for (std::size_t k = i; k < j; ++k)
                    if (isDigestLength(words[k].digits))
                        digests.push_back({k, k + 1});
            for (const auto& [from, to] : digests) {
                const qsizetype begin = words[from].start;
                const qsizetype length = words[to - 1].end - begin;
                const QString part = text.mid(begin, length);
                result.replace(begin, length, upper ? part.toUpper() : part.toLower());
            }
            i = j;
        }
        lineStart = lineEnd + 1;
    }
    return result;
}

} // namespace DigestCase
