/*
 * Holds the rules that the message rows have in common, so that measuring and drawing agree on the
 * cut of a text and the rows agree on links, colours and badges. The functions keep no state; a
 * row hands in its text, label or account. A null account is accepted for the name colour and the
 * badge, and counts as an ordinary user of level 0.
 */
#include "messages/cells/ZAVOMessageRowSupport.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

namespace ZAVOMessageRowSupport {

double rowTextWidth() { return ZAVOScreen::width() - 80; }

std::string shownText(const std::string& text) { return ZAVORowText::shown(text); }

std::optional<platform::Date> dateOfMilliseconds(int64_t milliseconds)
{
    // The fraction is dropped toward zero, so 1797000000999 becomes 1797000000. The range is
    // checked before a date is made, so a wild service value ends as no date.
    int64_t seconds = milliseconds / 1000;
    if (!platform::Date::isPlausible(static_cast<double>(seconds)))
        return std::nullopt;
    return platform::Date(static_cast<double>(seconds));
}

std::string shortRelativeText(const std::optional<platform::Date>& date)
{
    return date ? NSDateZAVOAdditions::shortRelativeDate(*date) : std::string();
}

void styleLinkLabel(MLLinkLabel& label)
{
    label.setBackgroundColor(ui::Color::clear());
    label.setDataDetectorTypes(MLDataDetectorType::URL);
    label.setAllowLineBreakInsideLinks(false);
    label.setLinkTextAttributes(std::nullopt);
    label.setActiveLinkTextAttributes(std::nullopt);
    label.setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
        // Only web addresses open (a system user's mail may hold others).
        if (link && platform::Url(link->linkValue()).isWebAddress())
            ZAVOViewControllerTransManage::sharedInstance().gotoWebViewControllerWithUrl(link->linkValue(), std::nullopt);
    });
}

ui::Color nameColour(const Account* account)
{
    return account && account->isSystemUser() ? ZAVOColor::red() : ui::Color::black();
}

void setLevelBadge(ui::ImageView& view, const Account* account)
{
    std::string name = "lv" + std::to_string(account ? account->level() : 0);
    // Asking first means a level without a picture clears the image a reused row may still hold,
    // and the badge shrinks to width 0 while its height stays 12.
    auto image = ui::Image::hasImageNamed(name) ? ui::Image::imageNamed(name) : nullptr;
    view.setImage(image);
    view.setSize({ image ? image->size().width : 0, 12 });
}

std::shared_ptr<Account> otherParty(const Fans& fans) { return fans.otherParty(); }

} // namespace ZAVOMessageRowSupport
