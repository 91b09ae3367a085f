#pragma once
// ui::WebPage: the page a web view shows, as its web-content process laid
// it out (WebPageLayout): the app draws its display list, finds its links,
// labels and controls in the boxes the layout gave them, keeps its forms
// (WebForms: what the user typed, ticked and picked) and holds the pixels
// of its pictures, which the app fetched and decoded itself. A later
// layout of the same page (a picture arrived, another width) replaces the
// boxes and the drawing; the forms stay as the user left them.
#include "platform/ui/core/Geometry.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/web/message/WebForms.h"
#include "platform/ui/web/message/WebPageLayout.h"
#include "platform/ui/web/message/WebTextRuns.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {

class Canvas;

class WebPage {
public:
    // `layout` is a page's first (it holds the page's forms).
    explicit WebPage(WebPageLayout layout);

    const std::string& url() const { return m_forms.url(); }
    const std::string& title() const { return m_layout.title; }
    double width() const { return m_layout.width; }
    double height() const { return m_layout.height; }
    // A later layout of the page.
    void setLayout(WebPageLayout layout);

    void draw(Canvas& canvas, const Rect& clip);

    // The address of the link under `point` (page coordinates).
    std::optional<std::string> linkAt(Point point) const;
    // Where the first link whose address is `url` lies.
    std::optional<Rect> frameOfLink(const std::string& url) const;
    // The control a <label> under `point` stands for.
    std::optional<size_t> labelTargetAt(Point point) const;
    std::optional<Rect> frameOfControl(size_t index) const;

    const std::vector<WebFormControl>& controls() const { return m_forms.controls(); }
    const WebForms& forms() const { return m_forms; }
    void setControlValue(size_t index, const std::string& value) { m_forms.setControlValue(index, value); }
    void setControlChecked(size_t index, bool checked) { m_forms.setControlChecked(index, checked); }
    void selectOption(size_t index, int option) { m_forms.selectOption(index, option); }
    std::optional<size_t> firstMissingRequired(int form) const { return m_forms.firstMissingRequired(form); }
    using Submission = WebForms::Submission;
    Submission submission(int form, std::optional<size_t> submitter) const { return m_forms.submission(form, submitter); }
    size_t formCount() const { return m_forms.formCount(); }

    // Picture addresses the page asked for so far.
    const std::vector<std::string>& requestedImages() const { return m_layout.pictures; }
    // Those asked for that were not handed out by this call before.
    std::vector<std::string> takeNewPictures();
    // Whether a picture's arrival asks a new layout: not when the page
    // sized its boxes, nor once the process lays out no more for pictures.
    bool needsLayoutFor(const std::string& url) const;
    // A picture arrived; its pixels are shown (in the boxes it has).
    void setImage(const std::string& url, std::shared_ptr<Image> image);
    // Lets a picture's pixels go: its place stays, empty.
    void releaseImage(const std::string& url);
    std::shared_ptr<Image> image(const std::string& url) const;

private:
    // The runs of the layout now shown, to draw its words with.
    void takeRuns();

    WebPageLayout m_layout;
    WebForms m_forms;
    std::shared_ptr<WebTextRuns> m_runs;
    std::map<std::string, std::shared_ptr<Image>> m_images;
    std::set<std::string> m_handedOut;
    std::set<std::string> m_sized; // the layout's sizedPictures
};

} // namespace ui
