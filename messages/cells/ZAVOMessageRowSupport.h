#pragma once
// What the message centre's rows and the mail rows share: the widths they
// are laid out in, the cut of a huge text before it is measured and drawn,
// service times in milliseconds as dates, the link label's settings, the
// colour of a name, the level badge, the current user's uid and the other
// party of a conversation.
//
// A text past kMaxShownLength UTF-16 units is measured and drawn cut
// (never inside a surrogate pair) with "…" after it; the store keeps it
// whole. Main loop only.
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/Date.h"
#include "platform/ui/core/Color.h"
#include "service/account/CurrentUser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Account;
class Fans;
class MLLinkLabel;

namespace ui {
class ImageView;
}

namespace ZAVOMessageRowSupport {

inline constexpr size_t kMaxShownLength = ZAVORowText::kMaxUnits;

// The width of a row's text beside the avatar: the main screen's less 80.
double rowTextWidth();

std::string shownText(const std::string& text);

// A time in milliseconds since 1970 as a date (integer division by 1000),
// none outside the plausible dates.
std::optional<platform::Date> dateOfMilliseconds(int64_t milliseconds);
// The short relative text of a date, "" for none.
std::string shortRelativeText(const std::optional<platform::Date>& date);

// URLs only, never broken inside, no link colours, any number of hosts
// (the caller sets the allow-list); a tapped link opens in the in-app web
// page when it is a web address (http or https with a host).
void styleLinkLabel(MLLinkLabel& label);

// Black, or red (255, 76, 76) for a system user.
ui::Color nameColour(const Account* account);

// The picture "lv<level>" when there is one (else none), as wide as the
// picture and 12 high.
void setLevelBadge(ui::ImageView& view, const Account* account);

// The other party of a conversation: `toUser` unless its uid is the
// current user's, then `user`.
std::shared_ptr<Account> otherParty(const Fans& fans);

} // namespace ZAVOMessageRowSupport
