#include "app/rules/NameLookalike.h"

#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <limits>

namespace NameLookalike {

namespace {

// No file name comes near this; beyond it a name is never alike, which keeps ICU's 32-bit lengths safe.
constexpr qsizetype longestName = 1 << 20;

bool isAscii(const QString& s) {
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// other is ASCII and folded is an ASCII folded form (lower-case).
bool equalsFoldedAscii(const QString& other, const QString& folded) {
    return other.size() == folded.size() &&
           std::equal(other.cbegin(), other.cend(), folded.cbegin(),
                      [](QChar a, QChar f) { return asciiLower(a.unicode()) == f.unicode(); });
}

const UChar* units(const QString& s) {
    return reinterpret_cast<const UChar*>(s.utf16());
}

// Runs one of ICU's fill-a-buffer functions, with a second try when the first buffer was too small.
template <typename Fill> std::optional<QString> filled(qsizetype room, Fill fill) {
    QString out(std::max<qsizetype>(room, 1), Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = fill(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(length);
        status = U_ZERO_ERROR;
        length = fill(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &status);
    }
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(length);
    return out;
}

// NFKC_Casefold: compatibility forms and full case folding in one pass (Qt's toCaseFolded folds only
// one character to one, leaving "ß"), and default-ignorable characters, which show nothing, removed.
// It changes ASCII only by lower-casing it.
std::optional<QString> fold(const QString& name) {
    if (name.size() > longestName)
        return std::nullopt;
    if (isAscii(name)) {
        QString lower(name.size(), Qt::Uninitialized);
        std::transform(name.cbegin(), name.cend(), lower.begin(), [](QChar c) { return asciiLower(c.unicode()); });
        return lower;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* casefold = unorm2_getNFKCCasefoldInstance(&status);
    if (U_FAILURE(status))
        return std::nullopt;
    return filled(name.size() + name.size() / 2 + 8, [&](UChar* out, int32_t room, UErrorCode* st) {
        return unorm2_normalize(casefold, units(name), int32_t(name.size()), out, room, st);
    });
}

// The confusable skeleton of a folded name, folded again: some skeletons are capitals ("ꓮ" gives "A",
// Cherokee's letters fold to their capitals), which the name they are confused with folded away.
std::optional<QString> skeletonOf(const USpoofChecker* checker, const QString& folded) {
    if (!checker)
        return std::nullopt;
    const std::optional<QString> skeleton =
        filled(folded.size() + folded.size() / 2 + 8, [&](UChar* out, int32_t room, UErrorCode* st) {
            return uspoof_getSkeleton(checker, 0, units(folded), int32_t(folded.size()), out, room, st);
        });
    if (!skeleton)
        return std::nullopt;
    return filled(skeleton->size() + 8, [&](UChar* out, int32_t room, UErrorCode* st) {
        return u_strFoldCase(out, room, units(*skeleton), int32_t(skeleton->size()), U_FOLD_CASE_DEFAULT, st);
    });
}

USpoofChecker* openChecker() {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* checker = uspoof_open(&status);
    if (U_FAILURE(status)) {
        uspoof_close(checker);
        return nullptr;
    }
    return checker;
}

} // namespace

bool looksAlike(const QString& a, const QString& b) {
    if (a == b)
        return false;
    const std::optional<QString> foldedA = fold(a);
    const std::optional<QString> foldedB = fold(b);
    if (!foldedA || !foldedB)
        return false;
    if (*foldedA == *foldedB)
        return true;
    if (isAscii(*foldedA) && isAscii(*foldedB))
        return false;
    USpoofChecker* checker = openChecker();
    const std::optional<QString> skeletonA = skeletonOf(checker, *foldedA);
    const bool alike = skeletonA && skeletonA == skeletonOf(checker, *foldedB);
    uspoof_close(checker);
    return alike;
}

bool sameOrLooksAlike(const QString& a, const QString& b) {
    return a == b || looksAlike(a, b);
}

void Matcher::CloseChecker::operator()(USpoofChecker* checker) const noexcept {
    uspoof_close(checker);
}

Matcher::Matcher(const QString& name) : m_name(name), m_folded(fold(name)), m_checker(openChecker()) {
    if (!m_folded)
        return;
    m_foldedAscii = isAscii(*m_folded);
    m_skeleton = skeleton(*m_folded);
    if (m_foldedAscii || !m_skeleton)
        return;
    // A skeleton maps each character on its own, so an ASCII name's skeleton is as long as the sum of its
    // characters' skeletons.
    m_asciiSkeletonMin = std::numeric_limits<int32_t>::max();
    for (char16_t c = 0; c < 0x80; ++c) {
        if (asciiLower(c) != c)
            continue; // folded away before the skeleton
        const std::optional<QString> one = skeleton(QString(QChar(c)));
        if (!one) {
            m_asciiSkeletonMin = 0;
            m_asciiSkeletonMax = std::numeric_limits<int32_t>::max();
            return;
        }
        m_asciiSkeletonMin = std::min(m_asciiSkeletonMin, one->size());
        m_asciiSkeletonMax = std::max(m_asciiSkeletonMax, one->size());
    }
}

Matcher::~Matcher() = default;
Matcher::Matcher(Matcher&&) noexcept = default;
Matcher& Matcher::operator=(Matcher&&) noexcept = default;

std::optional<QString> Matcher::skeleton(const QString& folded) const {
    return skeletonOf(m_checker.get(), folded);
}

bool Matcher::looksAlike(const QString& other) const {
    if (!m_folded || other == m_name)
        return false;
    // The common case, an ASCII entry against an ASCII name, needs neither ICU nor a copy.
    if (m_foldedAscii && isAscii(other))
        return equalsFoldedAscii(other, *m_folded);
    const std::optional<QString> folded = fold(other);
    if (!folded)
        return false;
    if (*folded == *m_folded)
        return true;
    if (!m_skeleton)
        return false;
    if (isAscii(*folded)) {
        if (m_foldedAscii)
            return false;
        const qsizetype length = folded->size();
        if (length * m_asciiSkeletonMin > m_skeleton->size() || length * m_asciiSkeletonMax < m_skeleton->size())
            return false;
    }
    return skeleton(*folded) == m_skeleton;
}

} // namespace NameLookalike
