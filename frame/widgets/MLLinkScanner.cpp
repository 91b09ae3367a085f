#include "frame/widgets/MLLinkScanner.h"

#include "platform/ui/text/AttributedString.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kNone = UINT32_MAX;

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiAlnum(char32_t c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }
// "\d" of the expressions: any decimal digit, as the engine reads it.
bool isDecimalDigit(char32_t c) { return c != 0 && u_isdigit(static_cast<UChar32>(c)); }
bool isOneOf(char32_t c, const char* set) { return c != 0 && c < 0x80 && std::strchr(set, static_cast<char>(c)); }
// A host character of an address: letters, digits, "." and "-".
bool isHostChar(char32_t c) { return isAsciiAlnum(c) || c == '.' || c == '-'; }
// A path character of an address.
bool isPathChar(char32_t c) { return isAsciiAlnum(c) || isOneOf(c, ".-~!@#$%^&*+?:_/=<>"); }
bool isMailNameChar(char32_t c) { return isAsciiAlnum(c) || isOneOf(c, "._%+-"); }
bool isMailDomainChar(char32_t c) { return isAsciiAlnum(c) || c == '-'; }
// What "." of an expression does not match.
bool isLineEnd(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }
char32_t lowerAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// For every position, how many characters from it on satisfy `test` (the
// last entry, at the end of the text, is 0).
template<typename Test>
std::vector<uint32_t> runLengths(const std::vector<char32_t>& chars, Test test)
{
    std::vector<uint32_t> out(chars.size() + 1, 0);
    for (size_t i = chars.size(); i-- > 0;)
        out[i] = test(chars[i]) ? out[i + 1] + 1 : 0;
    return out;
}

} // namespace

MLLinkScanner::MLLinkScanner(std::string_view utf8) : m_text(utf8)
{
    m_chars.reserve(utf8.size());
    m_units.reserve(utf8.size() + 1);
    m_bytes.reserve(utf8.size() + 1);
    uint32_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        size_t n = std::min(ui::AttributedString::utf8SequenceLength(lead), utf8.size() - i);
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (n == 1 && lead >= 0x80)
            c = 0xFFFD;
        m_chars.push_back(c);
        m_units.push_back(units);
        m_bytes.push_back(static_cast<uint32_t>(i));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    m_units.push_back(units);
    m_bytes.push_back(static_cast<uint32_t>(utf8.size()));
}

MLLinkScanner::Found MLLinkScanner::found(size_t from, size_t to) const
{
    Found f;
    f.range = { m_units[from], m_units[to] - m_units[from] };
    f.text = std::string(m_text.substr(m_bytes[from], m_bytes[to] - m_bytes[from]));
    return f;
}

template<typename Finder>
std::vector<MLLinkScanner::Found> MLLinkScanner::scan(Finder finder) const
{
    std::vector<Found> out;
    for (size_t p = 0; p < size();) {
        Step step = finder(p);
        if (step.end == kNone) {
            p = step.next;
            continue;
        }
        out.push_back(found(p, step.end));
        p = step.end;
    }
    return out;
}

std::vector<MLLinkScanner::Found> MLLinkScanner::urls() const
{
    const size_t n = size();
    auto host = runLengths(m_chars, isHostChar);
    auto letters = runLengths(m_chars, isAsciiLetter);
    auto digits = runLengths(m_chars, isDecimalDigit);
    auto path = runLengths(m_chars, isPathChar);
    // goodDot[i]: the last "." before i that 2 or more letters follow.
    std::vector<uint32_t> goodDot(n + 1, kNone);
    for (size_t i = 0; i < n; ++i)
        goodDot[i + 1] = m_chars[i] == '.' && letters[i + 1] >= 2 ? static_cast<uint32_t>(i) : goodDot[i];

    auto startsWith = [&](size_t p, const char* word) {
        for (size_t k = 0; word[k]; ++k)
            if (lowerAscii(at(p + k)) != static_cast<char32_t>(word[k]))
                return false;
        return true;
    };
    // The end of "host.tld[:port][/path]" from `s`, or kNone. The host part
    // gives back characters until a "." with 2 letters after it: the last
    // such dot in the run.
    auto rest = [&](size_t s) -> uint32_t {
        if (s >= n || host[s] == 0)
            return kNone;
        uint32_t dot = goodDot[s + host[s]];
        if (dot == kNone || dot < s + 1)
            return kNone;
        size_t x = dot + 1 + std::min<uint32_t>(4, letters[dot + 1]);
        if (at(x) == ':' && digits[x + 1] > 0)
            x += 1 + digits[x + 1];
        if (at(x) == '/')
            x += 1 + path[x + 1];
        return static_cast<uint32_t>(x);
    };
    return scan([&](size_t p) {
        uint32_t end = kNone;
        size_t s = 0;
        if (startsWith(p, "https://"))
            s = p + 8;
        else if (startsWith(p, "http://"))
            s = p + 7;
        else if (startsWith(p, "ftp://"))
            s = p + 6;
        if (s)
            end = rest(s);
        if (end == kNone && startsWith(p, "www") && p + 3 < n && !isLineEnd(m_chars[p + 3]))
            end = rest(p + 4);
        return Step { end == kNone ? kNone : size_t(end), p + 1 };
    });
}

std::vector<MLLinkScanner::Found> MLLinkScanner::phoneNumbers() const
{
    auto digits = runLengths(m_chars, isDecimalDigit);
    auto ones = runLengths(m_chars, [](char32_t c) { return c == '1'; });
    auto threeFiveEights = runLengths(m_chars, [](char32_t c) { return c == '3' || c == '5' || c == '8'; });
    // The alternatives in order; each returns the match's end or kNone.
    auto match = [&](size_t p) -> size_t {
        uint32_t d = digits[p];
        for (uint32_t head : { 3u, 4u })
            if (d >= head && at(p + head) == '-') {
                uint32_t tail = digits[p + head + 1];
                if (tail >= 8)
                    return p + head + 1 + 8;
                if (tail >= 7)
                    return p + head + 1 + 7;
            }
        if (at(p) == '1') {
            size_t q = p + ones[p];
            size_t r = q + threeFiveEights[q];
            if (r > q && digits[q] >= 9) {
                // "[358]+" gives back digits until nine digits follow.
                size_t k = std::min<size_t>(r, q + digits[q] - 9);
                if (k >= q + 1)
                    return k + 9;
            }
        }
        if (d >= 8)
            return p + 8;
        if (d >= 7)
            return p + 7;
        return kNone;
    };
    return scan([&](size_t p) { return Step { match(p), p + 1 }; });
}

std::vector<MLLinkScanner::Found> MLLinkScanner::emails() const
{
    const size_t n = size();
    auto name = runLengths(m_chars, isMailNameChar);
    auto domain = runLengths(m_chars, isMailDomainChar);
    auto letters = runLengths(m_chars, isAsciiLetter);
    // The end of "(label.)+tld" from `d`, or kNone: as many dotted labels as
    // there are, then fewer until 2 or more letters follow the last dot.
    auto domainEnd = [&](size_t d) -> size_t {
        std::vector<size_t> afterDots;
        for (size_t x = d; x < n && domain[x] > 0 && at(x + domain[x]) == '.';)
            afterDots.push_back(x = x + domain[x] + 1);
        for (size_t j = afterDots.size(); j-- > 0;)
            if (letters[afterDots[j]] >= 2)
                return afterDots[j] + std::min<uint32_t>(4, letters[afterDots[j]]);
        return kNone;
    };
    return scan([&](size_t p) {
        if (name[p] == 0)
            return Step { kNone, p + 1 };
        // On no match, every later start in this name reaches the same "@"
        // and the same domain: none of them matches either.
        size_t atSign = p + name[p];
        return Step { at(atSign) == '@' ? domainEnd(atSign + 1) : kNone, atSign };
    });
}

std::vector<MLLinkScanner::Found> MLLinkScanner::emoticonCodes() const
{
    const size_t n = size();
    auto out = scan([&](size_t p) {
        if (at(p) != '[' || at(p + 1) != '#')
            return Step { kNone, p + 1 };
        size_t q = p + 2;
        while (q < n && m_chars[q] != ']' && !isLineEnd(m_chars[q]))
            ++q;
        // Without a "]", no later "[#" of this line has one before its end
        // either.
        return Step { q < n && m_chars[q] == ']' ? q + 1 : kNone, q };
    });
    // The name lies between the one-byte "[#" and "]".
    for (auto& code : out)
        code.name = code.text.substr(2, code.text.size() - 3);
    return out;
}
