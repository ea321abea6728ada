#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The environment's Like operator, binary (case-sensitive) comparison:
//   ?        any one character
//   *        any run of characters, also none
//   #        any one digit 0 to 9
//   [list]   any one character of the list; a-z inside is a range (ascending, or the
//            pattern is invalid); "-" first or last stands for itself; "[]" matches
//            nothing (it consumes no character)
//   [!list]  any one character not in the list
//   other    that character
// Characters are code points: a surrogate pair counts as one.
// An opening bracket without its closing one, or a descending range, throws
// platform::Error 93 "Invalid pattern string".
bool likeMatch(QStringView text, QStringView pattern);

// A pattern compiled once, for matching many texts (a search over every row).
class LikePattern {
public:
    // Matches the empty text only.
    LikePattern() = default;
    // Throws platform::Error 93 for an invalid pattern.
    explicit LikePattern(QStringView pattern);

    bool matches(QStringView text) const;
    // The same match on UTF-8 text, without decoding it to UTF-16 (a byte that is no
    // valid UTF-8 counts as one character U+FFFD).
    bool matchesUtf8(std::string_view text) const;

private:
    enum class Kind : std::uint8_t { Literal, AnyChar, Digit, Star, Set };
    struct Token {
        Kind kind;
        char32_t ch;       // Literal
        std::uint32_t set; // Set: index into m_sets
    };
    struct CharSet {
        bool negated = false;
        std::uint64_t ascii[2] = {0, 0};
        std::vector<std::pair<char32_t, char32_t>> ranges;  // beyond ASCII
        void add(char32_t lo, char32_t hi);
        bool contains(char32_t c) const;
    };

    bool tokenMatches(const Token& token, char32_t c) const;
    // `next(i)` gives the character at position i of a text of `n` units and moves i past it.
    template <class Next>
    bool matchTokens(qsizetype n, Next next) const;

    std::vector<Token> m_tokens;
    std::vector<CharSet> m_sets;
    // Literal characters followed by one trailing "*", the search's usual form, and
    // literal characters between a leading and a trailing "*" ("*77*"); for UTF-8 both
    // are byte comparisons, which UTF-8 makes exact.
    bool m_prefixOnly = false;
    bool m_prefixBytes = false;  // the prefix holds no lone surrogate
    bool m_infixOnly = false;
    QString m_prefix;
    std::string m_literalUtf8;
};

} // namespace platform
