#pragma once
// ZAVOShareView: the one share sheet of the app. A white panel slides up
// from the bottom over a dimmed background; it can show a favourite button
// ("收藏") and a page-turning button ("翻页"), then under "分享到" the share
// targets, and a "取消" bar. The sheet knows nothing of what is shared: each
// caller sets one callback per target (and for the two buttons), then shows
// the sheet; a tap runs the matching callback, then the sheet slides away.
//
// The targets come from the outside libraries when the sheet is first made
// (at its first showing) and stay for the run: "QQ" and "QQ空间" only with QQ
// installed, "微信" and "朋友圈" only with WeChat installed and able to share,
// "QQ空间" only without a Weibo login; "微博" is never offered.
//
// The callbacks are never cleared: one set by a caller stays until another
// caller sets it again, so a callback that refers to its screen holds the
// screen weakly and does nothing once it is gone. The dimmed background is
// added to the key window when the sheet is made; made before there is a
// key window, it joins the window when the sheet is shown.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZAVOShareView : public ZAVOBaseView {
public:
    using Block = std::function<void()>;

    static constexpr double kAnimationDuration = 0.25;
    static constexpr double kPanelHeight = 305;
    static constexpr double kPanelHeightWithoutFavorite = 190;
    static constexpr double kDimAlpha = 0.3;

    // The shared sheet, made on first use with the main screen's bounds.
    static std::shared_ptr<ZAVOShareView> sharedView();
    // Tests: forgets the shared sheet (and takes its dimmed view away).
    static void resetForTests();
    // With the favourite row (selected when `isFavorite`), the page-turning
    // button as asked.
    static void showInShareViewWithFavorite(bool isFavorite, bool showPaging);
    // With or without the favourite row; no page-turning button.
    static void showInShareViewWithShowFavorite(bool showFavorite);
    static void dismiss();

    static constexpr const char* kNoWeChatMessage = "请安装最新的微信客户端";
    // A web page sent to WeChat (`scene` 0 a chat, 1 the moments) with the
    // share picture "sharelogo". Without a WeChat able to take it, an alert
    // with an empty title, kNoWeChatMessage and "确定", handed to `present`.
    // True when WeChat took the message.
    static bool sendWebPageToWeChat(const std::string& title, const std::string& description, const std::string& url,
        int scene, const std::function<void(const std::shared_ptr<ui::AlertController>&)>& present);

    // The frame is ignored: the sheet covers the main screen.
    explicit ZAVOShareView(ui::Rect frame);
    ~ZAVOShareView() override;

    const Block& favoriteBlock() const { return m_favoriteBlock; }
    void setFavoriteBlock(Block block) { m_favoriteBlock = std::move(block); }
    const Block& QQBlock() const { return m_QQBlock; }
    void setQQBlock(Block block) { m_QQBlock = std::move(block); }
    const Block& weiboBlock() const { return m_weiboBlock; }
    void setWeiboBlock(Block block) { m_weiboBlock = std::move(block); }
    const Block& weixinBlock() const { return m_weixinBlock; }
    void setWeixinBlock(Block block) { m_weixinBlock = std::move(block); }
    const Block& friendsBlock() const { return m_friendsBlock; }
    void setFriendsBlock(Block block) { m_friendsBlock = std::move(block); }
    const Block& QQSpaceBlock() const { return m_QQSpaceBlock; }
    void setQQSpaceBlock(Block block) { m_QQSpaceBlock = std::move(block); }
    const Block& pagingBlock() const { return m_pagingBlock; }
    void setPagingBlock(Block block) { m_pagingBlock = std::move(block); }

    bool showFavorite() const { return m_showFavorite; }
    void setShowFavorite(bool show);
    bool showPaging() const { return m_showPaging; }
    void setShowPaging(bool show);

    // The target titles offered, in order.
    const std::vector<std::string>& targets() const { return m_targets; }
    const std::shared_ptr<ui::Button>& favoriteButton() const { return m_favoriteButton; }
    const std::shared_ptr<ui::Button>& pagingButton() const { return m_pagingButton; }
    const std::shared_ptr<ui::Label>& pagingLabel() const { return m_pagingLabel; }
    const std::shared_ptr<ui::Label>& favoriteLabel() const { return m_favoriteLabel; }
    const std::shared_ptr<ui::View>& alphaView() const { return m_alphaView; }
    const std::shared_ptr<ui::View>& contentVew() const { return m_contentVew; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return m_cancelButton; }
    // The button of a target title, null when it is not offered.
    std::shared_ptr<ui::Button> targetButton(const std::string& title) const;

    std::string className() const override { return "ZAVOShareView"; }

protected:
    void touchesBegan(const std::vector<ui::Touch>& touches) override;

private:
    static std::vector<std::string> offeredTargets();
    void build();
    void wireActions();
    std::shared_ptr<ui::Label> captionUnder(const std::shared_ptr<ui::Button>& button, const std::string& text);
    void tapped(const std::string& title);
    void present();

    double m_panelTop = 0; // T: where the 305-point panel starts
    Block m_favoriteBlock, m_QQBlock, m_weiboBlock, m_weixinBlock, m_friendsBlock, m_QQSpaceBlock, m_pagingBlock;
    bool m_showFavorite = true;
    bool m_showPaging = true;
    std::vector<std::string> m_targets;
    std::vector<std::shared_ptr<ui::Button>> m_targetButtons;
    std::shared_ptr<ui::Button> m_favoriteButton;
    std::shared_ptr<ui::Button> m_pagingButton;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ui::Label> m_pagingLabel;
    std::shared_ptr<ui::Label> m_favoriteLabel;
    std::shared_ptr<ui::View> m_alphaView;
    std::shared_ptr<ui::View> m_contentVew;
};
