#pragma once
// ZAVOArticleDetailViewController: "知识详情", one knowledge article's web
// page. Its share button offers the favourite (flipped at once, put back
// when the service refuses, one request at a time) and sharing to WeChat
// chat and moments and to QQ and Qzone. The first share of a day that
// WeChat or QQ answers as shared claims the daily share reward: the coins
// the service grants are added to the current user's and a short notice
// names them. A share cancelled or failed in the other app claims nothing
// (ZAVOShareOutcome carries the answer). What the service grants must be a
// whole number of 0 or more (a number or decimal text); anything else
// counts as a failed claim, which stores nothing, so a later share tries
// again.
//
// The page works on the article it was given even after the knowledge
// list's refresh deleted that row: a favourite change is still sent, and
// the deleted row is left alone. Without an article the share button does
// nothing.
//
// One reward claim is out at a time, whichever page sent it; its reply is
// applied even when that page has closed meanwhile.
#include "frame/widgets/ZAVOBaseWebViewController.h"
#include "frame/widgets/ZAVOFavouriteToggle.h"
#include "frame/widgets/ZAVOShareOutcome.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Article;

class ZAVOArticleDetailViewController : public ZAVOBaseWebViewController {
public:
    static constexpr const char* kTitle = "知识详情";
    static constexpr const char* kShareFailed = "分享失败";

    // `initWithUrl:title:`
    ZAVOArticleDetailViewController(std::string url, std::optional<std::string> titleString);

    const std::shared_ptr<Article>& article() const { return m_article; }
    void setArticle(std::shared_ptr<Article> article) { m_article = std::move(article); }
    bool isFavouriteRunning() const { return m_favourite.isRunning(); }

    void showShareView() override;
    // 0 a WeChat chat, 1 the moments.
    void wxshare(int scene) override;
    // The daily share reward, asked for at most once a day.
    void checkShareDateForCoins();
    // Whether a reward claim is out (one at a time, app-wide).
    static bool isClaimingReward() { return s_rewardInFlight; }
    static void resetForTests() { s_rewardInFlight = false; }

    // The coins a reward reply grants, none when it is no whole number of 0
    // or more.
    static std::optional<int64_t> rewardCoins(const platform::Json& result);
    // "分享完成，获得%d金币"
    static std::string rewardMessage(int64_t coins);

    std::string className() const override { return "ZAVOArticleDetailViewController"; }

private:
    std::shared_ptr<ZAVOArticleDetailViewController> page();
    void toggleFavourite();
    void shareToQQ(int type);
    // The reward once `party` answers that the message was shared.
    static void awaitShared(ZAVOShareOutcome::Party party, std::weak_ptr<ZAVOArticleDetailViewController> page);
    static void rewardGranted(const platform::Json& result);
    static inline bool s_rewardInFlight = false;

    std::shared_ptr<Article> m_article;
    ZAVOFavouriteToggle m_favourite;
};
