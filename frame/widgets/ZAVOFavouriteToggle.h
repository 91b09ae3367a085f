#pragma once
// ZAVOFavouriteToggle: the favourite button of a detail page (a question,
// an article). The flag flips at once and the change is sent; the service's
// refusal puts it back ("收藏失败" / "取消收藏失败"), a cancelled request
// silently; success says "收藏成功" / "取消收藏成功". One request at a time:
// a tap while one runs does nothing, since a second flip would tell the
// service the opposite of what the page shows; nor does one within
// ZAVOToggleGuard's settling time after the answer came (the second tap
// of a double tap the service answered in between).
//
// The page owns the toggle; the request's callbacks hold its guard weakly,
// so they are harmless after the page has gone. Main loop only.
#include "frame/widgets/ZAVOToggleGuard.h"
#include "platform/foundation/Error.h"

#include <functional>
#include <memory>

class ZAVOFavouriteToggle {
public:
    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;
    // Sends the change: collect (true) or uncollect (false).
    using Send = std::function<void(bool collect, Success success, Failure failure)>;

    // Flips `current` through `setFlag` and sends it; nothing while a
    // request runs or the toggle settles.
    void toggle(bool current, std::function<void(bool)> setFlag, const Send& send);
    bool isRunning() const { return m_guard->isRunning(); }

private:
    std::shared_ptr<ZAVOToggleGuard> m_guard = std::make_shared<ZAVOToggleGuard>();
};
