#pragma once
// ZAVOViewControllerTransManage: the router. Screens never make and show
// each other; they ask the router, one operation per destination. It makes
// the destination through the screen registry by class name, hands it its
// arguments keyed by property name, and either pushes it onto the
// navigation controller it keeps as its top controller or presents it from
// there (in a navigation controller of its own with the bar hidden, or
// bare). Guarded destinations first ask whether the user is the guest and
// show the login prompt instead.
//
// The top controller is always the stored value, never found by walking the
// window. It is set only by the main tab bar (when built, and on every tab
// change), initTopViewController, the two search routes and the login
// action of gotoLogin; every other modal screen is not the top controller,
// so routes taken inside it push onto the controller beneath it. A route
// taken while there is no top controller opens nothing; so does a
// destination nobody registered (the registry logs "not built yet: NAME").
//
// Mapping: one member per route named by the selector's first keyword
// (`goToQuestionDetailViewControllerWithQuestionId:andQuestionType:` ->
// goToQuestionDetailViewControllerWithQuestionId(questionId, questionType));
// the one-argument form of the same keyword is an overload.
//
// One shared instance (resetForTests() makes a new one; callbacks that
// outlive a route hold it weakly and do nothing once it is gone). Main loop
// only.
#include "frame/widgets/selectInfoSettingInfor.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/TaeSDK.h"
#include "platform/store/Forward.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/lists/IndexPath.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class NavigationController;
class View;
class ViewController;
class Window;
} // namespace ui

class Account;
class Answer;
class Article;
class CateItem;
class Subject;
class TopicReply;
class ViewPicture;
class ZAVOItemInfo;
class ZAVOScreenArguments;

class ZAVOViewControllerTransManage : public std::enable_shared_from_this<ZAVOViewControllerTransManage> {
public:
    // Settings of the Taobao routes (integers, 0 when never set).
    static constexpr const char* kShopCarPromptFlag = "FLAG_TAE_SHOPCAR_PROMPT";
    static constexpr const char* kTaobaoLoginFlag = "FLAG_TAE_KZRP_LOGIN";
    // Configuration keys of the service's two web addresses.
    static constexpr const char* kWebSiteRootKey = "web_site_root";
    static constexpr const char* kSecondWebHostKey = "second_web_host";

    // How a route opens its destination.
    enum class Opening { Push, PresentNav, Present };

    static ZAVOViewControllerTransManage& sharedInstance();
    static std::shared_ptr<ZAVOViewControllerTransManage> sharedPointer();
    // Tests: the next use makes a new router (no top controller).
    static void resetForTests();

    ZAVOViewControllerTransManage();
    ~ZAVOViewControllerTransManage();

    const std::shared_ptr<ui::NavigationController>& topViewController() const { return m_topViewController; }
    void setTopViewController(std::shared_ptr<ui::NavigationController> controller);
    // The main tab bar's selected navigation controller becomes the top
    // controller again (after the login flow or a search closes).
    void initTopViewController();
    // The login prompt; its "马上登录" presents the login screen in a
    // navigation controller of its own, which becomes the top controller.
    void gotoLogin();
    void currentNavigationPop();

    // --- questions ----------------------------------------------------------
    void gotoAskViewController();
    void goToQuestionDetailViewControllerWithQuestionId(const std::string& questionId, int64_t questionType);
    void goToQuestionDetailViewControllerWithQuestionId(const std::string& questionId);
    void gotoSearchQuestionController();
    void gotoHomeSearchController();
    void gotoAskDoctorViewController();
    void gotoAnswerViewContrWithQuestionId(const std::string& questionId, const std::shared_ptr<Answer>& answer);
    void goToAccountQuestion(const std::shared_ptr<Account>& account);
    void goToAccountReplyQuestion(const std::shared_ptr<Account>& account);
    void goToAskGuideViewControllerWithQuestionInfo(const std::optional<platform::Json>& questionInfo);
    // Pushed onto the calling screen's own navigation controller (nothing
    // when it has none), not the top controller.
    void gotoPutQuestionViewControllerWithQuestionType(int16_t questionType, int64_t coinsNubmer, ui::ViewController* vc,
        const std::optional<platform::Json>& questionInfo);

    // --- community ----------------------------------------------------------
    void gotoMyboardViewController();
    void gotoBoardListViewController();
    // Board 11 is the music page, board 1 the Q&A page.
    void gotoBoardWithBoardId(int64_t boardId);
    void goToTopicDetailViewControllerWithTopicId(const std::string& topicId, int64_t topicType);
    // The reply answered: a TopicReply, or a TopicReceived of the message
    // centre's received replies (none: a reply to the post itself).
    void goToTopicReplyViewControllerWithTopicId(const std::string& topicId, const platform::store::ObjectPtr& topicReply);
    void goToAccountTopic(const std::shared_ptr<Account>& account);
    void goTOAccountReplyTopic(const std::shared_ptr<Account>& account);
    void gotoSendTopiceViewControllerWithBoardId(int64_t boardId, const std::optional<std::string>& cityString,
        const std::optional<std::string>& dateString);
    void gotoSendVideoTopiceViewControllerWithBoardId(int64_t boardId, const std::optional<std::string>& cityString,
        const std::optional<std::string>& dateString);
    void gotoSubjectDetailListViewControllerWithSubject(const std::shared_ptr<Subject>& subject);
    void gotoBoardQuestionViewControllerWithBoardId(int64_t boardId, const std::optional<std::string>& cityString,
        const std::optional<std::string>& dateString);
    // The compose chooser: from the tab bar's centre button (origin 0) it
    // covers the whole tab bar screen, from anywhere else the top screen.
    void PopSendViewWithBoardId(int64_t boardId, const std::optional<std::string>& cityString,
        const std::optional<std::string>& dateString, uint64_t fromType, std::function<void()> removeBlock);
    void goToMasterView();

    // --- accounts -----------------------------------------------------------
    void gotoMobileRegisterViewController();
    void gotoModifyPasswordViewControllerWithMobile(const std::string& phoneNumber);
    void gotoShareViewController();
    void gotoMotherStatusViewController();
    void goToProfileViewControllerWithAccountUid(int64_t uid, bool showShop);
    void goTOLevelRule();
    void goTOmedalViewController(int64_t uid);
    void goToAccountFollowViewController(int64_t uid);
    void goToAccountFansViewController(int64_t uid);
    void goToPersonalDataViewControllerShowFinishButton(bool showFinishButton);
    void goToSettingViewController();
    void goToReportViewController(const std::shared_ptr<Account>& account);
    void goToRankViewController();
    void goToConsultantRankView();
    void goToGoldRankView();
    void goToAnswerRankView();
    void goToTodayReplyTopicRankView();
    void goToAcceptedRankView();
    void goToCollectViewController();

    // --- coins --------------------------------------------------------------
    void goToBindAliPayForCoinsViewController();
    void goToChangeCoinsViewController();
    void goToCashCoinsViewController();
    void gotoMyZavCoinsViewController();
    void goToWelfareViewController();
    void goToGoldMissionViewController();
    void goToGoldCoinMarketViewController();
    // The gifts are handed on as the caller gives them.
    void goToReceiveAddressViewController(std::any giftArray);

    // --- messages -----------------------------------------------------------
    void goToMessageCenterViewController(const ui::IndexPath& selectIndexpath);
    void goToMainMessageViewController();

    // --- knowledge ----------------------------------------------------------
    void goToKnowledgeViewController();
    // The article's page under the title "知识详情".
    void goToArticleDetailViewController(const std::shared_ptr<Article>& article);
    void goToKnowledgeCatalogViewController();
    void gotoTipsListViewControllerWithTipsGroup(const platform::Json& tipsGroup);
    // The user's tools page, presented bare.
    void goToToolsViewController();

    // --- music --------------------------------------------------------------
    void goToZAVOMusicViewControllerWithBoardId(int64_t boardId);
    void gotoMusicListControllerWithTopic(const platform::store::ObjectPtr& topicMusic, bool beginPlay);
    void gotoLocalMusicListControllerBeginPlay(bool beginPlay);

    // --- shop ---------------------------------------------------------------
    void goToOrderListViewController();
    // The order list, opened on its paid service orders.
    void goToServeOrderPayedList();
    void goToShopOrderDetailViewControllerWithShopOrderId(const std::string& shopOrderId);
    void goToHomeMarketViewController();
    void goTOCateItemSearchViewControllerWithKeyWords(const std::string& keyWords);
    void goToMapForLocationViewControllerWithInitAnnotation(std::any annotation);

    // --- shared views -------------------------------------------------------
    // The launch advertisement over the app delegate's window (else the
    // key window), fading in over 0.75 s; nothing while it is withheld (a
    // launch on a screen asked for by name shows that screen).
    void showAdvertisement();
    void setAdvertisementWithheld(bool withheld) { m_advertisementWithheld = withheld; }
    // Where the app delegate's window is found; the start-up glue, which
    // sits above the router, sets it when the delegate is made.
    using WindowSource = std::function<std::shared_ptr<ui::Window>()>;
    static void setAppWindowSource(WindowSource source);
    // The selection sheet on the key window.
    void showSelectItemViewWithItemInfoArray(const std::vector<std::shared_ptr<ZAVOItemInfo>>& itemInfoArray,
        const selectInfoSettingInfor& settingInfo, const std::string& selectTitle,
        std::function<void(const std::vector<int64_t>& selectIndexs)> selectBlock);

    // --- banners and web pages ----------------------------------------------
    // A banner tap: the picture's jump type and value choose the route.
    void cycleImageClickWithViewPicture(const std::shared_ptr<ViewPicture>& picture);
    // The in-app web page after a refresh of the server configuration; when
    // the refresh succeeded the page hands goods links back to the app.
    void gotoWebViewControllerWithUrl(const std::string& url, const std::optional<std::string>& title);
    void gotoWebWithUrl(const std::string& url, const std::optional<std::string>& title, int64_t shareType);
    void gotoEverydayRebate();
    // What a web page hands back instead of loading a goods link: the goods
    // id; the goods are fetched and opened as Taobao goods, and the fetched
    // item is deleted once the Taobao detail has finished.
    void handleGoodsLink(const std::string& goodsId);
    // Jump values checked before they choose anything: a decimal number,
    // and an id that is not empty and holds no control characters.
    static std::optional<int64_t> decimalJumpValue(const std::string& value);
    static bool isJumpId(const std::string& value);

    // --- Taobao goods and cart ----------------------------------------------
    // The Taobao screens are pushed by the kit; each reports its trade once.
    using TradeSuccess = std::function<void(const platform::sdk::TaeSDK::TradeResult& result)>;
    using TradeFailure = std::function<void(const platform::Error& error)>;
    // Shown in the HUD when the kit reports that a goods, cart or Taobao
    // page failed or closed, before the caller's failure runs.
    static constexpr const char* kTradeFailureText = "打开失败，请稍后再试";
    // A guest gets the login prompt; else the cart, after a notice the
    // first time.
    void goToShopCarViewController();
    // The cart notice; `block` runs after either button.
    void showShopCarForTaoBaoAlertView(std::function<void()> block);
    void gotoShopCar();
    // The goods, for a guest after the login offer.
    void checkAccountLoginForTaobaoTAEDetail(const std::shared_ptr<CateItem>& item, TradeSuccess success, TradeFailure failure);
    // The login offer; `block` runs after "不再提示" and "以后再说".
    void showLoginForTaoBaoAlertView(std::function<void()> block);
    void showItemCateItemDetail(const std::shared_ptr<CateItem>& item, TradeSuccess success, TradeFailure failure);
    void showTaobaoCateItemDetail(const std::shared_ptr<CateItem>& item, TradeSuccess success, TradeFailure failure);
    void showTaoKeCateItemDetail(const std::shared_ptr<CateItem>& item, TradeSuccess success, TradeFailure failure);
    void showCateItemPage(const std::string& pageUrl, TradeSuccess success, TradeFailure failure);

    // --- plumbing, public for the tab bar, the Taobao routes and tests ------
    // Opens a destination made through the registry: the guest check (when
    // asked for) first, then nothing without a top controller or a made
    // screen. Returns the screen it opened.
    std::shared_ptr<ui::ViewController> open(const std::string& screenName, const ZAVOScreenArguments& arguments,
        Opening opening, bool hidesBottomBar, bool guestCheck = false);
    // The screen the top controller shows (its top screen), or null.
    std::shared_ptr<ui::ViewController> topScreen() const;
    // The service's web addresses: the site root (ending in "/") followed by
    // `path`, and the second host followed by "/" and `path`.
    static std::string webSiteAddress(const std::string& path);
    static std::string secondWebHostAddress(const std::string& path);

private:
    // A plain base screen holding one list view under the title.
    std::shared_ptr<ui::ViewController> pushBaseScreen(const std::string& viewName, const ZAVOScreenArguments& arguments,
        const std::string& title);
    void pushSubRank(const std::string& rankName, const std::string& first, const std::string& second);
    // A guest gets the login prompt; true when the route must stop.
    bool stopsForGuest();
    // The login screen in a navigation controller of its own, which becomes
    // the top controller: what the prompt's "马上登录" (or another offer's
    // own login button) opens.
    void presentLoginScreen();

    std::shared_ptr<ui::NavigationController> m_topViewController;
    bool m_advertisementWithheld = false;
};
