#include "platform/ui/web/content/WebDocument.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/web/content/WebAttributeKeyword.h"
#include "platform/ui/web/content/WebBudgetedElement.h"
#include "platform/ui/web/message/WebDisplayList.h"
#include "platform/ui/web/content/WebFormElement.h"
#include "platform/ui/web/message/WebTextRuns.h"

#include <litehtml/litehtml.h>
#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_style.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

// The engine's list item (it numbers the items of an ordered list), whose
// header the library does not install: declared as the library defines it.
namespace litehtml {
class el_li : public html_tag {
public:
    explicit el_li(const std::shared_ptr<document>& doc);
    int render(int x, int y, int max_width, bool second_pass = false) override;

private:
    bool m_index_initialized;
};
} // namespace litehtml
static_assert(sizeof(litehtml::el_li) == sizeof(litehtml::html_tag), "el_li keeps its flag in html_tag's tail, as built");

namespace ui {

namespace {

// A <style> element that tells which texts it was given.
class WebStyleSheetElement final : public litehtml::el_style {
public:
    WebStyleSheetElement(const std::shared_ptr<litehtml::document>& document, std::vector<std::string>& texts)
        : litehtml::el_style(document)
        , m_texts(texts)
    {
    }

    bool appendChild(const ptr& child) override
    {
        if (child) {
            litehtml::tstring text;
            child->get_text(text);
            m_texts.push_back(std::move(text));
        }
        return litehtml::el_style::appendChild(child);
    }

private:
    std::vector<std::string>& m_texts;
};

// The HTML defaults every page starts from (what a browser's user-agent
// sheet gives), kept to the elements a page of the app's web sites uses.
constexpr const char* kMasterStyleSheet = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset,
h1, h2, h3, h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre,
header, footer, section, article, nav, aside, main, figure, figcaption { display: block; }
li { display: list-item; }
head, script, style, title, link, meta, noscript, template { display: none; }
html { font-family: sans-serif; color: black; }
body { margin: 8px; line-height: 1.4; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu, figure { margin: 1.12em 0; }
h5 { font-size: .83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: .75em; margin: 1.67em 0; font-weight: bold; }
h4 { font-weight: bold; }
b, strong, th { font-weight: bold; }
i, cite, em, var, address { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
blockquote { margin-left: 40px; margin-right: 40px; }
ol, ul, dir, menu, dd { margin-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ol ul, ul ol, ul ul, ol ol { margin-top: 0; margin-bottom: 0; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
hr { border: 1px inset; margin: .5em 0; }
center { text-align: center; }
a:link, a { color: #0066cc; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
td, th { display: table-cell; padding: 1px; }
caption { display: table-caption; text-align: center; }
br { display: block; }
input, textarea, select { display: inline-block; vertical-align: middle; font-size: 15px; margin: 2px 0;
  padding: 4px 6px; border: 1px solid #c8c8c8; background-color: #ffffff; }
input[type="submit"], input[type="button"], input[type="reset"], button { background-color: #f0f0f0;
  border: 1px solid #b4b4b4; padding: 4px 12px; }
input[type="checkbox"], input[type="radio"] { padding: 0; border: none; background-color: transparent; margin: 3px 4px; }
button { display: inline-block; vertical-align: middle; font-size: 15px; margin: 2px 0; text-align: center; }
option, optgroup, datalist { display: none; }
)css";

litehtml::context& masterContext()
{
    // Parsed once for the process; the documents only read it.
    static litehtml::context* context = [] {
        auto* c = new litehtml::context;
        c->load_master_stylesheet(kMasterStyleSheet);
        return c;
    }();
    return *context;
}

// Applied after the page's own sheets: the root element is never a table
// part. The engine wraps a table part in the parts it lacks by reaching up
// to its parent, and the root has none (a page styling its <html> as a
// table cell or row took the app down).
litehtml::css& afterPageStyles()
{
    static litehtml::css* styles = [] {
        auto* css = new litehtml::css;
        css->parse_stylesheet("html { display: block !important; }", nullptr, nullptr, nullptr);
        css->sort_selectors();
        return css;
    }();
    return *styles;
}

struct WebFont {
    Font font;
    bool underline = false;
    bool lineThrough = false;
};

Color colorOf(const litehtml::web_color& c)
{
    return Color(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

Rect rectOf(const litehtml::position& p)
{
    return Rect { double(p.x), double(p.y), double(p.width), double(p.height) };
}

// An inline element has no box of its own: the first piece of its content
// with one stands for it.
litehtml::element::ptr firstBox(const litehtml::element::ptr& element)
{
    for (size_t i = 0; i < element->get_children_count(); ++i) {
        auto child = firstBox(element->get_child(int(i)));
        if (child->get_placement().width > 0)
            return child;
    }
    return element;
}

} // namespace

bool WebDocument::isWebAddress(const std::string& url)
{
    return platform::Url(url).isWebAddress();
}

class WebDocument::Container final : public litehtml::document_container {
public:
    explicit Container(WebDocument& owner)
        : m_owner(owner)
    {
    }
    ~Container() = default;

    litehtml::document::ptr document;
    Canvas* canvas = nullptr;
    // While set, what the page draws is written down instead.
    WebDisplayList* recording = nullptr;
    void flushText() { m_runs.flush(); }

    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style,
        unsigned int decoration, litehtml::font_metrics* fm) override
    {
        auto* f = new WebFont;
        double points = std::max(1, size);
        f->font = weight >= 600 ? Font::boldSystemFontOfSize(points) : Font::systemFontOfSize(points);
        f->underline = decoration & litehtml::font_decoration_underline;
        f->lineThrough = decoration & litehtml::font_decoration_linethrough;
        if (fm) {
            fm->ascent = int(std::ceil(f->font.ascender()));
            fm->descent = int(std::ceil(f->font.descender()));
            fm->height = fm->ascent + fm->descent;
            fm->x_height = int(std::round(points * 0.5));
            fm->draw_spaces = f->underline || f->lineThrough;
        }
        return reinterpret_cast<litehtml::uint_ptr>(f);
    }

    void delete_font(litehtml::uint_ptr font) override { delete reinterpret_cast<WebFont*>(font); }

    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override
    {
        if (!font || !text || !*text)
            return 0;
        return int(std::ceil(m_runs.width(text, reinterpret_cast<WebFont*>(font)->font)));
    }

    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr font,
        litehtml::web_color color, const litehtml::position& pos) override
    {
        if ((!canvas && !recording) || !font || !text || !*text)
            return;
        auto* f = reinterpret_cast<WebFont*>(font);
        Color c = colorOf(color);
        if (recording) {
            recordText(text, *f, c, pos);
            return;
        }
        m_runs.draw(canvas->cairo(), text, f->font, { double(pos.x), double(pos.y) }, c);
        if (!f->underline && !f->lineThrough)
            return;
        m_runs.flush();
        double width = m_runs.width(text, f->font);
        double baseline = pos.y + f->font.ascender();
        // Lines a point thick, filled as the boxes a stroke would cover
        // (stroking costs a path's outline per word).
        if (f->underline)
            canvas->fillRect({ double(pos.x), baseline + 1, width, 1 }, c);
        if (f->lineThrough)
            canvas->fillRect({ double(pos.x), baseline - f->font.ascender() * 0.35 - 0.5, width, 1 }, c);
    }

    int pt_to_px(int pt) const override { return pt * 4 / 3; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }

    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override
    {
        // Words gathered so far go first, under the state they were drawn in.
        m_runs.flush();
        if (!canvas && !recording)
            return;
        Rect r = rectOf(marker.pos);
        Color c = colorOf(marker.color);
        switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            recording ? recording->ellipse(r, c, true) : canvas->strokeEllipse(r, c, 1);
            break;
        case litehtml::list_style_type_square:
            recording ? recording->fill(r, c) : canvas->fillRect(r, c);
            break;
        case litehtml::list_style_type_none:
            break;
        default:
            recording ? recording->ellipse(r, c, false) : canvas->fillEllipse(r, c);
            break;
        }
    }

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override
    {
        auto url = resolved(src, baseurl);
        if (!url || m_owner.m_images.count(*url))
            return;
        m_owner.m_images[*url] = nullptr;
        if (m_owner.m_imageRequest)
            m_owner.m_imageRequest(*url);
    }

    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override
    {
        sz.width = sz.height = 0;
        std::optional<Size> known;
        if (auto image = imageFor(src, baseurl))
            known = image->size();
        else if (auto url = resolved(src, baseurl); url && m_owner.m_releasedSizes.count(*url))
            known = m_owner.m_releasedSizes.at(*url);
        if (known) {
            sz.width = int(std::round(known->width));
            sz.height = int(std::round(known->height));
        }
    }

    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override
    {
        m_runs.flush();
        if (recording) {
            recordBackground(bg);
            return;
        }
        if (!canvas)
            return;
        Canvas::State state(*canvas);
        Rect clip = rectOf(bg.clip_box);
        canvas->clipToRect(clip);
        if (bg.color.alpha)
            canvas->fillRect(clip, colorOf(bg.color));
        if (bg.image.empty())
            return;
        auto image = imageFor(bg.image.c_str(), bg.baseurl.c_str());
        if (!image)
            return;
        Size size { double(bg.image_size.width), double(bg.image_size.height) };
        if (size.width <= 0 || size.height <= 0)
            size = image->size();
        Rect at { double(bg.position_x), double(bg.position_y), size.width, size.height };
        if (bg.repeat == litehtml::background_repeat_no_repeat)
            canvas->drawImage(*image, at);
        else
            canvas->drawPattern(*image, clip);
    }

    void draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& pos, bool) override
    {
        m_runs.flush();
        if (!canvas && !recording)
            return;
        Rect r = rectOf(pos);
        auto side = [&](const litehtml::border& border, Rect area) {
            if (border.width <= 0 || border.style == litehtml::border_style_none
                || border.style == litehtml::border_style_hidden)
                return;
            if (recording)
                recording->fill(area, colorOf(border.color));
            else
                canvas->fillRect(area, colorOf(border.color));
        };
        side(b.top, { r.x(), r.y(), r.width(), double(b.top.width) });
        side(b.bottom, { r.x(), r.maxY() - b.bottom.width, r.width(), double(b.bottom.width) });
        side(b.left, { r.x(), r.y(), double(b.left.width), r.height() });
        side(b.right, { r.maxX() - b.right.width, r.y(), double(b.right.width), r.height() });
    }

    void set_caption(const litehtml::tchar_t* caption) override { m_owner.m_title = caption ? caption : ""; }

    void set_base_url(const litehtml::tchar_t* base) override
    {
        if (!base)
            return;
        std::string joined = platform::joinUrl(m_owner.m_forms.url(), base);
        if (isWebAddress(joined))
            m_owner.m_forms.setBase(joined);
    }

    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}

    // Links are found by linkAt(), not through litehtml's clicks.
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}

    void set_cursor(const litehtml::tchar_t*) override {}

    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override
    {
        icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
        if (tt == litehtml::text_transform_uppercase)
            u.toUpper();
        else if (tt == litehtml::text_transform_lowercase)
            u.toLower();
        else if (tt == litehtml::text_transform_capitalize && u.length())
            u.replace(0, 1, icu::UnicodeString(u, 0, 1).toUpper());
        text.clear();
        u.toUTF8String(text);
    }

    // Style sheets of other addresses are not fetched.
    void import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&) override { text.clear(); }

    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override
    {
        m_runs.flush();
        if (recording) {
            ++m_clips;
            recording->clip(rectOf(pos));
            return;
        }
        if (!canvas)
            return;
        canvas->save();
        ++m_clips;
        canvas->clipToRect(rectOf(pos));
    }

    void del_clip() override
    {
        m_runs.flush();
        if ((!canvas && !recording) || m_clips == 0)
            return;
        --m_clips;
        if (recording)
            recording->endClip();
        else
            canvas->restore();
    }

    void get_client_rect(litehtml::position& client) const override
    {
        client.x = client.y = 0;
        client.width = int(m_owner.m_width);
        client.height = int(m_owner.m_viewportHeight);
    }

    // Inputs, textareas and selects get the box of a control the owner
    // draws with its widgets. Every other element is made of the kind the
    // engine would make, its selector matching spending from the page's
    // budget.
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
        const std::shared_ptr<litehtml::document>& document) override
    {
        std::string name = tag ? tag : "";
        for (auto& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        m_styleOpened = wholeStyleSheets && name == "style";
        if (m_styleOpened)
            return std::make_shared<WebStyleSheetElement>(document, m_sheetTexts);
        if (name == "input" || name == "textarea" || name == "select")
            return std::make_shared<WebFormElement>(budget, document);
        // Made as the engine makes them, by the name as the parser gives it.
        return budgeted(tag ? tag : "", document);
    }

    litehtml::element::ptr budgeted(const std::string& name, const std::shared_ptr<litehtml::document>& document)
    {
        using namespace litehtml;
        using Maker = element::ptr (Container::*)(const std::shared_ptr<litehtml::document>&);
        static const std::unordered_map<std::string_view, Maker> kinds {
            { "br", &Container::make<el_break> }, { "p", &Container::make<el_para> }, { "img", &Container::make<el_image> },
            { "table", &Container::make<el_table> }, { "td", &Container::make<el_td> }, { "th", &Container::make<el_td> },
            { "link", &Container::make<el_link> }, { "title", &Container::make<el_title> },
            { "a", &Container::make<el_anchor> }, { "tr", &Container::make<el_tr> }, { "base", &Container::make<el_base> },
            { "body", &Container::make<el_body> }, { "div", &Container::make<el_div> }, { "font", &Container::make<el_font> },
            { "li", &Container::make<el_li> },
        };
        if (name == "style" || name == "script")
            return nullptr; // text the engine keeps, matched by nothing
        auto kind = kinds.find(name);
        return kind == kinds.end() ? make<html_tag>(document) : (this->*(kind->second))(document);
    }

    template<class Kind>
    litehtml::element::ptr make(const std::shared_ptr<litehtml::document>& document)
    {
        return std::make_shared<WebBudgetedElement<Kind>>(budget, document);
    }

    // What the selector matching of one pass may cost.
    WebMatchBudget budget;

    void get_media_features(litehtml::media_features& media) const override
    {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = int(m_owner.m_width);
        media.height = media.device_height = int(m_owner.m_viewportHeight);
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }

    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "zh";
        culture = "zh-CN";
    }

    // Words end at ICU's line-break opportunities, so that Chinese text,
    // which has no spaces, wraps between characters as it should. The text
    // is kept as one run with its words, to be measured and drawn as one.
    //
    // A style sheet is text the engine splits like any other and never
    // shows: the text that comes right after a <style> element is made
    // (its child) is handed back whole, and kept to be checked once the
    // page is built (an empty <style> has no child, and the text after it
    // is then another element's).
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& onWord,
        const std::function<void(const litehtml::tchar_t*)>& onSpace) override
    {
        const bool sheet = m_styleOpened;
        m_styleOpened = false;
        if (sheet && text && *text) {
            wholeTexts.emplace_back(text);
            onWord(text);
            return;
        }
        m_runs.split(text ? text : "", onWord, onSpace);
    }

    // Whether style sheets are handed back whole, and the texts so handed.
    bool wholeStyleSheets = true;
    std::vector<std::string> wholeTexts;

    void forgetSheetTexts()
    {
        wholeTexts = {};
        m_sheetTexts = {};
    }

    // Whether every text handed back whole is the text of a <style>
    // element, in page order.
    bool wholeTextsAreStyleSheets() const
    {
        size_t matched = 0;
        for (const auto& text : m_sheetTexts)
            if (matched < wholeTexts.size() && text == wholeTexts[matched])
                ++matched;
        return matched == wholeTexts.size();
    }

    std::optional<std::string> resolved(const char* src, const char* baseurl) const
    {
        if (!src || !*src)
            return std::nullopt;
        std::string base = baseurl && *baseurl ? platform::joinUrl(m_owner.m_forms.base(), baseurl) : m_owner.m_forms.base();
        std::string url = platform::joinUrl(base, src);
        if (!isWebAddress(url))
            return std::nullopt;
        return url;
    }

private:
    // A word as the display list keeps it: its run's text is well-formed.
    void recordText(const char* text, const WebFont& f, const Color& c, const litehtml::position& pos)
    {
        std::string_view word(text);
        std::string valid;
        if (!platform::isValidUtf8(word))
            word = valid = platform::validUtf8(std::string(word));
        double width = m_runs.width(word, f.font);
        double lineHeight = std::ceil(f.font.ascender()) + std::ceil(f.font.descender());
        recording->word(word, f.font.pointSize(), f.font.isBold(), c, { double(pos.x), double(pos.y) }, width, lineHeight);
        double baseline = pos.y + f.font.ascender();
        if (f.underline)
            recording->fill({ double(pos.x), baseline + 1, width, 1 }, c);
        if (f.lineThrough)
            recording->fill({ double(pos.x), baseline - f.font.ascender() * 0.35 - 0.5, width, 1 }, c);
    }

    // A background: its colour and its picture (when the page has its
    // size), within its clip.
    void recordBackground(const litehtml::background_paint& bg)
    {
        Rect clip = rectOf(bg.clip_box);
        recording->clip(clip);
        if (bg.color.alpha)
            recording->fill(clip, colorOf(bg.color));
        if (auto url = bg.image.empty() ? std::nullopt : resolved(bg.image.c_str(), bg.baseurl.c_str())) {
            std::optional<Size> size;
            if (auto image = imageFor(bg.image.c_str(), bg.baseurl.c_str()))
                size = image->size();
            else if (m_owner.m_releasedSizes.count(*url))
                size = m_owner.m_releasedSizes.at(*url);
            if (size) {
                Size drawn { double(bg.image_size.width), double(bg.image_size.height) };
                if (drawn.width <= 0 || drawn.height <= 0)
                    drawn = *size;
                if (bg.repeat == litehtml::background_repeat_no_repeat)
                    recording->picture(*url, { double(bg.position_x), double(bg.position_y), drawn.width, drawn.height });
                else
                    recording->pattern(*url, clip);
            }
        }
        recording->endClip();
    }

    std::shared_ptr<Image> imageFor(const char* src, const char* baseurl) const
    {
        auto url = resolved(src, baseurl);
        if (!url)
            return nullptr;
        auto it = m_owner.m_images.find(*url);
        return it == m_owner.m_images.end() ? nullptr : it->second;
    }

public:
    // Of the page's form controls and forms, in the order of m_forms'
    // controls and forms.
    std::vector<litehtml::element::ptr> controlElements;
    std::vector<litehtml::element::ptr> formElements;

private:
    WebDocument& m_owner;
    int m_clips = 0;
    WebTextRuns m_runs;
    // A <style> element was made and no text or element came after it yet.
    bool m_styleOpened = false;
    // The texts the page's <style> elements were given, in page order.
    std::vector<std::string> m_sheetTexts;
};

WebDocument::WebDocument(const std::string& html, std::string url, ImageRequest imageRequest)
    : m_forms(std::move(url))
    , m_imageRequest(std::move(imageRequest))
    , m_container(std::make_unique<Container>(*this))
{
    // One budget for building the page, built twice or not.
    m_container->budget.beginPass();
    m_container->document = litehtml::document::createFromUTF8(html.c_str(), m_container.get(), &masterContext(), &afterPageStyles());
    if (m_container->document && !m_container->wholeTextsAreStyleSheets()) {
        // A text handed back whole was not a style sheet's: built again
        // with every text split.
        m_container->document.reset();
        m_container->wholeStyleSheets = false;
        m_container->document = litehtml::document::createFromUTF8(html.c_str(), m_container.get(), &masterContext(), &afterPageStyles());
    }
    m_container->forgetSheetTexts();
    collectControls();
}

WebDocument::~WebDocument()
{
    // The document calls its container while it goes (fonts).
    m_container->document.reset();
}

double WebDocument::layout(double width, double viewportHeight)
{
    m_width = std::max(1.0, std::floor(width));
    m_viewportHeight = std::max(0.0, viewportHeight);
    if (!m_container->document)
        return 0;
    m_container->budget.beginPass();
    m_container->document->media_changed();
    m_container->document->render(int(m_width));
    return height();
}

bool WebDocument::overBudget() const
{
    return m_container->budget.exceeded();
}

size_t WebDocument::matchingCost() const
{
    return m_container->budget.most();
}

double WebDocument::width() const
{
    return m_container->document ? m_container->document->width() : 0;
}

double WebDocument::height() const
{
    return m_container->document ? m_container->document->height() : 0;
}

void WebDocument::draw(Canvas& canvas, const Rect& clip)
{
    if (!m_container->document)
        return;
    litehtml::position area(int(std::floor(clip.x())), int(std::floor(clip.y())), int(std::ceil(clip.width())) + 1,
        int(std::ceil(clip.height())) + 1);
    Canvas::State state(canvas);
    m_container->canvas = &canvas;
    m_container->document->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, 0, &area);
    m_container->flushText();
    m_container->canvas = nullptr;
}

std::optional<std::string> WebDocument::linkAt(Point point)
{
    if (!m_container->document)
        return std::nullopt;
    // The element under the point and the innermost link around it, as a
    // click finds it; found directly rather than through litehtml's mouse
    // events, each of which restyles the whole page for :hover and :active
    // (a page's taps and the fuzz program's probes paid that many times).
    int x = int(std::floor(point.x)), y = int(std::floor(point.y));
    for (auto element = m_container->document->root()->get_element_by_point(x, y, x, y); element; element = element->parent()) {
        const char* tag = element->get_tagName();
        if (!tag || std::string_view(tag) != "a")
            continue;
        const char* href = element->get_attr("href");
        if (!href)
            return std::nullopt;
        return linkAddress(href);
    }
    return std::nullopt;
}

std::optional<Rect> WebDocument::frameOfLink(const std::string& url)
{
    if (!m_container->document)
        return std::nullopt;
    m_container->budget.beginPass();
    for (auto& anchor : m_container->document->root()->select_all("a[href]")) {
        const char* href = anchor->get_attr("href");
        if (href && linkAddress(href) == url)
            return rectOf(firstBox(anchor)->get_placement());
    }
    return std::nullopt;
}

void WebDocument::setImage(const std::string& url, std::shared_ptr<Image> image)
{
    auto it = m_images.find(url);
    if (it == m_images.end())
        return;
    it->second = std::move(image);
    m_releasedSizes.erase(url);
}

void WebDocument::releaseImage(const std::string& url)
{
    auto it = m_images.find(url);
    if (it == m_images.end() || !it->second)
        return;
    m_releasedSizes[url] = it->second->size();
    it->second.reset();
}

std::shared_ptr<Image> WebDocument::image(const std::string& url) const
{
    auto it = m_images.find(url);
    return it == m_images.end() ? nullptr : it->second;
}

void WebDocument::setPictureSize(const std::string& url, Size size)
{
    if (m_images.count(url) && !m_images.at(url))
        m_releasedSizes[url] = size;
}

namespace {

// The boxes an element covers: its own and those of what it holds (an
// inline link's words, line by line), the words of a line joined.
void collectBoxes(const litehtml::element::ptr& element, std::vector<Rect>& boxes, size_t& left)
{
    if (left == 0)
        return;
    if (element->get_display() == litehtml::display_none)
        return;
    auto p = element->get_placement();
    if (p.width > 0 && p.height > 0) {
        Rect box = rectOf(p);
        if (!boxes.empty()) {
            Rect& last = boxes.back();
            if (last.y() == box.y() && last.height() == box.height() && box.x() >= last.x() && box.x() <= last.maxX() + 8) {
                last.size.width = std::max(last.maxX(), box.maxX()) - last.x();
                box = {};
            } else if (last.contains(box.origin) && last.contains({ box.maxX() - 0.5, box.maxY() - 0.5 })) {
                box = {};
            }
        }
        if (!box.isEmpty()) {
            boxes.push_back(box);
            --left;
        }
    }
    for (size_t i = 0; i < element->get_children_count(); ++i)
        collectBoxes(element->get_child(int(i)), boxes, left);
}

void collectTagged(const litehtml::element::ptr& element, std::string_view tag, std::vector<litehtml::element::ptr>& out)
{
    const char* name = element->get_tagName();
    if (name && tag == name)
        out.push_back(element);
    for (size_t i = 0; i < element->get_children_count(); ++i)
        collectTagged(element->get_child(int(i)), tag, out);
}

} // namespace

WebPageLayout WebDocument::record(bool withForms)
{
    WebPageLayout out;
    out.title = m_title;
    out.width = width();
    out.height = height();
    out.overBudget = overBudget();
    out.pictures = requestedImages();
    if (withForms)
        out.forms = m_forms;
    for (size_t i = 0; i < controls().size(); ++i)
        out.controlFrames.push_back(frameOfControl(i));
    if (!m_container->document)
        return out;
    // All of the page, whatever part of it is shown.
    const litehtml::position everything(-(1 << 29), -(1 << 29), 1 << 30, 1 << 30);
    m_container->recording = &out.display;
    m_container->document->draw(0, 0, 0, &everything);
    m_container->flushText();
    m_container->recording = nullptr;
    size_t boxesLeft = WebPageLayout::kMaxBoxes;
    std::vector<litehtml::element::ptr> found;
    collectTagged(m_container->document->root(), "a", found);
    for (auto& anchor : found) {
        if (out.links.size() == WebPageLayout::kMaxAreas)
            break;
        WebPageLayout::Area area;
        if (const char* href = anchor->get_attr("href"))
            area.url = linkAddress(href);
        area.frame = rectOf(firstBox(anchor)->get_placement());
        collectBoxes(anchor, area.boxes, boxesLeft);
        out.links.push_back(std::move(area));
    }
    found.clear();
    collectTagged(m_container->document->root(), "label", found);
    for (auto& label : found) {
        if (out.labels.size() == WebPageLayout::kMaxAreas)
            break;
        WebPageLayout::Area area;
        area.frame = rectOf(label->get_placement());
        auto target = labelTarget(label);
        area.target = target ? int(*target) : -1;
        collectBoxes(label, area.boxes, boxesLeft);
        out.labels.push_back(std::move(area));
    }
    return out;
}

std::vector<std::string> WebDocument::requestedImages() const
{
    std::vector<std::string> out;
    for (auto& [url, image] : m_images)
        out.push_back(url);
    return out;
}

namespace {

bool hasAttribute(const litehtml::element::ptr& element, const char* name)
{
    return element->get_attr(name) != nullptr;
}

std::string elementText(const litehtml::element::ptr& element)
{
    std::string text;
    element->get_text(text);
    return text;
}

// The elements of a page in order, each with the innermost form around it.
void walkControls(const litehtml::element::ptr& element, int form, std::vector<litehtml::element::ptr>& forms,
    std::vector<std::pair<litehtml::element::ptr, int>>& controls)
{
    const std::string_view tag = element->get_tagName() ? element->get_tagName() : "";
    if (tag == "form") {
        forms.push_back(element);
        form = int(forms.size()) - 1;
    } else if (tag == "input" || tag == "textarea" || tag == "select" || tag == "button") {
        controls.emplace_back(element, form);
        if (tag != "button")
            return; // what is inside is no content of the page
    }
    for (size_t i = 0; i < element->get_children_count(); ++i)
        walkControls(element->get_child(int(i)), form, forms, controls);
}

} // namespace

void WebDocument::collectControls()
{
    if (!m_container->document)
        return;
    m_container->budget.beginPass();
    std::vector<litehtml::element::ptr> forms;
    std::vector<std::pair<litehtml::element::ptr, int>> found;
    walkControls(m_container->document->root(), -1, forms, found);
    for (auto& form : forms) {
        WebForms::Form f;
        if (const char* action = form->get_attr("action"))
            f.action = action;
        f.method = webAttributeKeyword(form->get_attr("method")) == "post" ? "POST" : "GET";
        m_forms.forms().push_back(std::move(f));
        m_container->formElements.push_back(form);
    }
    for (auto& [element, form] : found) {
        WebFormControl c;
        std::string tag = element->get_tagName();
        c.form = form;
        c.name = element->get_attr("name", "");
        c.id = element->get_attr("id", "");
        c.placeholder = element->get_attr("placeholder", "");
        c.disabled = hasAttribute(element, "disabled");
        c.readOnly = hasAttribute(element, "readonly");
        c.required = hasAttribute(element, "required");
        if (const char* maxLength = element->get_attr("maxlength")) {
            long n = std::strtol(maxLength, nullptr, 10);
            c.maxLength = n > 0 ? size_t(n) : 0;
        }
        if (tag == "button") {
            c.type = webAttributeKeyword(element->get_attr("type"));
            c.kind = c.type.empty() || c.type == "submit" ? WebFormControl::Kind::Submit : WebFormControl::Kind::Button;
            c.value = element->get_attr("value", "");
            c.caption = elementText(element);
            c.drawnByPage = true;
        } else if (tag == "textarea") {
            c.type = "textarea";
            c.kind = WebFormControl::Kind::TextArea;
            c.value = elementText(element);
        } else if (tag == "select") {
            c.type = "select";
            c.kind = WebFormControl::Kind::Select;
            for (auto& option : element->select_all("option")) {
                std::string text = platform::trimmingWhitespaceAndNewlines(elementText(option));
                const char* value = option->get_attr("value");
                c.options.push_back({ value ? std::string(value) : text, text });
                if (hasAttribute(option, "selected"))
                    c.selected = int(c.options.size()) - 1;
            }
            if (c.selected < 0 && !c.options.empty())
                c.selected = 0;
        } else {
            auto* box = dynamic_cast<WebFormElement*>(element.get());
            c.type = box ? box->controlType() : std::string("text");
            c.value = element->get_attr("value", "");
            if (c.type == "file")
                continue; // files are not sent
            if (c.type == "checkbox" || c.type == "radio") {
                c.kind = c.type == "checkbox" ? WebFormControl::Kind::Checkbox : WebFormControl::Kind::Radio;
                c.checked = hasAttribute(element, "checked");
                if (!element->get_attr("value"))
                    c.value = "on";
            } else if (c.type == "hidden") {
                c.kind = WebFormControl::Kind::Hidden;
            } else if (c.type == "submit") {
                c.kind = WebFormControl::Kind::Submit;
                c.caption = box ? box->buttonCaption() : c.value;
            } else if (c.type == "button" || c.type == "reset") {
                c.kind = WebFormControl::Kind::Button;
                c.caption = box ? box->buttonCaption() : c.value;
            } else {
                c.kind = WebFormControl::Kind::Text;
            }
        }
        if (c.isTextEntry())
            c.value = WebFormSubmission::capped(c.value, c.maxLength, WebFormControl::kMaxValueBytes);
        m_forms.controls().push_back(std::move(c));
        m_container->controlElements.push_back(element);
    }
}

std::optional<Rect> WebDocument::frameOfControl(size_t index) const
{
    if (index >= m_container->controlElements.size())
        return std::nullopt;
    const auto& element = m_container->controlElements[index];
    if (element->get_display() == litehtml::display_none)
        return std::nullopt;
    litehtml::position pos = element->get_placement();
    if (!controls()[index].isTextEntry()) {
        auto padding = element->get_paddings();
        auto borders = element->get_borders();
        pos.x -= padding.left + borders.left;
        pos.y -= padding.top + borders.top;
        pos.width += padding.width() + borders.width();
        pos.height += padding.height() + borders.height();
    }
    return rectOf(pos);
}

std::optional<size_t> WebDocument::labelTargetAt(Point point)
{
    const auto& known = controls();
    if (!m_container->document || known.empty())
        return std::nullopt;
    int x = int(std::floor(point.x)), y = int(std::floor(point.y));
    auto element = m_container->document->root()->get_element_by_point(x, y, x, y);
    while (element && std::string(element->get_tagName() ? element->get_tagName() : "") != "label")
        element = element->parent();
    if (!element)
        return std::nullopt;
    return labelTarget(element);
}

std::optional<size_t> WebDocument::labelTarget(const std::shared_ptr<litehtml::element>& element) const
{
    const auto& known = controls();
    const auto& elements = m_container->controlElements;
    if (const char* target = element->get_attr("for")) {
        for (size_t i = 0; i < known.size(); ++i)
            if (!known[i].id.empty() && known[i].id == target)
                return i;
        return std::nullopt;
    }
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i]->is_ancestor(element))
            return i;
    return std::nullopt;
}

} // namespace ui
