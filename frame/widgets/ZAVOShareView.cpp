/*
 * Slides one shared sheet of share targets up from the bottom of the key window over a dimmed
 * background. The first use builds it for the targets available at that moment, then wires its
 * buttons, and later showings reuse it with the favourite and paging parts switched on or off. A
 * tap runs the callback stored for that title and then dismisses the sheet. The dimming view is
 * the sheet's sibling in the window, not its child, so showing, hiding and removal handle both.
 * Sending a web page to WeChat is separate from the sheet's state.
 */
#include "frame/widgets/ZAVOShareView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/widgets/ZAVOShareOutcome.h"
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/WXApi.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/Image.h"
#include "service/social/ZAVOShareUtilities.h"

#include <algorithm>
#include <cmath>

using ui::Color;
using ui::Rect;

namespace {

constexpr const char* kQQ = "QQ";
constexpr const char* kWeibo = "微博";
constexpr const char* kWeixin = "微信";
constexpr const char* kFriends = "朋友圈";
constexpr const char* kQQSpace = "QQ空间";

std::shared_ptr<ZAVOShareView>& theSheet()
{
    static std::shared_ptr<ZAVOShareView> view;
    return view;
}

// A title that is not in the list leaves it unchanged, so the callers need not check first.
void removeTitle(std::vector<std::string>& list, const char* title)
{
    list.erase(std::remove(list.begin(), list.end(), title), list.end());
}

} // namespace

// The second slot is swapped while the list still has its four entries, so index 1 is sure to be
// Weibo. With both apps installed, a user without a Weibo login gets QQ, QQ空间, 微信 and 朋友圈. With a
// login the slot keeps Weibo, which the last removal takes out, leaving three.
std::vector<std::string> ZAVOShareView::offeredTargets()
{
    std::vector<std::string> list { kQQ, kWeibo, kWeixin, kFriends };
    if (!ZAVOShareUtilities::isWeiboLoggedIn())
        list[1] = kQQSpace;
    if (!platform::sdk::WXApi::isWXAppInstalled() || !platform::sdk::WXApi::isWXAppSupportApi()) {
        removeTitle(list, kWeixin);
        removeTitle(list, kFriends);
    }
    if (!platform::sdk::QQApiInterface::isQQInstalled()) {
        removeTitle(list, kQQ);
        removeTitle(list, kQQSpace);
    }
    removeTitle(list, kWeibo);
    return list;
}

// Wiring happens once, right after creation; repeating it would add a second action to the same
// buttons.
std::shared_ptr<ZAVOShareView> ZAVOShareView::sharedView()
{
    auto& view = theSheet();
    if (!view) {
        view = View::make<ZAVOShareView>(Rect {});
        view->wireActions();
    }
    return view;
}

void ZAVOShareView::resetForTests()
{
    if (auto& view = theSheet()) {
        // Removing the sheet would not take the dimming view along, as that one hangs on the
        // window.
        view->m_alphaView->removeFromSuperview();
        view->removeFromSuperview();
    }
    theSheet().reset();
}

// The given frame is ignored in favour of the screen's bounds. The targets must be known before
// build(), which makes a button for each.
ZAVOShareView::ZAVOShareView(Rect)
    : ZAVOBaseView(ui::Screen::main().bounds())
{
    m_targets = offeredTargets();
    build();
}

ZAVOShareView::~ZAVOShareView() = default;

// The button must have its final frame before this call, since the caption's position is read from
// it. The frame sets size and top; the centring then moves the label sideways only, because it
// passes the label's own vertical centre back.
std::shared_ptr<ui::Label> ZAVOShareView::captionUnder(const std::shared_ptr<ui::Button>& button,
    const std::string& text)
{
    auto label = View::make<ui::Label>();
    label->setText(text);
    label->setFont(ui::Font::systemFontOfSize(12));
    label->setTextColor(Color::rgb(102, 102, 102));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(Color(0, 0, 0, 0));
    ui::Size size = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 0, 0 });
    label->setFrame({ 0, button->bottom() + 5, size.width, size.height });
    label->setCenter({ button->center().x, label->center().y });
    addSubview(label);
    return label;
}

void ZAVOShareView::build()
{
    Rect screen = bounds();
    double W = screen.size.width;
    double H = screen.size.height;
    // Four 50-point buttons take 200 points, and the rest is split into five equal gaps. At width
    // 320 that is 120 * 0.2 = 24, with buttons at 24, 98, 172 and 246.
    double g = std::trunc((W - 200) * 0.2);
    setBackgroundColor(Color(0, 0, 0, 0));
    setClipsToBounds(true);

    m_alphaView = View::make<View>(screen);
    m_alphaView->setBackgroundColor(Color(0, 0, 0, 1));
    m_alphaView->setAlpha(kDimAlpha);
    // Without a key window the view stays unattached here, and present() adds it later.
    if (auto window = ui::Window::keyWindow())
        window->addSubview(m_alphaView);

    m_panelTop = H - kPanelHeight;
    double T = m_panelTop;
    // This is just the white backdrop. The buttons and captions are added to the sheet itself in
    // sheet coordinates, so the backdrop can be resized without moving them.
    m_contentVew = View::make<View>(Rect { 0, T, W, kPanelHeight });
    m_contentVew->setBackgroundColor(Color(1, 1, 1, 1));
    m_contentVew->setClipsToBounds(true);
    addSubview(m_contentVew);

    m_favoriteButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_favoriteButton->setFrame({ g, T + 20, 50, 50 });
    m_favoriteButton->setImage(ui::Image::imageNamed("未收藏"), ui::ControlState::Normal);
    m_favoriteButton->setImage(ui::Image::imageNamed("已收藏"), ui::ControlState::Selected);
    addSubview(m_favoriteButton);
    m_favoriteLabel = captionUnder(m_favoriteButton, "收藏");

    m_pagingButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_pagingButton->setImage(ui::Image::imageNamed("switch_page"), ui::ControlState::Normal);
    m_pagingButton->setAdjustsImageWhenHighlighted(false);
    // At width 320 this is 24 + 74 = 98, the column of the second share target below.
    m_pagingButton->setFrame({ g + m_favoriteButton->right(), m_favoriteButton->top(), 50, 50 });
    addSubview(m_pagingButton);
    m_pagingLabel = captionUnder(m_pagingButton, "翻页");
    // Both captions get the same top, whatever their measured heights.
    m_pagingLabel->setFrame({ m_pagingLabel->left(), m_favoriteLabel->top(), m_pagingLabel->width(),
        m_pagingLabel->height() });

    auto hairline = View::make<View>(Rect { 10, T + 115, W - 20, 0.5 });
    hairline->setBackgroundColor(Color::rgb(230, 230, 230));
    addSubview(hairline);

    auto heading = View::make<ui::Label>();
    heading->setText("分享到");
    heading->setFont(ui::Font::systemFontOfSize(12));
    heading->setTextColor(Color::rgb(153, 153, 153));
    ui::Size headingSize = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*heading, { 0, 0 });
    heading->setFrame({ m_favoriteButton->left(), hairline->bottom() + 20, headingSize.width, headingSize.height });
    addSubview(heading);

    // m_targetButtons runs parallel to m_targets: the button at an index belongs to the title at
    // that index. wireActions and targetButton depend on this. The title also names the button's
    // picture.
    for (size_t i = 0; i < m_targets.size(); ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({ g + double(i) * (g + 50), T + 160, 50, 50 });
        button->setImage(ui::Image::imageNamed(m_targets[i]), ui::ControlState::Normal);
        addSubview(button);
        captionUnder(button, m_targets[i]);
        m_targetButtons.push_back(button);
    }

    auto divider = View::make<View>(Rect { 0, T + 255, W, 5 });
    divider->setBackgroundColor(Color::rgb(230, 230, 230));
    addSubview(divider);

    m_cancelButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_cancelButton->setFrame({ 0, divider->bottom(), W, 45 });
    m_cancelButton->setTitle("取消");
    m_cancelButton->setTitleColor(Color::rgb(102, 102, 102));
    m_cancelButton->setBackgroundImage(ui::Image::imageWithColor(1, 1, 1, 1, { 1, 1 }), ui::ControlState::Normal);
    m_cancelButton->setBackgroundImage(ui::Image::imageWithColor(221 / 255.0, 221 / 255.0, 221 / 255.0, 1, { 1, 1 }),
        ui::ControlState::Highlighted);
    addSubview(m_cancelButton);

    // Hidden below the screen until shown.
    setFrame({ 0, H, W, H });
}

void ZAVOShareView::wireActions()
{
    // After construction: the actions hold the sheet weakly, which needs
    // the sheet's owner to exist.
    std::weak_ptr<View> weak = weak_from_this();
    // Makes an action for one title. The closure copies the title and holds the sheet weakly,
    // since the sheet owns the buttons that own the actions and a strong reference would form a
    // cycle.
    auto onTap = [weak](const std::string& title) {
        return [weak, title](ui::Control&) {
            if (auto self = std::static_pointer_cast<ZAVOShareView>(weak.lock()))
                self->tapped(title);
        };
    };
    m_favoriteButton->addAction(onTap("收藏"), ui::ControlEvent::TouchUpInside);
    m_pagingButton->addAction(onTap("翻页"), ui::ControlEvent::TouchUpInside);
    for (size_t i = 0; i < m_targets.size(); ++i)
        m_targetButtons[i]->addAction(onTap(m_targets[i]), ui::ControlEvent::TouchUpInside);
    m_cancelButton->addAction([](ui::Control&) { dismiss(); }, ui::ControlEvent::TouchUpInside);
}

// Null when the target is not among those offered.
std::shared_ptr<ui::Button> ZAVOShareView::targetButton(const std::string& title) const
{
    for (size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i] == title)
            return m_targetButtons[i];
    return nullptr;
}

// The panel's bottom edge stays at the bottom of the sheet; a change of height moves its top edge.
void ZAVOShareView::setShowFavorite(bool show)
{
    m_showFavorite = show;
    double height = show ? kPanelHeight : kPanelHeightWithoutFavorite;
    m_contentVew->setFrame({ 0, bounds().size.height - height, bounds().size.width, height });
    m_favoriteButton->setHidden(!show);
    m_favoriteLabel->setHidden(!show);
}

void ZAVOShareView::setShowPaging(bool show)
{
    m_showPaging = show;
    m_pagingButton->setHidden(!show);
    m_pagingLabel->setHidden(!show);
}

// The block is copied into a local, so a callback that assigns a new one to the sheet does not
// destroy the function being run. The extra reference keeps the sheet alive meanwhile. A title
// without a callback just closes the sheet.
void ZAVOShareView::tapped(const std::string& title)
{
    auto keep = std::static_pointer_cast<ZAVOShareView>(shared_from_this());
    Block block;
    if (title == "收藏")
        block = m_favoriteBlock;
    else if (title == "翻页")
        block = m_pagingBlock;
    else if (title == kQQ)
        block = m_QQBlock;
    else if (title == kWeixin)
        block = m_weixinBlock;
    else if (title == kFriends)
        block = m_friendsBlock;
    else if (title == kQQSpace)
        block = m_QQSpaceBlock;
    else if (title == kWeibo)
        block = m_weiboBlock;
    // The callback runs before the sheet starts to move away.
    if (block)
        block();
    dismiss();
}

void ZAVOShareView::touchesBegan(const std::vector<ui::Touch>&)
{
    dismiss();
}

// Does nothing without a key window. The dimming view is added before the sheet so that it lies
// beneath it, and it is skipped when it is already in this window, as it is after an ordinary
// dismissal.
void ZAVOShareView::present()
{
    auto window = ui::Window::keyWindow();
    if (!window)
        return;
    if (m_alphaView->window() != window.get())
        window->addSubview(m_alphaView);
    window->addSubview(shared_from_this()); // topmost
    // The animation holds both views weakly, so it does not keep them alive if the sheet is reset
    // while it runs.
    std::weak_ptr<View> sheet = weak_from_this();
    std::weak_ptr<View> dim = m_alphaView;
    ui::Animator::animate(kAnimationDuration, [sheet, dim] {
        if (auto s = sheet.lock())
            s->setFrame({ 0, 0, s->width(), s->height() });
        if (auto d = dim.lock())
            d->setAlpha(kDimAlpha);
    });
}

void ZAVOShareView::showInShareViewWithFavorite(bool isFavorite, bool showPaging)
{
    // The sheet remembers its last showing, so both entry points set the favourite and paging
    // parts again before presenting.
    auto view = sharedView();
    view->setShowFavorite(true);
    view->m_favoriteButton->setSelected(isFavorite);
    view->setShowPaging(showPaging);
    view->present();
}

void ZAVOShareView::showInShareViewWithShowFavorite(bool showFavorite)
{
    auto view = sharedView();
    view->setShowFavorite(showFavorite);
    view->setShowPaging(false);
    view->present();
}

// Acts on the shared sheet, whichever button or touch asked for it. On a screen 568 high, a fully
// shown sheet moves from y 0 to its bottom, 568, which is the hidden place build() gave it, so the
// next showing slides in from there. The dimming view just fades to 0 and remains in the window.
void ZAVOShareView::dismiss()
{
    auto view = sharedView();
    std::weak_ptr<View> sheet = view;
    std::weak_ptr<View> dim = view->m_alphaView;
    ui::Animator::animate(
        kAnimationDuration,
        [sheet, dim] {
            if (auto s = sheet.lock())
                s->setFrame({ 0, s->bottom(), s->width(), s->height() });
            if (auto d = dim.lock())
                d->setAlpha(0);
        },
        [sheet](bool) {
            // Removal waits for the animation's completion; done earlier, it would cut the slide
            // short.
            if (auto s = sheet.lock())
                s->removeFromSuperview();
        });
}

// Without a usable WeChat it hands an alert to the caller through `present`, returns false and
// leaves any earlier wait alone. Otherwise the result is what sendReq returns, while the share's
// own outcome arrives later at ZAVOShareOutcome. A caller that wants to await that answer must
// call awaitShare after this method, because a wait set before it is cleared here.
bool ZAVOShareView::sendWebPageToWeChat(const std::string& title, const std::string& description,
    const std::string& url, int scene, const std::function<void(const std::shared_ptr<ui::AlertController>&)>& present)
{
    using platform::sdk::WXApi;
    if (!WXApi::isWXAppInstalled() || !WXApi::isWXAppSupportApi()) {
        auto alert = ui::AlertController::alertControllerWithTitle(std::string(), std::string(kNoWeChatMessage),
            ui::AlertControllerStyle::Alert);
        alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default));
        present(alert);
        return false;
    }
    WXApi::SendMessageToWXReq request;
    request.bText = false;
    request.message.thumbImageName = "sharelogo";
    request.message.title = title;
    request.message.description = description;
    request.message.mediaObject.webpageUrl = url;
    request.scene = scene;
    // WeChat's next answer belongs to this message: what an earlier one
    // awaited is no longer due.
    ZAVOShareOutcome::shared().forgetAwaited(ZAVOShareOutcome::Party::WeChat);
    return WXApi::sendReq(request);
}
