#pragma once
// ui::WebDocument: one HTML page laid out and drawn, the engine under the
// web view. litehtml (with gumbo) parses the page, applies its style sheets
// (a master sheet of the HTML defaults, then the page's <style> elements and
// style attributes) and lays it out; this class is litehtml's document
// container: text is measured and drawn through the platform's one text
// layout path (Pango), boxes, borders and pictures through cairo.
//
// Sizes are points: one CSS pixel is one point, as on the phone's web views.
// The document fetches nothing itself: it names the pictures it needs (as
// absolute http/https addresses resolved against the page's address) and
// the owner hands each one back with setImage() once loaded; the page is
// then laid out again. External style sheets are not fetched and scripts
// never run.
//
// Forms: the page's inputs, textareas, selects and buttons become
// controls() (WebFormControl), in page order, each with the index of the
// form it sits in. litehtml lays out a box for each (WebFormElement; a
// <button> is an ordinary box whose content the page draws); the owner
// puts its widgets at frameOfControl() and tells the document what the user
// did (setControlValue, setControlChecked, selectOption). submission() makes
// what a submit sends (WebFormSubmission).
//
// Differences from the platform: no scripts, frames or fixed boxes; forms
// send application/x-www-form-urlencoded only (a multipart form is sent so
// and file inputs are left out); text is broken into lines at ICU's
// line-break opportunities.
#include "platform/ui/core/Geometry.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/web/message/WebFormControl.h"
#include "platform/ui/web/message/WebForms.h"
#include "platform/ui/web/message/WebPageLayout.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace litehtml {
class element;
}

namespace ui {

class Canvas;

class WebDocument {
public:
    // Called (during construction or layout) with each picture address the
    // page needs, once per address.
    using ImageRequest = std::function<void(const std::string& url)>;

    // Parses `html` (UTF-8) as the page at `url`.
    WebDocument(const std::string& html, std::string url, ImageRequest imageRequest = {});
    ~WebDocument();
    WebDocument(const WebDocument&) = delete;
    WebDocument& operator=(const WebDocument&) = delete;

    const std::string& url() const { return m_forms.url(); }
    // The text of the page's <title>, "" when it has none.
    const std::string& title() const { return m_title; }

    // Whether styling the page (building it, or a layout) passed the bound
    // of its selector matching (WebMatchBudget): a page so costly is not to
    // be shown, and what it shows is unstyled where the bound was reached.
    bool overBudget() const;
    // The matching its costliest styling took, in WebMatchBudget's units.
    size_t matchingCost() const;

    // Lays the page out for a viewport `width` x `height` points; answers
    // the content height.
    double layout(double width, double viewportHeight);
    double width() const;
    double height() const;
    double layoutWidth() const { return m_width; }

    // Draws the part of the page inside `clip` (page coordinates).
    void draw(Canvas& canvas, const Rect& clip);

    // The address of the link at `point` (page coordinates), when a tap
    // there falls on one: resolved against the page, of any scheme (the
    // web view decides what it loads).
    std::optional<std::string> linkAt(Point point);
    // Where the first link whose address (resolved) is `url` lies.
    std::optional<Rect> frameOfLink(const std::string& url);

    // A picture the page asked for has arrived (null: it failed); the next
    // layout makes room for it.
    void setImage(const std::string& url, std::shared_ptr<Image> image);
    // Lets a picture's pixels go (a memory budget): its place keeps the
    // picture's size and shows nothing.
    void releaseImage(const std::string& url);
    // The picture shown for an address (null while loading, failed or let go).
    std::shared_ptr<Image> image(const std::string& url) const;
    // Picture addresses asked for so far.
    std::vector<std::string> requestedImages() const;

    // The page's form controls, in page order.
    const std::vector<WebFormControl>& controls() const { return m_forms.controls(); }
    // Where a control's widget goes (page coordinates, after a layout): the
    // content box of a text entry, the border box of the others.
    std::optional<Rect> frameOfControl(size_t index) const;
    // What the user did (WebForms).
    void setControlValue(size_t index, const std::string& value) { m_forms.setControlValue(index, value); }
    void setControlChecked(size_t index, bool checked) { m_forms.setControlChecked(index, checked); }
    void selectOption(size_t index, int option) { m_forms.selectOption(index, option); }
    // The control a <label> under `point` stands for (by its "for", else
    // the control inside it).
    std::optional<size_t> labelTargetAt(Point point);
    std::optional<size_t> firstMissingRequired(int form) const { return m_forms.firstMissingRequired(form); }
    using Submission = WebForms::Submission;
    Submission submission(int form, std::optional<size_t> submitter) const { return m_forms.submission(form, submitter); }
    size_t formCount() const { return m_forms.formCount(); }
    // The page's forms, as the web view keeps them for the page it shows.
    const WebForms& forms() const { return m_forms; }

    // The page as the last layout left it, for the web view to draw
    // (WebPageLayout), with its forms when `withForms`.
    WebPageLayout record(bool withForms);
    // The size of a picture the page asked for, known without its pixels
    // (the web view holds them): the next layout makes room for it and the
    // record places it.
    void setPictureSize(const std::string& url, Size size);

    // An absolute http or https address with a host.
    static bool isWebAddress(const std::string& url);
    // A link's address resolved against the base, of any scheme; nothing
    // when it is no address at all.
    std::optional<std::string> linkAddress(const std::string& reference) const { return m_forms.linkAddress(reference); }

private:
    class Container;
    friend class Container;
    void collectControls();
    std::optional<size_t> labelTarget(const std::shared_ptr<litehtml::element>& label) const;

    WebForms m_forms;
    std::string m_title;
    ImageRequest m_imageRequest;
    std::map<std::string, std::shared_ptr<Image>> m_images; // null while loading or failed
    std::map<std::string, Size> m_releasedSizes;             // pictures let go keep their room
    double m_width = 0;
    double m_viewportHeight = 0;
    std::unique_ptr<Container> m_container;
};

} // namespace ui
