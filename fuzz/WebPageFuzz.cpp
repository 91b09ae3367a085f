// Web pages: any bytes read as the HTML of a page at a fixed address,
// bounded as the web view bounds a page, laid out at a phone's width in a
// web-content process within its limits (FuzzWebPageDrawing.h), drawn from
// the display list it answered, and probed for links and labels as taps
// would; its forms are filled with
// pieces of the input and submitted by each of their buttons. Inputs go up
// to the page size limit, the seeds include deeply nested pages and forms.
//
// Holds: the bounded page is no longer than the limit nor than the page;
// the layout has a finite, non-negative size; every picture the page
// asks for is an http or https address (never a file, a script or another
// scheme); a link found under a point is an address with a scheme; drawing
// and probing never fail. Form controls have finite boxes and keep their
// values well-formed and within their limits; a submission is refused or
// goes to an http or https address as GET or POST, its body (or query) no
// larger than the form limit and made only of the characters of the
// urlencoded form; a required control that blocks is one of the form's.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWebPageDrawing.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/web/content/HtmlLimiter.h"
#include "platform/ui/web/message/WebFormSubmission.h"
#include "platform/ui/web/WebPage.h"

#include <unicode/utf8.h>


#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

namespace {

bool wellFormedUtf8(const std::string& text)
{
    int32_t i = 0, length = int32_t(text.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

bool urlEncoded(std::string_view text)
{
    for (char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain && std::string_view("*-._+%&=").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

void checkSubmission(const ui::WebPage::Submission& sent)
{
    using Refused = ui::WebPage::Submission::Refused;
    if (sent.refused != Refused::No)
        return;
    platform::Url parsed(sent.url);
    FUZZ_CHECK(parsed.isValid() && (parsed.scheme() == "http" || parsed.scheme() == "https"));
    FUZZ_CHECK(sent.method == "GET" || sent.method == "POST");
    if (sent.method == "POST") {
        FUZZ_CHECK(sent.body.size() <= ui::WebFormSubmission::kMaxBodyBytes);
        FUZZ_CHECK(urlEncoded(sent.body));
    } else {
        FUZZ_CHECK(sent.body.empty());
        size_t query = sent.url.find('?');
        FUZZ_CHECK(query != std::string::npos);
        FUZZ_CHECK(sent.url.size() - query - 1 <= ui::WebFormSubmission::kMaxBodyBytes);
        FUZZ_CHECK(urlEncoded(std::string_view(sent.url).substr(query + 1)));
    }
}

// Fills the page's controls with pieces of the input, ticks and picks, and
// submits each form by return and by each of its submit buttons.
void checkForms(ui::WebPage& page, std::string_view input, double height)
{
    const size_t count = page.controls().size();
    for (size_t i = 0; i < count; ++i) {
        if (auto frame = page.frameOfControl(i)) {
            FUZZ_CHECK(std::isfinite(frame->x()) && std::isfinite(frame->y()));
            FUZZ_CHECK(frame->width() >= 0 && frame->height() >= 0);
        }
        size_t from = (i * 131) % (input.size() + 1);
        std::string piece(input.substr(from, std::min<size_t>(input.size() - from, 1 + i % 300)));
        page.setControlValue(i, piece);
        page.setControlChecked(i, i % 2 == 0);
        page.selectOption(i, int(i % 5) - 1);
        const auto& c = page.controls()[i];
        FUZZ_CHECK(wellFormedUtf8(c.value));
        FUZZ_CHECK(c.value.size() <= ui::WebFormControl::kMaxValueBytes && c.value.size() <= piece.size() * 3);
        FUZZ_CHECK(!c.maxLength || platform::utf16Length(c.value) <= c.maxLength);
        FUZZ_CHECK(c.selected >= -1 && (c.selected < 0 || size_t(c.selected) < c.options.size()));
    }
    for (size_t f = 0; f < page.formCount(); ++f) {
        if (auto missing = page.firstMissingRequired(int(f))) {
            FUZZ_CHECK(*missing < count && page.controls()[*missing].form == int(f) && page.controls()[*missing].required);
        }
        checkSubmission(page.submission(int(f), std::nullopt));
        for (size_t i = 0; i < count; ++i)
            if (page.controls()[i].form == int(f) && page.controls()[i].kind == ui::WebFormControl::Kind::Submit)
                checkSubmission(page.submission(int(f), i));
    }
    for (double y = 9; y < std::min(height, 480.0); y += 41)
        for (double x = 7; x < 320; x += 61)
            if (auto target = page.labelTargetAt({ x, y })) {
                FUZZ_CHECK(*target < count);
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string html(fuzzsupport::bytes(data, size));
    auto limited = ui::HtmlLimiter::limit(html);
    FUZZ_CHECK(limited.html.size() <= ui::HtmlLimiter::kMaxBytes && limited.html.size() <= html.size());
    auto laidOut = fuzzsupport::laidOutByTheProcess(limited.html, "http://page.example/dir/index.html");
    if (!laidOut)
        return 0;
    ui::WebPage& page = *laidOut;
    double height = page.height();
    FUZZ_CHECK(std::isfinite(height) && height >= 0);
    FUZZ_CHECK(std::isfinite(page.width()) && page.width() >= 0);
    for (const auto& url : page.requestedImages()) {
        platform::Url parsed(url);
        FUZZ_CHECK(parsed.isValid());
        FUZZ_CHECK(parsed.scheme() == "http" || parsed.scheme() == "https");
    }

    fuzzsupport::drawAtHalfSize(page);

    for (double y = 4; y < std::min(height, 480.0); y += 37) {
        for (double x = 4; x < 320; x += 53) {
            if (auto link = page.linkAt({ x, y })) {
                platform::Url parsed(*link);
                FUZZ_CHECK(parsed.isValid() && !parsed.scheme().empty());
            }
        }
    }
    checkForms(page, std::string_view(reinterpret_cast<const char*>(data), size), height);
    return 0;
}
