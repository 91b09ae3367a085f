/*
 * Shares an article and adds the daily coins for it. Showing the share sheet gives it callbacks
 * that lead to the favourite toggle, to WeChat or to QQ. A message the other app has taken goes
 * through awaitShared, whose positive answer reaches checkShareDateForCoins, then the account
 * request and rewardGranted. Two things stop a second payment on one day: the stored share date,
 * written once a reward is accepted, and the static in-flight flag, which covers the time until
 * the reply.
 */
#include "knowledge/ZAVOArticleDetailViewController.h"

#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "frame/widgets/ZAVOShareOutcome.h"
#include "frame/widgets/ZAVOShareView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/WXApi.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "service/account/Account.h"
#include "service/knowledge/Article.h"
#include "service/social/ZAVOQQHTTPClient.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kRewardAlertType = 2;
constexpr double kRewardAlertDuration = 1.0;

} // namespace

ZAVOArticleDetailViewController::ZAVOArticleDetailViewController(std::string url, std::optional<std::string> titleString)
    : ZAVOBaseWebViewController(std::move(url), std::move(titleString))
{
}

std::shared_ptr<ZAVOArticleDetailViewController> ZAVOArticleDetailViewController::page()
{
    // shared_from_this needs the page to be owned by a shared_ptr already, so this must not be
    // called from the constructor.
    return std::static_pointer_cast<ZAVOArticleDetailViewController>(shared_from_this());
}

void ZAVOArticleDetailViewController::showShareView()
{
    if (!m_article)
        return;
    ZAVOShareView::showInShareViewWithFavorite(m_article->isFav(), false);
    auto sheet = ZAVOShareView::sharedView();
    // The sheet keeps its callbacks after the page has gone: they hold the
    // page weakly.
    std::weak_ptr<ZAVOArticleDetailViewController> weak = page();
    sheet->setFavoriteBlock([weak] {
        if (auto self = weak.lock())
            self->toggleFavourite();
    });
    sheet->setWeixinBlock([weak] {
        if (auto self = weak.lock())
            self->wxshare(platform::sdk::WXApi::kSceneSession);
    });
    sheet->setFriendsBlock([weak] {
        if (auto self = weak.lock())
            self->wxshare(platform::sdk::WXApi::kSceneTimeline);
    });
    sheet->setQQBlock([weak] {
        if (auto self = weak.lock())
            self->shareToQQ(ZAVOQQHTTPClient::kTypeQQ);
    });
    sheet->setQQSpaceBlock([weak] {
        if (auto self = weak.lock())
            self->shareToQQ(ZAVOQQHTTPClient::kTypeQzone);
    });
}

void ZAVOArticleDetailViewController::toggleFavourite()
{
    if (!m_article)
        return;
    // The lambdas copy this pointer, so the article they change stays alive and stays the same one
    // even if setArticle gives the page another meanwhile.
    auto article = m_article;
    // A row the knowledge list's refresh deleted stays as it is; the
    // request still goes out.
    m_favourite.toggle(article->isFav(),
        [article](bool value) {
            if (!article->isDeleted())
                article->setIsFav(value);
        },
        [article](bool collect, ZAVOFavouriteToggle::Success success, ZAVOFavouriteToggle::Failure failure) {
            // `collect` is the wanted state: true sends the add request, false the removal.
            if (collect)
                article->syncFavSuccess(std::move(success), std::move(failure));
            else
                article->syncUnfavSuccess(std::move(success), std::move(failure));
        });
}

void ZAVOArticleDetailViewController::shareToQQ(int type)
{
    if (!m_article)
        return;
    std::weak_ptr<ZAVOArticleDetailViewController> weak = page();
    ZAVOQQHTTPClient::sharedClient().sendToFriendWithArticle(*m_article, type,
        [weak] { awaitShared(ZAVOShareOutcome::Party::QQ, weak); },
        [](const platform::Error& error) {
            // The QQ client names the library's result in the domain.
            std::string message = error.domain.empty() ? std::string() : error.localizedDescription();
            // An error without a domain gives the plain failure text. One with a domain shows its
            // localized description, or the domain itself when that description is empty.
            if (message.empty())
                message = error.domain.empty() ? std::string(kShareFailed) : error.domain;
            HUDZAVOAddition::showResult(ui::HUDStyle::Error, message);
        });
}

void ZAVOArticleDetailViewController::wxshare(int scene)
{
    if (!m_article)
        return;
    std::weak_ptr<ZAVOArticleDetailViewController> weak = page();
    bool taken = ZAVOShareView::sendWebPageToWeChat(m_article->title(), m_article->summaryTxt(),
        m_article->fixedUrl() + "type=wx", scene, [weak](const std::shared_ptr<ui::AlertController>& alert) {
            if (auto self = weak.lock())
                self->presentViewController(alert, true);
        });
    // A message that was not handed over starts no wait, and so leads to no reward.
    if (taken)
        awaitShared(ZAVOShareOutcome::Party::WeChat, weak);
}

void ZAVOArticleDetailViewController::awaitShared(ZAVOShareOutcome::Party party,
    std::weak_ptr<ZAVOArticleDetailViewController> page)
{
    // Taking the message is not sharing it: the user may still cancel in
    // the other app, so the reward waits for its answer.
    ZAVOShareOutcome::shared().awaitShare(party, [page] {
        // If the page has gone before the answer, no claim is sent. Once a claim is out, the page
        // is no longer needed.
        if (auto self = page.lock())
            self->checkShareDateForCoins();
    });
}

void ZAVOArticleDetailViewController::checkShareDateForCoins()
{
    const std::string today = ZAVOSystemSettingRead::nowDateString();
    // The dates are compared as text. With nothing stored the text is empty, which equals no date,
    // so the claim goes on.
    if (platform::UserDefaults::standard().stringForKey(ZAVOSystemSettingRead::kUserShareDate) == today)
        return;
    // One claim at a time, from any article page: a second share while the
    // first claim is out would be paid twice.
    if (s_rewardInFlight)
        return;
    // Raised before the request, so that both reply handlers find it set and lower it. They
    // capture no page, which lets the reply be applied after the page has closed.
    s_rewardInFlight = true;
    Account::retrieveShareCoinsSuccess(
        [](const platform::Json& result) {
            s_rewardInFlight = false;
            rewardGranted(result);
        },
        // Nothing stored: the next share asks again.
        [](const platform::Error&) { s_rewardInFlight = false; });
}

void ZAVOArticleDetailViewController::rewardGranted(const platform::Json& result)
{
    // A reply that is no valid amount leaves before anything is stored, so the day stays open for
    // another claim.
    auto coins = rewardCoins(result);
    if (!coins)
        return;
    if (auto me = Account::me()) {
        // The sum is made in 64 bits and then brought back into the int32 range: 2147483640 coins
        // plus 10 make 2147483650, which is stored as 2147483647.
        int64_t total = std::clamp<int64_t>(int64_t(me->coins()) + std::min<int64_t>(*coins, std::numeric_limits<int32_t>::max()),
            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        me->setCoins(static_cast<int32_t>(total));
        platform::store::Context::defaultContext().save();
    }
    // Called for a reward of 0 too, so the day counts as claimed although no notice follows.
    ZAVOSystemSettingRead::setUserShareWithCoins(*coins);
    // The reward comes with the share's "分享成功" still showing over the
    // middle of the screen: it shows once that has been read.
    if (*coins > 0)
        HUDZAVOAddition::afterResult([message = rewardMessage(*coins)] {
            ZAVOCustomAlert::showCustomtitle("", message, kRewardAlertType, "", std::nullopt, kRewardAlertDuration, {}, {});
        });
}

std::optional<int64_t> ZAVOArticleDetailViewController::rewardCoins(const platform::Json& result)
{
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Asked before is_number_integer, which also holds for unsigned values: a number above the
    // int64 range has to be compared as unsigned.
    if (result.is_number_unsigned()) {
        auto value = result.get<uint64_t>();
        return value <= uint64_t(kMax) ? std::optional<int64_t>(int64_t(value)) : std::nullopt;
    }
    if (result.is_number_integer()) {
        auto value = result.get<int64_t>();
        return value >= 0 && value <= kMax ? std::optional<int64_t>(value) : std::nullopt;
    }
    if (result.is_number_float()) {
        double value = result.get<double>();
        // The range is checked before the cast, since converting a double that does not fit the
        // integer type is undefined. 3.0 gives 3; 2.5 differs from its floor and is refused.
        if (!std::isfinite(value) || value < 0 || value > double(kMax) || std::floor(value) != value)
            return std::nullopt;
        return int64_t(value);
    }
    if (result.is_string()) {
        const auto& text = result.get_ref<const std::string&>();
        // Digits alone are accepted, so "-4" and " 5" are refused. At most 10 of them keep stoll
        // from throwing: "9999999999" still fits 64 bits and is then refused for exceeding the
        // int32 maximum.
        if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        int64_t value = std::stoll(text);
        return value <= kMax ? std::optional<int64_t>(value) : std::nullopt;
    }
    return std::nullopt;
}

std::string ZAVOArticleDetailViewController::rewardMessage(int64_t coins)
{
    return "分享完成，获得" + std::to_string(coins) + "金币";
}
