#include "platform/ui/web/WebPage.h"

#include "platform/ui/core/Canvas.h"

namespace ui {

namespace {

// The area (of several) whose boxes hold `point`: the last in page order,
// the innermost of those nested.
const WebPageLayout::Area* areaAt(const std::vector<WebPageLayout::Area>& areas, Point point)
{
    for (auto it = areas.rbegin(); it != areas.rend(); ++it)
        for (const auto& box : it->boxes)
            if (box.contains(point))
                return &*it;
    return nullptr;
}

} // namespace

WebPage::WebPage(WebPageLayout layout)
    : m_layout(std::move(layout))
    , m_forms(m_layout.forms.value_or(WebForms()))
{
    m_layout.forms.reset();
    takeRuns();
    m_sized.insert(m_layout.sizedPictures.begin(), m_layout.sizedPictures.end());
}

void WebPage::setLayout(WebPageLayout layout)
{
    layout.forms.reset();
    m_layout = std::move(layout);
    takeRuns();
    m_sized = { m_layout.sizedPictures.begin(), m_layout.sizedPictures.end() };
}

void WebPage::takeRuns()
{
    // The layout's runs come split where the answer was read: they take
    // the place of the earlier layout's (whose words on screen are shaped
    // again as they are drawn, and whose runs are let go).
    if (auto prepared = m_layout.display.takeRuns()) {
        m_runs = std::move(prepared);
        return;
    }
    // A layout made here: its runs join the earlier's, a word shaped once.
    if (!m_runs)
        m_runs = std::make_shared<WebTextRuns>();
    m_layout.display.addRunsTo(*m_runs);
}

void WebPage::draw(Canvas& canvas, const Rect& clip)
{
    m_layout.display.draw(canvas, *m_runs, clip, [this](const std::string& url) { return image(url); });
}

std::optional<std::string> WebPage::linkAt(Point point) const
{
    const auto* link = areaAt(m_layout.links, point);
    return link ? link->url : std::nullopt;
}

std::optional<Rect> WebPage::frameOfLink(const std::string& url) const
{
    for (const auto& link : m_layout.links)
        if (link.url == url)
            return link.frame;
    return std::nullopt;
}

std::optional<size_t> WebPage::labelTargetAt(Point point) const
{
    const auto* label = areaAt(m_layout.labels, point);
    if (!label || label->target < 0 || size_t(label->target) >= controls().size())
        return std::nullopt;
    return size_t(label->target);
}

std::optional<Rect> WebPage::frameOfControl(size_t index) const
{
    return index < m_layout.controlFrames.size() ? m_layout.controlFrames[index] : std::nullopt;
}

std::vector<std::string> WebPage::takeNewPictures()
{
    std::vector<std::string> out;
    for (const auto& url : m_layout.pictures)
        if (m_handedOut.insert(url).second)
            out.push_back(url);
    return out;
}

bool WebPage::needsLayoutFor(const std::string& url) const
{
    return !m_layout.picturesSettled && !m_sized.count(url);
}

void WebPage::setImage(const std::string& url, std::shared_ptr<Image> image)
{
    m_images[url] = std::move(image);
}

void WebPage::releaseImage(const std::string& url)
{
    if (auto it = m_images.find(url); it != m_images.end())
        it->second.reset();
}

std::shared_ptr<Image> WebPage::image(const std::string& url) const
{
    auto it = m_images.find(url);
    return it == m_images.end() ? nullptr : it->second;
}

} // namespace ui
