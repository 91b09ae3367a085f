/*
 * Finds the links in a label's text, draws their looks and reports taps and long presses on them.
 * Setting a text fills m_links through linksWithString, which takes link attributes first and then
 * the detectors in table order. attributedTextForTextStorage lays the looks over the text, and
 * linkAtPoint searches the same list for a touch. The touch handlers keep m_activeLink, and
 * setActiveLink renders a change through invalidateDisplayForLinks, whose flag keeps the list from
 * being found anew. Links added by hand need their text set first. heightOfText stands apart: it
 * measures texts and remembers the heights.
 */
#include "frame/widgets/MLLinkLabel.h"

#include "frame/widgets/MLLinkScanner.h"
#include "frame/widgets/ZAVOEmoticonTable.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/text/Pasteboard.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string_view>
#include <unordered_map>

namespace {

// One detector: its bit in a detector mask and its expression. The position in the table matters
// as well: URL at 0 gives MLLinkType::URL, 1, and Hashtag at 4 gives 5, so moving a row changes
// the types that links get.
struct Expression {
    uint32_t bit;
    const char* pattern;
};

// In table order; a link's type is its expression's position + 1.
constexpr Expression kExpressions[] = {
    { MLDataDetectorType::URL,
        "((http[s]{0,1}|ftp)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)|"
        "(www.[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)" },
    { MLDataDetectorType::PhoneNumber, "\\d{3}-\\d{8}|\\d{3}-\\d{7}|\\d{4}-\\d{8}|\\d{4}-\\d{7}|1+[358]+\\d{9}|\\d{8}|\\d{7}" },
    { MLDataDetectorType::Email, "[A-Z0-9a-z\\._%+-]+@([A-Za-z0-9-]+\\.)+[A-Za-z]{2,4}" },
    { MLDataDetectorType::UserHandle, "@[\\u4e00-\\u9fa5\\w\\-]+" },
    { MLDataDetectorType::Hashtag, "#([\\u4e00-\\u9fa5\\w\\-]+)" },
};

// Compiled once for the process (a function-local static is made once even
// when first asked from two threads).
const std::vector<platform::Regex>& compiled()
{
    // Keeps the order of kExpressions, so one index serves both. A pattern added to the table has
    // to compile, since the result of make is dereferenced at once.
    static const std::vector<platform::Regex> all = [] {
        std::vector<platform::Regex> out;
        for (const auto& e : kExpressions)
            out.push_back(*platform::Regex::make(e.pattern, platform::Regex::CaseInsensitive));
        return out;
    }();
    return all;
}

// The matches of one detector in a text: the scanner's for the three that
// a backtracking engine would take quadratic time over, the expression's
// for the two that start only at "@" or "#" and never look back.
std::vector<MLLinkScanner::Found> detectorMatches(size_t index, const MLLinkScanner& scanner, const std::string& text)
{
    // Editing the pattern of one of these three changes what regexpsWithDataDetectorTypes hands
    // out, but not the links found here, which come from the scanner.
    switch (kExpressions[index].bit) {
    case MLDataDetectorType::URL: return scanner.urls();
    case MLDataDetectorType::PhoneNumber: return scanner.phoneNumbers();
    case MLDataDetectorType::Email: return scanner.emails();
    default: break;
    }
    std::vector<MLLinkScanner::Found> out;
    auto matches = compiled()[index].matches(text);
    out.reserve(matches.size());
    for (auto& match : matches)
        out.push_back({ match.range(), match.text(), {} });
    return out;
}

// Whether a text holds what every match of a detector starts with or
// needs (an address "://" or "www", a phone number a digit, the others
// "@" or "#"): one pass over its bytes, so that a text with nothing to find
// is not scanned for each detector. A byte outside ASCII may be part of a
// digit of another script.
class DetectorNeeds {
public:
    explicit DetectorNeeds(std::string_view text)
    {
        // Setting bit 0x20 turns "W" (0x57) into "w" (0x77), and no other byte becomes "w" that
        // way, so the test for "www" ignores case without a locale.
        auto lower = [](char c) { return char(c | 0x20); };
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '@')
                m_at = true;
            else if (c == '#')
                m_hash = true;
            else if ((c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80)
                m_digit = true;
            else if (c == ':' && text.compare(i, 3, "://") == 0)
                m_web = true;
            else if (lower(c) == 'w' && i + 3 < text.size() && lower(text[i + 1]) == 'w' && lower(text[i + 2]) == 'w')
                m_web = true;
        }
    }

    // True means that a scan is worth its time, not that there is a match. A bit unknown here
    // gives true, so a new detector is scanned until it gets a test of its own.
    bool mayMatch(uint32_t bit) const
    {
        switch (bit) {
        case MLDataDetectorType::URL: return m_web;
        case MLDataDetectorType::PhoneNumber: return m_digit;
        case MLDataDetectorType::Email:
        case MLDataDetectorType::UserHandle: return m_at;
        case MLDataDetectorType::Hashtag: return m_hash;
        default: return true;
        }
    }

private:
    bool m_web = false, m_digit = false, m_at = false, m_hash = false;
};

// The ranges links already take, kept sorted so that a new match is
// checked against its neighbours only.
class TakenRanges {
public:
    // Finds the first taken range that ends after r starts; as the ranges are disjoint, it also
    // has the lowest start of those, so one comparison is enough. With 5 to 10 taken, 8 to 12
    // finds end 10 and start 5 < 12 and overlaps; 10 to 12 finds nothing, since end 10 is not past
    // 10, so touching ranges may stand side by side.
    bool overlaps(platform::Range r) const
    {
        if (r.length == 0)
            return false;
        auto next = m_ends.upper_bound(r.location);
        if (next != m_ends.end() && next->second < r.end())
            return true;
        return false;
    }
    // The caller checks overlaps first: disjoint ranges that are not empty have different ends, so
    // no key is met twice. An empty range takes no room and is left out.
    void add(platform::Range r)
    {
        if (r.length > 0)
            m_ends.emplace(r.end(), r.location);
    }

private:
    // end -> start of ranges that do not overlap one another.
    std::map<size_t, size_t> m_ends;
};

std::string lower(std::string s)
{
    // The cast to unsigned char matters: tolower is undefined for a negative value other than EOF,
    // which a plain char outside ASCII can be.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const std::string& suffix)
{
    // The size test comes first, as the subtraction would wrap around for a suffix longer than the
    // string.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const ui::Color kLinkColor(0.061, 0.515, 0.862);

} // namespace

// User handles and hashtags are off until setDataDetectorTypes turns them on.
MLLinkLabel::MLLinkLabel(ui::Rect frame)
    : ui::RichLabel(frame)
    , m_dataDetectorTypes(MLDataDetectorType::Attributed | MLDataDetectorType::Email | MLDataDetectorType::URL
          | MLDataDetectorType::PhoneNumber)
{
    setExclusiveTouch(true);
    setUserInteractionEnabled(true);
    // The recogniser belongs to the label and loses its action when the
    // label goes, so the action may hold the label plainly.
    m_longPress = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& r) { longPressGestureDidFire(r); });
    addGestureRecognizer(m_longPress);
    setExpression(ZAVOEmoticonTable::expression());
}

// Both callbacks are cut off here: the long-press action holds a plain this, and a timer still
// waiting has nothing left to clear.
MLLinkLabel::~MLLinkLabel()
{
    if (m_longPress)
        m_longPress->removeAllTargets();
    if (m_activeLinkTimer)
        m_activeLinkTimer->invalidate();
}

// Makes a label that detects web addresses alone. The Attributed bit is off too, so runs with a
// link attribute do not become links. With both looks unset, links fall back to kLinkColor.
std::shared_ptr<MLLinkLabel> MLLinkLabel::krCustomInit()
{
    auto label = std::make_shared<MLLinkLabel>();
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 17));
    label->setTextColor(ui::Color::rgb(85, 85, 85));
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setAllowLineBreakInsideLinks(false);
    label->setLinkTextAttributes(std::nullopt);
    label->setActiveLinkTextAttributes(std::nullopt);
    label->setDataDetectorTypes(MLDataDetectorType::URL);
    return label;
}

// ---- text ------------------------------------------------------------------

void MLLinkLabel::setText(const std::string& text)
{
    if (!m_dontReCreateLinks) {
        // The list is replaced before the base class gets the text, so anything that asks for
        // links while the text is being stored sees the new ones. The old active link belongs to
        // the old list and goes with it. While the flag is set, both stay as they are.
        m_links = linksWithString(ui::AttributedString(text), false).value_or(LinkArray {});
        m_activeLink.reset();
    }
    ui::RichLabel::setText(text);
}

void MLLinkLabel::setAttributedText(const ui::AttributedString& text)
{
    if (!m_dontReCreateLinks) {
        // Passing true lets link attributes become links, which a plain text does not have.
        m_links = linksWithString(text, true).value_or(LinkArray {});
        m_activeLink.reset();
    }
    ui::RichLabel::setAttributedText(text);
}

// Renders again with the same links. Without the flag, a render that comes back through setText or
// setAttributedText would drop the links from addLinks and clear m_activeLink, so a highlight
// would vanish as it was being drawn.
void MLLinkLabel::invalidateDisplayForLinks()
{
    m_dontReCreateLinks = true;
    reRenderText();
    m_dontReCreateLinks = false;
}

// Renders without the flag, unlike the setters for looks: other detectors mean other links, so the
// list has to be found anew.
void MLLinkLabel::setDataDetectorTypes(uint32_t types)
{
    m_dataDetectorTypes = types;
    reRenderText();
}

void MLLinkLabel::setDataDetectorTypesOfAttributedLinkValue(uint32_t types)
{
    m_dataDetectorTypesOfAttributedLinkValue = types;
    reRenderText();
}

void MLLinkLabel::setLinkTextAttributes(std::optional<ui::TextAttributes> attributes)
{
    m_linkTextAttributes = std::move(attributes);
    invalidateDisplayForLinks();
}

void MLLinkLabel::setActiveLinkTextAttributes(std::optional<ui::TextAttributes> attributes)
{
    m_activeLinkTextAttributes = std::move(attributes);
    invalidateDisplayForLinks();
}

void MLLinkLabel::setAllowLineBreakInsideLinks(bool allow)
{
    // An unchanged value skips the render, which would lay the whole text out again for nothing.
    if (allow == m_allowLineBreakInsideLinks)
        return;
    m_allowLineBreakInsideLinks = allow;
    invalidateDisplayForLinks();
}

// ---- finding links ---------------------------------------------------------

namespace {

// Heights a measuring label gave lately: a list asks a row's height, then
// the row asks it again when it shows, and again at every reload. A
// conversation of hundreds of mails asks every one of them at each reload,
// so the heights are found by hash and the least recently asked go first
// once there are more than kMeasuredHeightsKept or their texts pass
// kMeasuredBytesKept.
struct MeasuredHeight {
    double width;
    std::string content;
    double height;
};
constexpr size_t kMeasuredHeightsKept = 4096;
constexpr size_t kMeasuredBytesKept = size_t(4) << 20;

// A key that borrows its text. Keys in the index view the string inside a list node, while a
// lookup views the caller's string, so asking for a height copies no text. Widths are compared
// exactly.
struct MeasuredKey {
    double width;
    std::string_view content;
    bool operator==(const MeasuredKey&) const = default;
};

struct MeasuredKeyHash {
    size_t operator()(const MeasuredKey& key) const
    {
        return std::hash<std::string_view>()(key.content) ^ (std::hash<double>()(key.width) * 0x9e3779b97f4a7c15ULL);
    }
};

// One measuring label per style and what it measured, most recent first.
struct MeasuredHeights {
    std::shared_ptr<MLLinkLabel> label;
    std::list<MeasuredHeight> heights;
    // Every entry points at a node of heights and views that node's content; bytes is the sum of
    // the content sizes. List nodes do not move in memory, so both stay valid until the node is
    // popped.
    std::unordered_map<MeasuredKey, std::list<MeasuredHeight>::iterator, MeasuredKeyHash> index;
    size_t bytes = 0;

    const double* find(double width, const std::string& content)
    {
        auto it = index.find({ width, content });
        if (it == index.end())
            return nullptr;
        // Moves the node to the front by relinking it, which leaves its iterator and the viewed
        // string valid. The pointer returned holds until the entry is dropped, so the caller
        // copies the height at once.
        heights.splice(heights.begin(), heights, it->second);
        return &it->second->height;
    }

    // Call this after find has missed: emplace leaves an existing key alone, so a second node for
    // the same text and width would not be indexed.
    void keep(double width, const std::string& content, double height)
    {
        heights.push_front({ width, content, height });
        // The key views the copy in the list, not the parameter, which may be gone after the call.
        index.emplace(MeasuredKey { width, heights.front().content }, heights.begin());
        bytes += content.size();
        // The newest entry stays even if it breaks the limit by itself: a text of 5 MiB pushes out
        // all others, and the loop then stops at one entry.
        while (heights.size() > 1 && (heights.size() > kMeasuredHeightsKept || bytes > kMeasuredBytesKept)) {
            const MeasuredHeight& last = heights.back();
            // The index entry goes before the node, because its key views the node's string.
            index.erase({ last.width, last.content });
            bytes -= last.content.size();
            heights.pop_back();
        }
    }
};

} // namespace

// Measures a text with a label kept for each style function. The style runs once, when its label
// is made, so it must give the same result at any time and must not depend on the text or width.
// The map has no lock of its own, so calls must not overlap.
double MLLinkLabel::heightOfText(void (*style)(MLLinkLabel&), const std::string& content, double width)
{
    static std::map<void (*)(MLLinkLabel&), MeasuredHeights> measures;
    // A std::map keeps its elements in place, so this reference stays good even if another style
    // is added.
    auto& measure = measures[style];
    if (const double* kept = measure.find(width, content))
        return *kept;
    if (!measure.label) {
        measure.label = ui::View::make<MLLinkLabel>();
        style(*measure.label);
    }
    measure.label->setFrame({ 0, 0, width, 0 });
    measure.label->setAttributedText(ui::AttributedString(content));
    const double height = measure.label->sizeThatFits({ width, 0 }).height;
    measure.keep(width, content, height);
    return height;
}

// Pairs each wanted expression with its link type; URL and Email together give types 1 and 3. The
// pointers lead into the static list and stay valid for the life of the process.
std::vector<std::pair<uint32_t, const platform::Regex*>> MLLinkLabel::regexpsWithDataDetectorTypes(uint32_t types)
{
    std::vector<std::pair<uint32_t, const platform::Regex*>> out;
    const auto& all = compiled();
    for (size_t i = 0; i < std::size(kExpressions); ++i)
        if (types & kExpressions[i].bit)
            out.emplace_back(static_cast<uint32_t>(i + 1), &all[i]);
    return out;
}

// Gives a type when a detector's first match covers the whole string, and Other in every other
// case. "@tom" has a user handle at 0 with length 4 and gives 4; in "hi @tom" the match starts at
// 3, so the answer is Other. If several detectors fit, the first in the table wins.
uint32_t MLLinkLabel::linkTypeOfString(const std::string& text, uint32_t types)
{
    if (types == 0 || text.empty())
        return MLLinkType::Other;
    // Match ranges count UTF-16 units, so the length must too; a byte count would be too large for
    // text outside ASCII.
    size_t length = platform::utf16Length(text);
    MLLinkScanner scanner(text);
    for (size_t i = 0; i < std::size(kExpressions); ++i) {
        if (!(types & kExpressions[i].bit))
            continue;
        auto found = detectorMatches(i, scanner, text);
        if (!found.empty() && found.front().range.location == 0 && found.front().range.length == length)
            return static_cast<uint32_t>(i + 1);
    }
    return MLLinkType::Other;
}

// No list lets every link through, while an empty list lets none through, since hostInList returns
// false for it.
bool MLLinkLabel::linkInAllowLinkArray(const std::string& url) const
{
    return !m_allowLinkArray || hostInList(url, *m_allowLinkArray);
}

// Compares hosts without regard to case. A text from which no host can be read is in no list, so
// once an allow list is set, such a match is refused whichever detector found it.
bool MLLinkLabel::hostInList(const std::string& url, const std::vector<std::string>& hosts)
{
    if (hosts.empty())
        return false;
    platform::Url parsed(url);
    std::string host = lower(parsed.host());
    if (!parsed.isValid() || host.empty())
        return false;
    for (const auto& entry : hosts) {
        std::string e = lower(entry);
        // An empty entry has no front to look at below, and "." would leave an empty domain, which
        // any host ending in a dot would match.
        if (e.empty() || e == ".")
            continue;
        // ".example.com" and "example.com" both stand for the domain and
        // every host below it, at a dot boundary ("badexample.com" is out).
        std::string domain = e.front() == '.' ? e.substr(1) : e;
        if (host == domain || endsWith(host, "." + domain))
            return true;
    }
    return false;
}

// Returns none when nothing is found or nothing is to be looked for; the setters turn that into an
// empty list. The ranges of the result count UTF-16 units.
std::optional<MLLinkLabel::LinkArray> MLLinkLabel::linksWithString(const ui::AttributedString& text, bool attributed) const
{
    if (m_dataDetectorTypes == 0 || text.empty())
        return std::nullopt;
    LinkArray result;
    auto add = [&](std::shared_ptr<MLLink> link) {
        // The hook gets the shared link before it joins the list, so looks or callbacks that it
        // sets are there for the first drawing.
        if (m_beforeAddLinkBlock)
            m_beforeAddLinkBlock(link);
        result.push_back(std::move(link));
    };

    if (attributed && (m_dataDetectorTypes & MLDataDetectorType::Attributed)) {
        // Runs of one link value.
        size_t length = text.length();
        size_t i = 0;
        while (i < length) {
            // Only the link value is compared, so a link with a bold word in its middle stays one
            // link. Runs without a value, or with an empty one, are stepped over by the same loop.
            auto value = text.attributesAt(i).link;
            size_t j = i + 1;
            while (j < length && text.attributesAt(j).link == value)
                ++j;
            if (value && !value->empty() && linkInAllowLinkArray(*value))
                add(MLLink::linkWithType(linkTypeOfString(*value, m_dataDetectorTypesOfAttributedLinkValue), *value, { i, j - i }));
            i = j;
        }
    }

    // Attributed links take their ranges first, so an address detected inside one does not become
    // a second link.
    TakenRanges taken;
    for (const auto& link : result)
        taken.add(link->linkRange());
    const std::string& plain = text.string();
    const DetectorNeeds needs(plain);
    // Made when the first detector needs it and then shared, so a text that passes none of the
    // tests costs no scanner.
    std::optional<MLLinkScanner> scanner;
    for (size_t i = 0; i < std::size(kExpressions); ++i) {
        if (!(m_dataDetectorTypes & kExpressions[i].bit) || !needs.mayMatch(kExpressions[i].bit))
            continue;
        if (!scanner)
            scanner.emplace(plain);
        for (auto& match : detectorMatches(i, *scanner, plain)) {
            // Whoever comes first keeps the characters: with a phone number at 0 to 7, an email
            // match at 0 to 14 is dropped, as the phone detector stands earlier in the table. A
            // match refused by the allow list takes no range, so a later detector may still claim
            // it.
            if (taken.overlaps(match.range) || !linkInAllowLinkArray(match.text))
                continue;
            taken.add(match.range);
            add(MLLink::linkWithType(static_cast<uint32_t>(i + 1), std::move(match.text), match.range));
        }
    }
    if (result.empty())
        return std::nullopt;
    return result;
}

// ---- looks -----------------------------------------------------------------

ui::AttributedString MLLinkLabel::attributedTextForTextStorage() const
{
    ui::AttributedString out = storageWithRoomFor(m_links.size());
    // The link attributes leave the string to be drawn; from here on the looks come from m_links
    // alone.
    out.removeLinkAttributes();
    bool keepWhole = !m_allowLineBreakInsideLinks && lineBreakMode() != ui::LineBreakMode::ByCharWrapping;
    // The pictures' ranges, by start. A link inside a picture's characters
    // after its first (a "#…" inside an emoticon code) lies over characters
    // that take no room and draw nothing, and that the picture keeps on one
    // line: a look that only colours, lines or keeps characters together
    // changes nothing there, and a long text of codes would hold one per
    // picture.
    std::vector<std::pair<size_t, size_t>> pictures;
    for (const auto& span : out.spans())
        if (span.attributes.attachment && span.range.length > 1)
            pictures.emplace_back(span.range.location, span.range.end());
    std::sort(pictures.begin(), pictures.end());
    auto hiddenInPicture = [&pictures](ui::Range range) {
        // SIZE_MAX sorts after any end, so a picture with the same start counts as before the
        // bound and prev finds the last picture starting at or before the link. With a picture at
        // 10 to 14, a link at 11 to 14 is hidden; one at 10 is not, because 10 < 10 fails.
        auto after = std::upper_bound(pictures.begin(), pictures.end(), std::make_pair(range.location, SIZE_MAX));
        // A link starts at a character, so one that starts after a
        // picture's start starts after its first character.
        return after != pictures.begin() && std::prev(after)->first < range.location && range.end() <= std::prev(after)->second;
    };
    // A font, paragraph style, kerning, link or attachment can change more than paint, so a look
    // with one of these is applied even inside a picture.
    auto drawsOnlyColoursOrLines = [](const ui::TextAttributes& a) {
        return !a.font && !a.paragraphStyle && !a.kern && !a.link && !a.attachment;
    };
    for (const auto& link : m_links) {
        ui::Range range { link->linkRange().location, link->linkRange().length };
        ui::TextAttributes look;
        // One look is chosen, never merged: the link's own, then the label's, then the default. An
        // active look without a text colour therefore loses the usual link colour while the link
        // is pressed.
        if (link == m_activeLink) {
            if (link->activeLinkTextAttributes())
                look = *link->activeLinkTextAttributes();
            else if (m_activeLinkTextAttributes)
                look = *m_activeLinkTextAttributes;
            else {
                look.foregroundColor = kLinkColor;
                look.backgroundColor = ui::Color::white(0.215, 0.3);
            }
        } else {
            if (link->linkTextAttributes())
                look = *link->linkTextAttributes();
            else if (m_linkTextAttributes)
                look = *m_linkTextAttributes;
            else
                look.foregroundColor = kLinkColor;
        }
        // Set after the choice, so it overrides whatever the chosen look says about line breaks.
        if (keepWhole)
            look.allowsLineBreaks = false;
        if (!pictures.empty() && drawsOnlyColoursOrLines(look) && hiddenInPicture(range))
            continue;
        out.addAttributes(std::move(look), range);
    }
    return out;
}

// A link at 5 to 9 refuses a word break before characters 5 to 8 and allows one before 9. The
// looks from attributedTextForTextStorage carry the same rule, so the two conditions have to
// change together.
bool MLLinkLabel::shouldBreakLineByWordBeforeCharacterAtIndex(size_t index) const
{
    if (lineBreakMode() == ui::LineBreakMode::ByCharWrapping)
        return false;
    if (!m_allowLineBreakInsideLinks)
        for (const auto& link : m_links)
            if (link->linkRange().location <= index && index < link->linkRange().end())
                return false;
    return true;
}

void MLLinkLabel::setActiveLink(std::shared_ptr<MLLink> link)
{
    if (!link && !m_activeLink)
        return;
    // Compared before the move, which leaves link empty. The new value must be in place before the
    // render, because the looks are chosen by m_activeLink.
    bool changed = link != m_activeLink;
    m_activeLink = std::move(link);
    if (changed)
        invalidateDisplayForLinks();
}

// ---- adding links ----------------------------------------------------------

bool MLLinkLabel::addLink(const std::shared_ptr<MLLink>& link) { return !addLinks({ link }).empty(); }

// Returns null if the range runs past the end of the current text.
std::shared_ptr<MLLink> MLLinkLabel::addLinkWithType(uint32_t type, std::string value, platform::Range range)
{
    auto link = MLLink::linkWithType(type, std::move(value), range);
    return addLink(link) ? link : nullptr;
}

// Adds links to the text already set and returns those it took; null links and ranges past the end
// are skipped. The label renders once for the whole batch, so this is cheaper than calling addLink
// in a loop. The links last until the list is found anew.
MLLinkLabel::LinkArray MLLinkLabel::addLinks(const LinkArray& links)
{
    LinkArray added;
    size_t length = textStorage().length();
    for (const auto& link : links) {
        if (!link || link->linkRange().end() > length)
            continue;
        if (m_beforeAddLinkBlock)
            m_beforeAddLinkBlock(link);
        m_links.push_back(link);
        added.push_back(link);
    }
    invalidateDisplayForLinks();
    return added;
}

// ---- touches ---------------------------------------------------------------

std::shared_ptr<MLLink> MLLinkLabel::linkAtPoint(ui::Point point) const
{
    if (m_links.empty() || textStorage().empty() || bounds().width() <= 0 || bounds().height() <= 0)
        return nullptr;
    const ui::TextLayout& layout = layoutForBounds();
    // The laid-out text may not start at the label's corner, so the point is shifted into the
    // layout's own coordinates.
    ui::Point offset = textOffsetForUsedSize(layout.size());
    auto byte = layout.byteIndexAtPoint({ point.x - offset.x, point.y - offset.y });
    if (!byte)
        return nullptr;
    // The layout answers in UTF-8 bytes and the links count UTF-16 units. In "中#a" the "#" is at
    // byte 3 but at unit 1. If links overlap, the earlier one in the list wins.
    size_t index = platform::utf16IndexOfUtf8Offset(textStorage().string(), *byte);
    for (const auto& link : m_links)
        if (link->linkRange().location <= index && index < link->linkRange().end())
            return link;
    return nullptr;
}

std::shared_ptr<MLLink> MLLinkLabel::linkAt(const ui::Touch& touch) const { return linkAtPoint(touch.location(this)); }

// Calls at most one receiver: the link's own block, else the label's, else the delegate. The
// getter and the delegate method come in as member pointers, so taps and long presses share this
// order.
void MLLinkLabel::report(const std::shared_ptr<MLLink>& link, const MLLink::Block& (MLLink::*own)() const, const MLLink::Block& labels,
    void (MLLinkLabelDelegate::*delegated)(const std::shared_ptr<MLLink>&, const std::string&, MLLinkLabel&))
{
    std::string text = linkText(*link);
    // auto copies the block, so a callback may replace the link's block while it is still running.
    if (auto block = ((*link).*own)())
        block(link, text, *this);
    else if (labels)
        labels(link, text, *this);
    else if (auto d = delegate())
        ((*d).*delegated)(link, text, *this);
}

// This is the text as shown, not linkValue: for an attributed link reading "here", callbacks get
// "here" and ask the link itself for its target.
std::string MLLinkLabel::linkText(const MLLink& link) const
{
    return platform::utf16Substring(textStorage().string(), link.linkRange());
}

void MLLinkLabel::touchesBegan(const std::vector<ui::Touch>& touches)
{
    // A timer left from the last tap would otherwise clear the highlight of this new touch.
    if (m_activeLinkTimer)
        m_activeLinkTimer->invalidate();
    setActiveLink(touches.empty() ? nullptr : linkAt(touches.front()));
    if (!m_activeLink)
        ui::RichLabel::touchesBegan(touches);
}

void MLLinkLabel::touchesMoved(const std::vector<ui::Touch>& touches)
{
    if (m_activeLink) {
        // Once the finger leaves the link, the link is dropped for the rest of the touch: coming
        // back does not set it again, and lifting the finger then reports no tap.
        if (touches.empty() || linkAt(touches.front()) != m_activeLink)
            setActiveLink(nullptr);
        return;
    }
    ui::RichLabel::touchesMoved(touches);
}

void MLLinkLabel::touchesEnded(const std::vector<ui::Touch>& touches)
{
    if (!m_activeLink) {
        ui::RichLabel::touchesEnded(touches);
        return;
    }
    // Holds the label until the method ends, as a callback may let go of its last owner. The label
    // must itself be owned by a shared_ptr for this to work.
    auto keep = std::static_pointer_cast<MLLinkLabel>(shared_from_this());
    report(m_activeLink, &MLLink::didClickLinkBlock, m_didClickLinkBlock, &MLLinkLabelDelegate::didClickLink);
    // The highlight stays a moment after the finger lifts.
    std::weak_ptr<MLLinkLabel> weak = keep;
    // The label holds the timer, so the action holds the label weakly and does not prolong its
    // life. If a callback has set a new text by then, the active link is already gone and the call
    // does nothing.
    m_activeLinkTimer = platform::Timer::scheduled(m_activeLinkToNilDelay, false, [weak](platform::Timer&) {
        if (auto self = weak.lock())
            self->setActiveLink(nullptr);
    });
}

void MLLinkLabel::touchesCancelled(const std::vector<ui::Touch>& touches)
{
    if (m_activeLink) {
        // A cancelled touch reports nothing and loses its highlight at once, without the delay of
        // a tap.
        setActiveLink(nullptr);
        return;
    }
    ui::RichLabel::touchesCancelled(touches);
}

void MLLinkLabel::longPressGestureDidFire(ui::GestureRecognizer& recognizer)
{
    // The action may run for other states of the same press; acting on Began alone gives one
    // report or one menu per press.
    if (recognizer.state() != ui::GestureRecognizerState::Began)
        return;
    auto keep = std::static_pointer_cast<MLLinkLabel>(shared_from_this());
    // A press on a link ends here even if nobody listens for it, so the copy menu appears only
    // away from links.
    if (auto link = linkAtPoint(recognizer.locationInView(this))) {
        report(link, &MLLink::didLongPressLinkBlock, m_didLongPressLinkBlock, &MLLinkLabelDelegate::didLongPressLink);
        return;
    }
    // Comes before the menu is shown, so that this label's canPerformAction and performAction can
    // answer for the copy item.
    becomeFirstResponder();
    auto& menu = ui::MenuController::shared();
    menu.setMenuItems({ { kCopyTitle, kCopyAction } });
    // A frame is measured in the superview's coordinates, so the two are passed together.
    menu.setTargetRect(frame(), superview());
    menu.setMenuVisible(true, true);
}

// ---- copying ---------------------------------------------------------------

void MLLinkLabel::copyText()
{
    // Prefers the string of the last attributed text and falls back to the plain text when there
    // is none. The whole text is copied, not a part of it.
    const auto& last = lastAttributedText();
    ui::Pasteboard::general().setString(last ? last->string() : text());
}

// Accepting nothing but copy keeps other edit actions away from this label.
bool MLLinkLabel::canPerformAction(const std::string& action) const { return action == kCopyAction; }

void MLLinkLabel::performAction(const std::string& action)
{
    if (action == kCopyAction)
        copyText();
}
