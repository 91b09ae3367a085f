/*
 * Fills the screen below the title bar with one long text whose web addresses can be tapped. The
 * constructor only stores its arguments; viewDidLoad() builds the text view, and the label setup
 * passed to it routes a tapped link through the screen registry to the web page.
 */
#include "frame/widgets/ZAVOFullTextViewController.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"

// An empty title falls back to kDefaultTitle; the emptiness test runs before the move, so it still
// sees the caller's text.
ZAVOFullTextViewController::ZAVOFullTextViewController(std::string text, std::string title, bool allLinksActive)
    : m_text(std::move(text))
    , m_title(title.empty() ? kDefaultTitle : std::move(title))
    , m_allLinksActive(allLinksActive)
{
}

void ZAVOFullTextViewController::viewDidLoad()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    view()->setFrame(screen);
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(m_title);

    const double top = kTitleViewTop + kTitleViewHeight;
    // Stays nullopt when m_allLinksActive is set, so the label gets no list at all; otherwise it
    // gets the list from ZAVOImageTextManage.
    std::optional<std::vector<std::string>> allowed;
    if (!m_allLinksActive)
        allowed = ZAVOImageTextManage::linkAllowList();
    // The setup captures the list by value, so it does not depend on this method's locals whenever
    // it runs.
    m_textView = ui::View::make<ZAVOLongTextView>(ui::Rect { 0, top, screen.width(), screen.height() - top },
        [allowed](MLLinkLabel& label) {
            label.setBackgroundColor(ui::Color::clear());
            label.setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
            label.setTextColor(ZAVOColor::purpleGrey());
            label.setNumberOfLines(0);
            label.setTextAlignment(ui::TextAlignment::Left);
            label.setAllowLineBreakInsideLinks(false);
            label.setLinkTextAttributes(std::nullopt);
            label.setActiveLinkTextAttributes(std::nullopt);
            label.setDataDetectorTypes(MLDataDetectorType::URL);
            label.setAllowLinkArray(allowed);
            label.setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
                if (link)
                    ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGotoWebViewControllerWithUrl, { { ZAVOArgumentKeys::kUrl, link->linkValue() } });
            });
        });
    m_textView->setBackgroundColor(ui::Color::whiteColor());
    m_textView->setTextInset(15);
    m_textView->setText(m_text);
    view()->addSubview(m_textView);
}
