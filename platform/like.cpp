/*
 * Compiles a Like pattern into tokens once and then matches texts against them. The constructor
 * also picks out two simple shapes, literals before one closing star and literals between two
 * stars. The prefix shape becomes a plain "starts with" test and the infix shape a substring
 * search, the latter for UTF-8 text only. Other cases run through matchTokens, which gets its
 * characters from a UTF-16 or UTF-8 decoder passed in by the caller. Matching changes nothing in
 * the compiled pattern.
 */
#include "like.h"

#include "error.h"

namespace platform {

namespace {

Error invalidPattern() { return Error(93, QStringLiteral("Invalid pattern string")); }

// The code point at `i`, advancing `i` past it; a lone surrogate stands for itself.
inline char32_t nextCodePoint(QStringView s, qsizetype& i)
{
    // The caller must make sure that i is below the size; only the second half of a pair is
    // checked for here.
    const char16_t u = s[i++].unicode();
    if (QChar::isHighSurrogate(u) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
        return QChar::surrogateToUcs4(u, s[i++].unicode());
    return u;
}

// The code point at `i` of UTF-8 text, advancing `i` past it; a byte that starts no
// valid sequence is one U+FFFD.
inline char32_t nextUtf8CodePoint(std::string_view s, qsizetype& i)
{
    const auto c = static_cast<unsigned char>(s[std::size_t(i++)]);
    if (c < 0x80)
        return c;
    const int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (extra < 0 || qsizetype(s.size()) - i < extra)
        return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further
    // bytes. For C3 A9 that gives 3, and then (3 << 6) | 0x29 = 0xE9, "é".
    char32_t v = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto d = static_cast<unsigned char>(s[std::size_t(i + k)]);
        // Here i still stands just past the lead byte, so a broken sequence uses up one byte and
        // decoding resumes at the next. E2 82 41 gives U+FFFD, U+FFFD, "A".
        if ((d & 0xC0) != 0x80)
            return 0xFFFD;
        v = (v << 6) | (d & 0x3F);
    }
    i += extra;
    // Surrogates and what lies beyond Unicode have no valid UTF-8 form.
    if ((v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
        return 0xFFFD;
    return v;
}

} // namespace

// The loop moves lo itself, so what is left after it is the part from 128 up. A range from 122 to
// 233 sets the bits 122 to 127 and stores the pair 128, 233. Character 97 is bit 33 of word 1.
void LikePattern::CharSet::add(char32_t lo, char32_t hi)
{
    for (; lo <= hi && lo < 128; ++lo)
        ascii[lo >> 6] |= std::uint64_t(1) << (lo & 63);
    if (lo <= hi)
        ranges.emplace_back(lo, hi);
}

bool LikePattern::CharSet::contains(char32_t c) const
{
    bool in = false;
    if (c < 128) {
        in = (ascii[c >> 6] >> (c & 63)) & 1;
    } else {
        for (const auto& [lo, hi] : ranges) {
            if (c >= lo && c <= hi) {
                in = true;
                break;
            }
        }
    }
    // Negation is applied once, at the end: for [!a-c], "b" is found and so refused, while "x" is
    // not found and so accepted.
    return in != negated;
}

LikePattern::LikePattern(QStringView pattern)
{
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const char32_t c = nextCodePoint(pattern, i);
        switch (c) {
        case U'?':
            m_tokens.push_back({Kind::AnyChar, 0, 0});
            break;
        case U'#':
            m_tokens.push_back({Kind::Digit, 0, 0});
            break;
        case U'*':
            // Runs of stars are one star.
            if (m_tokens.empty() || m_tokens.back().kind != Kind::Star)
                m_tokens.push_back({Kind::Star, 0, 0});
            break;
        case U'[': {
            // The list ends at the first "]"; brackets cannot hold a "]" of their own.
            std::vector<char32_t> list;
            bool closed = false;
            while (i < n) {
                const char32_t d = nextCodePoint(pattern, i);
                if (d == U']') {
                    closed = true;
                    break;
                }
                // Inside brackets "?", "#" and "*" are collected as plain characters, so "[*]"
                // matches a star itself.
                list.push_back(d);
            }
            if (!closed)
                throw invalidPattern();
            if (list.empty())
                break;  // "[]" matches the zero-length string
            CharSet set;
            std::size_t k = 0;
            if (list[0] == U'!') {
                set.negated = true;
                k = 1;
            }
            while (k < list.size()) {
                // A range needs a character on both sides of the "-". "[a-]" is therefore two
                // single characters, and "[a-c-e]" is the range a to c, then "-" and "e" by
                // themselves.
                if (k + 2 < list.size() && list[k + 1] == U'-') {
                    if (list[k] > list[k + 2])
                        throw invalidPattern();
                    set.add(list[k], list[k + 2]);
                    k += 3;
                } else {
                    set.add(list[k], list[k]);
                    ++k;
                }
            }
            // The token takes the index that the set is about to get, so it must be pushed before
            // the set. An index also stays good when m_sets grows or the pattern is copied.
            m_tokens.push_back({Kind::Set, 0, std::uint32_t(m_sets.size())});
            m_sets.push_back(std::move(set));
            break;
        }
        default:
            m_tokens.push_back({Kind::Literal, c, 0});
            break;
        }
    }

    // A lone surrogate has no UTF-8 bytes of its own to look for.
    const auto literalsBetween = [&](std::size_t from, std::size_t to) {
        for (std::size_t t = from; t < to; ++t) {
            if (m_tokens[t].kind != Kind::Literal || QChar::isSurrogate(m_tokens[t].ch))
                return false;
        }
        return true;
    };
    const auto literalText = [&](std::size_t from, std::size_t to) {
        QString text;
        for (std::size_t t = from; t < to; ++t)
            text += QString::fromUcs4(&m_tokens[t].ch, 1);
        return text;
    };
    // Neighbouring stars were merged above, so two end stars have at least one token between them.
    // A lone "*" is a single token and becomes an empty prefix below. A further star inside, as in
    // "*7*7*", rules this shape out.
    if (m_tokens.size() >= 2 && m_tokens.front().kind == Kind::Star && m_tokens.back().kind == Kind::Star
        && literalsBetween(1, m_tokens.size() - 1)) {
        m_infixOnly = true;
        m_literalUtf8 = literalText(1, m_tokens.size() - 1).toStdString();
    }
    if (!m_tokens.empty() && m_tokens.back().kind == Kind::Star) {
        m_prefixOnly = true;
        for (std::size_t t = 0; t + 1 < m_tokens.size(); ++t) {
            if (m_tokens[t].kind != Kind::Literal) {
                m_prefixOnly = false;
                break;
            }
        }
        if (m_prefixOnly) {
            for (std::size_t t = 0; t + 1 < m_tokens.size(); ++t) {
                const char32_t c = m_tokens[t].ch;
                // The prefix is compared as UTF-16 units, so a code point above U+FFFF has to be
                // stored as its two halves.
                if (QChar::requiresSurrogates(c)) {
                    m_prefix += QChar(QChar::highSurrogate(c));
                    m_prefix += QChar(QChar::lowSurrogate(c));
                } else {
                    m_prefix += QChar(char16_t(c));
                }
            }
            // Both shapes can share m_literalUtf8: a pattern of the infix shape starts with a star
            // and has more tokens after it, which rules out the prefix shape.
            m_literalUtf8 = m_prefix.toStdString();
            m_prefixBytes = literalsBetween(0, m_tokens.size() - 1);
        }
    }
}

inline bool LikePattern::tokenMatches(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Kind::Literal:
        return c == token.ch;
    case Kind::AnyChar:
        return true;
    case Kind::Digit:
        // Only ASCII digits count; digits of other scripts do not match "#".
        return c >= U'0' && c <= U'9';
    case Kind::Set:
        return m_sets[token.set].contains(c);
    case Kind::Star:
        break;
    }
    return false;
}

bool LikePattern::matches(QStringView text) const
{
    if (m_prefixOnly)
        return text.startsWith(m_prefix);
    return matchTokens(text.size(), [text](qsizetype& i) { return nextCodePoint(text, i); });
}

bool LikePattern::matchesUtf8(std::string_view text) const
{
    if (m_prefixBytes)
        return text.starts_with(m_literalUtf8);
    if (m_infixOnly)
        return text.find(m_literalUtf8) != std::string_view::npos;
    return matchTokens(qsizetype(text.size()), [text](qsizetype& i) { return nextUtf8CodePoint(text, i); });
}

// Greedy with one backtrack point: every token but "*" consumes exactly one character,
// so on a mismatch only the last star needs to take one more character.
template <class Next>
bool LikePattern::matchTokens(qsizetype n, Next next) const
{
    // p is the current token and t the text position. starP is the last star seen, SIZE_MAX while
    // there is none, and starT is where the text after that star's run is taken to begin.
    const std::size_t m = m_tokens.size();
    std::size_t p = 0;
    qsizetype t = 0;
    std::size_t starP = SIZE_MAX;
    qsizetype starT = 0;

    while (t < n) {
        if (p < m && m_tokens[p].kind == Kind::Star) {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < m) {
            qsizetype after = t;
            const char32_t c = next(after);
            if (tokenMatches(m_tokens[p], c)) {
                ++p;
                t = after;
                continue;
            }
        }
        if (starP == SIZE_MAX)
            return false;
        // Also reached when the tokens are used up but text is left. For "*ab" on "aab" the first
        // try fails at the second "a"; the star then takes one character, starT becomes 1, and
        // "ab" matches to the end.
        p = starP + 1;
        next(starT);
        t = starT;
    }
    // A star left over matches no characters: "a#*" on "a5" ends the loop with its star unused.
    while (p < m && m_tokens[p].kind == Kind::Star)
        ++p;
    return p == m;
}

bool likeMatch(QStringView text, QStringView pattern)
{
    // The pattern is compiled before the text is looked at, so an invalid one throws even for an
    // empty text.
    return LikePattern(pattern).matches(text);
}

} // namespace platform
