#include "like.h"

#include "error.h"

namespace platform {

namespace {

Error invalidPattern() { return Error(93, QStringLiteral("Invalid pattern string")); }

// The code point at `i`, advancing `i` past it; a lone surrogate stands for itself.
inline char32_t nextCodePoint(QStringView s, qsizetype& i)
{
    const char16_t u = s[i++].unicode();
    if (QChar::isHighSurrogate(u) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
        return QChar::surrogateToUcs4(u, s[i++].unicode());
    return u;
}

} // namespace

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
            m_tokens.push_back({Kind::Set, 0, std::uint32_t(m_sets.size())});
            m_sets.push_back(std::move(set));
            break;
        }
        default:
            m_tokens.push_back({Kind::Literal, c, 0});
            break;
        }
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
                if (QChar::requiresSurrogates(c)) {
                    m_prefix += QChar(QChar::highSurrogate(c));
                    m_prefix += QChar(QChar::lowSurrogate(c));
                } else {
                    m_prefix += QChar(char16_t(c));
                }
            }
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
    return matchGeneral(text);
}

// Greedy with one backtrack point: every token but "*" consumes exactly one character,
// so on a mismatch only the last star needs to take one more character.
bool LikePattern::matchGeneral(QStringView text) const
{
    const std::size_t m = m_tokens.size();
    const qsizetype n = text.size();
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
            qsizetype next = t;
            const char32_t c = nextCodePoint(text, next);
            if (tokenMatches(m_tokens[p], c)) {
                ++p;
                t = next;
                continue;
            }
        }
        if (starP == SIZE_MAX)
            return false;
        p = starP + 1;
        nextCodePoint(text, starT);
        t = starT;
    }
    while (p < m && m_tokens[p].kind == Kind::Star)
        ++p;
    return p == m;
}

bool likeMatch(QStringView text, QStringView pattern)
{
    return LikePattern(pattern).matches(text);
}

} // namespace platform
