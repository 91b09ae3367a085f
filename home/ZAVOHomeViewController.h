#pragma once
// ZAVOHomeViewController: the first tab, "首页": the home feed under the
// title bar (the title becomes "禾禾育儿" once shown) with the search button,
// the launch advertisement once per run, and a one-time prompt to follow
// recommended talents (every talent chosen at first; a guest's choice
// waits for the next login or logout). Login, logout and a life-stage
// change reload the feed and the header; a registered guest, who replaces
// every stored account and with them the feed's authors, reloads the feed.
// After a post (ZAVONotifications) the page, when it shows next, loads the
// feed again and shows it from its top, her post first.
//
// The prompt opens only while the page shows and is not leaving (no page
// sliding in over it: talents that come meanwhile are asked for again on
// her return) and after its feed's first
// load has ended (talents that come earlier wait for it, and are offered
// when it shows to the user they came for: this phone's guest still, even
// when her registration gave her another uid meanwhile), no advertisement
// counts as shown (until 2.5 s after an appearance), the server's switch
// allows it and the current user has not been offered it by this page yet.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "platform/ui/controls/Button.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Feed;
class RecommendUser;
class ZAVOHomeTableView;

class ZAVOHomeViewController : public ZAVOBaseViewController, public virtual ZAVOViewControllerProtocol {
public:
    static constexpr const char* kTitle = "首页";
    static constexpr const char* kShownTitle = "禾禾育儿";
    static constexpr const char* kTalentTitle = "关注感兴趣的达人，带你玩转禾禾";
    // The uids offered the talents on this device (settings, an array).
    static constexpr const char* kTalentOfferedKey = ZAVOSettingsKeys::kTalentOfferedUids;
    static constexpr const char* kFollowedMessage = "关注成功";
    static constexpr const char* kNetworkFailure = "网络不给力";
    static constexpr double kAdvertisementWindow = 2.5;
    static constexpr double kFollowedDelay = 2;
    static constexpr double kFollowedDuration = 2;

    ZAVOHomeViewController();
    ~ZAVOHomeViewController() override;

    const std::shared_ptr<ZAVOHomeTableView>& tableView();
    const std::shared_ptr<ui::Button>& searchButon();

    // The route of a tapped feed row.
    static void openFeed(const Feed& feed);
    // "12,34,56": the uids of the chosen rows in the order chosen; rows
    // without a uid of 1 or more are skipped.
    static std::string talentUids(const std::vector<std::shared_ptr<RecommendUser>>& rows,
        const std::vector<int64_t>& chosen);

    void refresh() override;
    void alertRecommendUser();
    void attentionUsers();
    void showAdvertisement();
    void loginChangeNotifacation();
    void accountStatueChangeNotification();
    void accountsReplacedNotification();

    const std::vector<std::shared_ptr<RecommendUser>>& recommentUserArray() const { return m_recommentUserArray; }
    const std::string& uids() const { return m_uids; }
    int64_t preuid() const { return m_preuid; }
    bool isShowAdv() const { return m_isShowAdv; }
    bool isDisAppeared() const { return m_isDisAppeared; }

    // Tests: the next page runs the advertisement step again.
    static void resetAdvertisementForTests();

    std::string className() const override { return "ZAVOHomeViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    // Talents asked for a user: her uid then, and whether she was this
    // phone's guest (whose registration gives her another uid meanwhile).
    struct Offer {
        int64_t uid = 0;
        bool guest = false;
    };
    void talentsChosen(const std::vector<int64_t>& chosen);
    // Whether the user the offer was made for is still the current one.
    static bool stillFor(const Offer& offer);
    // Puts the talents sheet over the page for the current user.
    void offerTalents(const Offer& offer);
    void feedShown();
    // Offers the talents that wait, once she is home with the feed shown.
    void offerWhenHome();
    // The configuration or the talents could not be had: asked for again
    // when a refresh next brings the feed (the network is back), not only
    // when the page shows again.
    void talentsNotHad();
    void feedLoaded();

    std::shared_ptr<ZAVOHomeTableView> m_tableView;
    std::shared_ptr<ui::Button> m_searchButon;
    std::vector<std::shared_ptr<RecommendUser>> m_recommentUserArray;
    std::string m_uids;
    int64_t m_preuid = 0;
    bool m_isShowAdv = false;
    bool m_isDisAppeared = false;
    // A post was sent since the feed last showed.
    bool m_postSent = false;
    // Talents that came before the feed had shown, for this user.
    std::optional<Offer> m_pendingOffer;
    bool m_askAgainWhenFeedLoads = false;
    std::vector<platform::NotificationCenter::Token> m_observers;
};
