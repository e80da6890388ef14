#pragma once

#include <QString>
#include <memory>
#include <optional>

struct USpoofChecker;

// Whether two file names that differ would still be read as the same name: a list entry that looks like
// the file's name without being it. Names are whole last path components, compared as given.
//
// Two names look alike when they differ but
// - their NFKC_Casefold forms are equal: case with full folding ("STRASSE", "straße"), compatibility
//   forms (ligatures, fullwidth letters), composed or decomposed accents, invisible characters; or
// - the confusable skeletons of those folded forms, case-folded once more, are equal: Cyrillic "а" or
//   Greek "ο" in place of Latin "a" or "o", or a letter whose skeleton is a capital ("ꓮ" reads "A").
// Two names whose folded forms are both ASCII look alike only when the folded forms are equal: within
// ASCII the skeletons merge 0 and O, 1 and l, rn and m, which real names keep apart ("part1", "partl").
namespace NameLookalike {

// True when a and b differ yet look alike as above.
bool looksAlike(const QString& a, const QString& b);

// True when a and b are equal or look alike.
bool sameOrLooksAlike(const QString& a, const QString& b);

// One name prepared for comparing with many: its folded form and skeleton are worked out once, and a
// candidate costs a skeleton only when neither its case-blind ASCII form nor its length rules it out.
// looksAlike() may be called from several threads at once on the same Matcher: it only reads, and the
// confusable checker each Matcher opens is used only through ICU's const functions.
class Matcher {
public:
    explicit Matcher(const QString& name);
    ~Matcher();
    Matcher(Matcher&&) noexcept;
    Matcher& operator=(Matcher&&) noexcept;
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    bool looksAlike(const QString& other) const;

private:
    struct CloseChecker {
        void operator()(USpoofChecker* checker) const noexcept;
    };

    std::optional<QString> skeleton(const QString& folded) const;

    QString m_name;
    std::optional<QString> m_folded;   // none when the name cannot be folded
    std::optional<QString> m_skeleton; // none when there is no checker or it failed on the name
    bool m_foldedAscii = false;
    // The fewest and most UTF-16 units an ASCII character's skeleton takes, for rejecting ASCII
    // candidates by length alone when the folded name is not ASCII.
    qsizetype m_asciiSkeletonMin = 0;
    qsizetype m_asciiSkeletonMax = 0;
    std::unique_ptr<USpoofChecker, CloseChecker> m_checker;
};

} // namespace NameLookalike
