#pragma once
// ZAVOFullTextViewController: the page that shows one user's text whole
// where a row shows it cut (a reply of a megabyte on a post's floors). The
// text fills the page below the title bar in a ZAVOLongTextView, so only
// the part near what shows is laid out. Links are active only on the
// allowed hosts (ZAVOImageTextManage::linkAllowList), all of them for a
// system user's text; a tap on one opens the in-app web page.
//
// Registered as "ZAVOFullTextViewController": "text", "titleString" and
// the flag "allLinksActive".
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/widgets/ZAVOLongTextView.h"

#include <memory>
#include <string>

class ZAVOFullTextViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kDefaultTitle = "全文";

    ZAVOFullTextViewController(std::string text, std::string title, bool allLinksActive);

    const std::shared_ptr<ZAVOLongTextView>& textView() const { return m_textView; }
    std::string className() const override { return "ZAVOFullTextViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::string m_text;
    std::string m_title;
    bool m_allLinksActive;
    std::shared_ptr<ZAVOLongTextView> m_textView;
};
