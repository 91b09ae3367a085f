/*
 * Lays the shared widgets out on one page with sample data and opens the larger ones, such as
 * sheets, popups and pickers, over it from a strip of buttons. The layout runs downwards with a
 * cursor, y, that each block moves to its own bottom, so blocks must be sized before the next is
 * placed. Buttons reach the controller through a weak pointer and a member function. What they
 * open is added to the key window and not to the page. The carousel scrolls by itself only between
 * the page's appearing and disappearing.
 */
#include "app/WidgetGalleryViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/viewadditions/UIImageImageColor.h"
#include "frame/viewadditions/UIImageViewZAVOAdditions.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/UIViewBlur.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAlertView.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "frame/widgets/ZAVOCityPickerView.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "frame/widgets/ZAVOImageCycleScrollView.h"
#include "frame/widgets/ZAVOItemInfo.h"
#include "frame/widgets/ZAVOReplyView.h"
#include "frame/widgets/ZAVOShareView.h"
#include "frame/widgets/ZAVOToolsActionSmallViewLayout.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "frame/widgets/ZAVOVerticalSelectView.h"
#include "frame/widgets/ZAVOselectItemView.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Window.h"
#include "service/account/Account.h"

namespace {

const ui::Color kPage = ui::Color::rgb(244, 244, 244);
const ui::Color kAccent = ui::Color::rgb(254, 113, 161);

// The sample pictures of the service stand-in: "images/NAME" on the
// service's host.
std::string sampleImage(const std::string& name)
{
    // Only the scheme, host and port of the service base are kept; its path is dropped and the
    // images folder takes its place. A base that is invalid or has no host gives an empty string,
    // which callers pass on as the picture's address.
    platform::Url base(platform::Configuration::shared().serviceBase());
    if (!base.isValid() || base.host().empty())
        return {};
    std::string origin = base.scheme() + "://" + base.host();
    // The port is written only when the base names one, so an address without a port does not gain
    // a stray colon.
    if (base.port())
        origin += ":" + std::to_string(*base.port());
    return origin + "/images/" + name;
}

// A user of the samples: made once in the store (not saved), found again
// by uid afterwards.
std::shared_ptr<Account> sampleUser(int32_t uid, const std::string& nickname, int16_t level, int16_t userType, bool counsellor,
    const std::string& picture)
{
    // A stored account is returned as it stands and the other arguments are ignored, so changed
    // sample values take effect only once that uid is no longer in the store.
    if (auto existing = Account::account(uid))
        return existing;
    auto a = platform::store::Context::defaultContext().insert<Account>();
    a->setUid(uid);
    a->setNickname(nickname);
    a->setLevel(level);
    a->setUserType(userType);
    a->setIsCounsellor(counsellor);
    // No picture name means no profile image at all, not an address that ends at the images
    // folder.
    a->setProfileImage(picture.empty() ? std::nullopt : std::optional<std::string>(sampleImage(picture)));
    return a;
}

// Makes a small label in one font and size, in mid grey (153 of 255, or 0.6 white) unless a colour
// is given. The caller has to add it to a view.
std::shared_ptr<ui::Label> caption(const std::string& text, ui::Rect frame, const ui::Color& color = ui::Color::white(153 / 255.0))
{
    auto label = ui::View::make<ui::Label>(frame);
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 11));
    label->setTextColor(color);
    label->setText(text);
    return label;
}

} // namespace

// Builds the page from top to bottom. The carousel and the link label must exist when this
// returns: the appear and disappear handlers use the carousel without a check.
void WidgetGalleryViewController::viewDidLoad()
{
    auto& root = *view();
    const double w = ui::Screen::main().bounds().width();
    root.setBackgroundColor(kPage);

    auto titleView = ui::View::make<ZAVOTitleView>(ui::Rect { 0, 20, w, 44 });
    titleView->setTitle("控件一览");
    root.addSubview(titleView);

    // Segment bar with a badge on its last title.
    auto segments = ui::View::make<ZAVOTopSegementView>(ui::Rect { 0, 64, w, 35 },
        [](uint32_t index) { platform::log::info("gallery: segment {} selected", index); });
    segments->setBackgroundColor(ui::Color::whiteColor());
    segments->refreshMenusWithTitleArray({ "动态", "店铺", "精华", "问答" });
    // Set after the titles, because it refers to one of them: index 3 is the last of the four.
    segments->setBadge(3, 3);
    root.addSubview(segments);

    // Three banners of the service stand-in.
    m_carousel = ui::View::make<ZAVOImageCycleScrollView>(std::vector<ZAVOImageCycleScrollView::Picture> {
        sampleImage("banner1.png"), sampleImage("banner2.png"), sampleImage("banner3.png") });
    // 99 is where the segment bar ends (64 + 35). This comes before anything reads the carousel's
    // bottom, which places both the author rows and the avatars beside them.
    m_carousel->setTop(99);
    m_carousel->setImageTapBlock([](int32_t index) { platform::log::info("gallery: banner {} tapped", index); });
    root.addSubview(m_carousel);

    // Author rows: the system's own user, a shop, an adviser.
    double y = m_carousel->bottom() + 8;
    // The time is read once, so the shop's row is 300 seconds (5 minutes) and the adviser's 7200
    // seconds (2 hours) before the same moment.
    auto now = platform::Date::now().timeIntervalSince1970();
    struct Row {
        std::shared_ptr<Account> account;
        std::shared_ptr<ZAVOAvatarNameTimeView> view;
    };
    // The three accounts differ in what marks them: the helper has neither mark, the shop has user
    // type 1, and the adviser has the counsellor flag.
    auto helper = sampleUser(10086, "禾禾小助手", 15, 0, false, "avatars/u1.jpg");
    auto shop = sampleUser(100520, "萌宝母婴小店", 8, 1, false, "avatars/u2.jpg");
    auto adviser = sampleUser(100233, "王医生", 12, 0, true, "avatars/u3.jpg");
    // A row takes either a finished text, as the first does, or a date.
    std::shared_ptr<ZAVOAvatarNameTimeView> rows[] = {
        ui::View::make<ZAVOAvatarNameTimeView>(helper, std::string("刚刚")),
        ui::View::make<ZAVOAvatarNameTimeView>(shop, platform::Date(now - 300)),
        ui::View::make<ZAVOAvatarNameTimeView>(adviser, platform::Date(now - 7200)),
    };
    for (auto& row : rows) {
        // Only the origin is set; the row already has a size, and its bottom plus 6 is where the
        // next one starts.
        row->setOrigin({ 15, y });
        root.addSubview(row);
        y = row->bottom() + 6;
    }

    // Avatars on the right: a big adviser avatar and a plain one.
    double top = m_carousel->bottom() + 8;
    // Placed from the carousel's bottom and not from y, so the avatars stand to the right of the
    // author rows instead of below them.
    auto big = ui::View::make<ZAVOAvatarView>(ui::Rect { w - 135, top, 56, 56 }, sampleImage("avatars/u4.jpg"), true, true, 100234);
    // Being 40 high and 8 lower, it shares the centre line of the 56-high avatar: 8 + 20 = 28.
    auto plain = ui::View::make<ZAVOAvatarView>(ui::Rect { w - 70, top + 8, 40, 40 }, std::nullopt, false, false, 0);
    plain->setImageUrlString(std::string()); // no picture: the default avatar
    root.addSubview(big);
    root.addSubview(plain);

    // Image effects of the app icon: grey, round, rounded colour, blurred.
    auto icon = ui::Image::imageNamed("Icon");
    // The effects need the icon's pixels, so a missing icon gives null entries instead of a
    // dereference. The plain colour square needs no icon and is made either way.
    std::shared_ptr<ui::Image> effects[] = {
        icon ? UIImageGrayImage::convertToGrayscale(*icon) : nullptr,
        icon ? UIImageGrayImage::circleImage(*icon) : nullptr,
        UIImageImageColor::imageWithColor(kAccent, 6),
        icon ? UIImageGrayImage::blurImageWithBlur(*icon, 0.1) : nullptr,
    };
    // Thumbs are 28 wide and step by 32, so the four start at w - 135, w - 103, w - 71 and w - 39
    // and the last ends 11 short of the right edge.
    double x = w - 135;
    for (auto& image : effects) {
        auto thumb = ui::View::make<ui::ImageView>(ui::Rect { x, top + 64, 28, 28 });
        thumb->setImage(image);
        thumb->setContentMode(ui::ContentMode::ScaleToFill);
        root.addSubview(thumb);
        x += 32;
    }
    auto more = UIButtonZAVOAdditions::buttonWithTitle("更多");
    more->setOrigin({ w - 135, top + 100 });
    root.addSubview(more);
    auto arrow = UIButtonZAVOAdditions::gotoRightButton();
    // Centred on the button beside it, so that button's origin must be set first. Half the arrow's
    // height turns the centre line into a top.
    arrow->setOrigin({ more->right() + 4, more->centerY() - arrow->height() / 2 });
    root.addSubview(arrow);

    // A white card as a list cell would show them: the link label (a web
    // link, an emoticon, a phone number that stays text: web links only)
    // and the reply bubble under it.
    auto card = ui::View::make(ui::Rect { 0, y, w, 0 });
    // The card starts with no height and gets it once its contents have been measured.
    card->setBackgroundColor(ui::Color::whiteColor());
    root.addSubview(card);
    m_linkLabel = MLLinkLabel::krCustomInit();
    m_linkLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    // The width here matches the one used for measuring below. Font and text must also be in
    // before the height is asked for, or the label would be measured for something other than what
    // it shows.
    m_linkLabel->setFrame({ 15, 8, w - 30, 0 });
    m_linkLabel->setText("推荐一篇辅食文章 http://m.example.com/article/12 [#点赞] 有问题打 0571-88886666");
    m_linkLabel->setHeight(m_linkLabel->sizeThatFits({ w - 30, 0 }).height);
    // The tap goes through the registry as a named action with the link as its argument, so the
    // gallery needs no web page class of its own.
    m_linkLabel->setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
        ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGotoWebViewControllerWithUrl, { { ZAVOArgumentKeys::kUrl, link->linkValue() } });
    });
    card->addSubview(m_linkLabel);
    auto reply = ui::View::make<ZAVOReplyView>(w - 30);
    // The content goes in before the reply's bottom is read for the card's height.
    reply->setContentString("\n回复 小雨妈妈：[#微笑] 谢谢分享，很有用！http://m.example.com/x");
    reply->setOrigin({ 15, m_linkLabel->bottom() + 4 });
    card->addSubview(reply);
    // Closes the card around its contents. With a label 40 high and a reply 60 high, the label
    // ends at 48, the reply runs from 52 to 112, and the card is 120 high.
    card->setHeight(reply->bottom() + 8);
    y = card->bottom() + 8;

    // A blurred, tinted panel over a coloured strip, its text in the
    // vibrancy view.
    auto strip = ui::View::make<ui::ImageView>(ui::Rect { 15, y, w - 30, 56 });
    strip->setImage(ui::Image::imageNamed("顶部背景"));
    strip->setContentMode(ui::ContentMode::ScaleToFill);
    strip->setCornerRadius(6);
    // The frosted panel reaches the strip's right edge, so without clipping its square corners
    // would stick out past the rounded ones.
    strip->setClipsToBounds(true);
    strip->addSubview(caption("禾禾孕育", { 12, 18, 80, 20 }, ui::Color::whiteColor()));
    // Covers the right two thirds: on a width of 375 the strip is 345 wide and the panel runs from
    // 115 to its end. The caption in the left third stays clear.
    auto frosted = ui::View::make(ui::Rect { strip->width() / 3, 0, strip->width() * 2 / 3, 56 });
    strip->addSubview(frosted);
    UIViewBlur::setBlurStyle(*frosted, 1);
    UIViewBlur::setBlurTintColor(*frosted, ui::Color::whiteColor());
    UIViewBlur::enableBlur(*frosted, true);
    // Asked for only after the blur is switched on. The cast is unchecked, so it relies on the
    // returned background being a visual effect view.
    auto vibrancy = std::static_pointer_cast<ui::VisualEffectView>(UIViewBlur::blurVibrancyBackground(*frosted));
    auto frostedText = caption("毛玻璃面板 · 下方按钮打开弹层", { 12, 20, frosted->width() - 24, 16 }, ui::Color::rgb(125, 114, 139));
    // The text goes into the effect view's content view, not straight into the panel, so that it
    // is drawn with the vibrancy.
    vibrancy->contentView()->addSubview(frostedText);
    root.addSubview(strip);
    y = strip->bottom() + 8;

    // The bottom strip: picture-over-title buttons that open the sheet,
    // the popup and the styled alert.
    auto bar = UIButtonZAVOAdditions::createZAVOButton();
    bar->setFrame({ 15, y, w - 30, 64 });
    bar->setCornerRadius(8);
    // The buttons added below sit inside this view and get touches only while it accepts them.
    bar->setUserInteractionEnabled(true);
    root.addSubview(bar);
    // The buttons belong to the page's view and the view to the controller, so a strong pointer in
    // their actions would keep all of them alive in a circle. The controller must already be held
    // by a shared pointer here.
    std::weak_ptr<WidgetGalleryViewController> weak = std::static_pointer_cast<WidgetGalleryViewController>(shared_from_this());
    // One button of the strip: its picture and title, the method a tap calls, and the address of
    // the controller's field in which the finished button is stored.
    struct Entry {
        const char* picture;
        const char* title;
        void (WidgetGalleryViewController::*open)();
        std::shared_ptr<ui::Button>* slot;
    };
    const Entry entries[] = {
        { "face10", "选择板块", &WidgetGalleryViewController::showSheet, &m_sheetButton },
        { "face08", "分享有礼", &WidgetGalleryViewController::showPopup, &m_popupButton },
        { "face15", "签到提示", &WidgetGalleryViewController::showAlert, &m_alertButton },
        { "face03", "选择城市", &WidgetGalleryViewController::showCityPicker, &m_cityButton },
        { "face05", "写标题", &WidgetGalleryViewController::showEntryBox, &m_entryButton },
        { "face12", "分类工具", &WidgetGalleryViewController::showToolsPanel, &m_toolsButton },
    };
    const size_t count = std::size(entries);
    // The strip is cut into equal slots with each button centred in its own. On a width of 375
    // that is 345 / 6 = 57.5, so the centres run from 28.75 to 316.25.
    double slot = bar->width() / double(count);
    for (size_t i = 0; i < count; ++i) {
        auto button = UIButtonZAVOAdditions::homeTabButtonWithImageName(entries[i].picture, entries[i].title);
        button->setCenter({ slot * (i + 0.5), bar->height() / 2 });
        // Copied out of the table because the table is local and gone by the time a button is
        // tapped.
        auto open = entries[i].open;
        button->addAction(
            [weak, open](ui::Control&) {
                // The lock keeps the controller alive for the length of the call; if it is already
                // gone, the tap does nothing.
                if (auto self = weak.lock())
                    ((*self).*open)();
            },
            ui::ControlEvent::TouchUpInside);
        bar->addSubview(button);
        *entries[i].slot = button;
    }
    y = bar->bottom() + 4;

    // White buttons with their picture centred above the title.
    const char* actions[][2] = { { "face01", "收藏" }, { "face08", "点赞" }, { "face13", "分享" }, { "face06", "举报" } };
    // Four buttons share the width left by two margins of 15 and three gaps of 8. On 375 that is
    // (345 - 24) / 4 = 80.25, and the last button ends at 360.
    double bw = (w - 30 - 3 * 8) / 4;
    for (int i = 0; i < 4; ++i) {
        auto b = ui::View::make<ui::Button>(ui::Rect { 15 + i * (bw + 8), y, bw, 44 });
        b->setBackgroundColor(ui::Color::whiteColor());
        b->setCornerRadius(6);
        b->setImage(ui::Image::imageNamed(actions[i][0]));
        b->setTitle(actions[i][1]);
        b->setTitleColor(ui::Color::rgb(125, 114, 139));
        b->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 11));
        // Comes after the picture, the title and its font, since centring depends on the size of
        // all of them.
        UIButtonZAVOAdditions::centerImageAndTitle(*b, 2);
        // Wrapped in a string so that the characters are compared and not the two pointers. Of
        // these four buttons only this one gets an action.
        if (std::string(actions[i][1]) == "分享") {
            // The app's share sheet, as a post page shows it.
            b->addAction([](ui::Control&) { ZAVOShareView::showInShareViewWithFavorite(false, false); },
                ui::ControlEvent::TouchUpInside);
        }
        root.addSubview(b);
    }
    platform::log::info("gallery: built ({} views)", root.subviews().size());
}

// Scrolling starts here and not in viewDidLoad, so it begins again each time the page comes back
// after viewWillDisappear stopped it.
void WidgetGalleryViewController::viewDidAppear(bool) { m_carousel->autoScrollInfomationview(); }

// Pairs with the start in viewDidAppear, so the banners do not go on turning while the page is
// leaving or covered.
void WidgetGalleryViewController::viewWillDisappear(bool) { m_carousel->stopScrollViewPicture(); }

// Builds ten board rows and hands them, with the sheet's title, settings and callback, to the
// registry, which makes the view by name from those arguments. The sheet is put over the whole
// window.
void WidgetGalleryViewController::showSheet()
{
    static const char* names[] = { "备孕交流", "孕期生活", "宝宝辅食", "育儿心得", "早教乐园", "辣妈瘦身", "亲子旅行", "好物分享", "同城妈妈", "二胎家庭" };
    std::vector<ZAVOItemInfo::Ptr> rows;
    for (int i = 0; i < 10; ++i) {
        auto row = std::make_shared<ZAVOItemInfo>();
        row->setBigTitle(std::string(names[i]));
        // Sample member counts that differ from row to row: 1200, 1337 and so on up to 2433.
        row->setSmaliiTitle(std::to_string(1200 + 137 * i) + "人");
        row->setImagetype(1);
        char face[8];
        // Pads the number to two digits, giving face01 to face10. The longest name has 6
        // characters and fits the 8-byte buffer with its terminator.
        std::snprintf(face, sizeof face, "face%02d", i + 1);
        row->setImg(ui::Image::imageNamed(face));
        rows.push_back(row);
    }
    ZAVOScreenArguments args { { ZAVOArgumentKeys::kSelectTitle, std::string("选择要发布的板块") } };
    args.setAny(ZAVOArgumentKeys::kItemArray, rows);
    args.setAny(ZAVOArgumentKeys::kSettingInfo, selectInfoSettingInfor { true, false, true });
    // The lambda is wrapped in the sheet's own callback type before it is stored, because a value
    // kept as "any" is found again by its exact type. A bare lambda would be stored under a type
    // the sheet cannot name.
    args.setAny(ZAVOArgumentKeys::kSureBlock, ZAVOselectItemView::SureBlock([](const std::vector<int64_t>& picked) {
        platform::log::info("gallery: {} board(s) picked", picked.size());
    }));
    auto sheet = ZAVOScreenRegistry::shared().makeView("ZAVOselectItemView", args);
    // Nothing is shown if the registry made no view or there is no key window.
    if (auto window = ui::Window::keyWindow(); sheet && window)
        window->addSubview(sheet);
}

// Makes a fixed card of 260 by 220 and lets the alert view present it as its content. The
// positions inside are the card's own: the picture is centred at 130, half the width, and the
// labels leave 20 on both sides.
void WidgetGalleryViewController::showPopup()
{
    auto content = ui::View::make(ui::Rect { 0, 0, 260, 220 });
    content->setBackgroundColor(ui::Color::whiteColor());
    content->setCornerRadius(10);
    auto picture = ui::View::make<ui::ImageView>(ui::Image::imageNamed("Icon"));
    picture->setCenter({ 130, 70 });
    content->addSubview(picture);
    auto title = ui::View::make<ui::Label>(ui::Rect { 20, 118, 220, 24 });
    title->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 17));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setText("分享知识，领取金币");
    content->addSubview(title);
    auto body = ui::View::make<ui::Label>(ui::Rect { 20, 150, 220, 50 });
    body->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 13));
    body->setTextColor(ui::Color::white(0.4));
    // Zero lifts the limit on lines, so the sentence can wrap within the label's width.
    body->setNumberOfLines(0);
    body->setTextAlignment(ui::TextAlignment::Center);
    body->setText("把今天的孕育知识分享给好友，每天可领5金币");
    content->addSubview(body);
    auto popup = ui::View::make<ZAVOAlertView>(content);
    if (auto window = ui::Window::keyWindow())
        window->addSubview(popup);
}

// Shows the alert with two button titles. Its one action goes through the registry by name, so the
// gallery does not depend on the welfare page; the other callback is left null.
void WidgetGalleryViewController::showAlert()
{
    ZAVOCustomAlert::showCustomtitle("温馨提示", "今日签到成功，获得5金币！", 6, "知道了", std::string("去看看"), 0,
        [] { ZAVOScreenRegistry::shared().perform(ZAVOFeatureActions::kGoToMyWelfare); }, nullptr);
}

// Opens the picker over the whole window. Choosing a city does not remove it directly: the choice
// asks it to dismiss, and its dismiss block then takes it off the window.
void WidgetGalleryViewController::showCityPicker()
{
    auto window = ui::Window::keyWindow();
    if (!window)
        return;
    auto picker = ui::View::make<ZAVOCityPickerView>(window->bounds());
    // Both blocks are stored in the picker itself, so holding it strongly in them would stop it
    // from ever being freed.
    std::weak_ptr<ZAVOCityPickerView> weak = picker;
    // As the board page uses it: the owner removes the picker when it closes.
    picker->setDismissBlock([weak] {
        if (auto p = weak.lock())
            p->removeFromSuperview();
    });
    window->addSubview(picker);
    picker->setCitySelectedBlock([weak](const std::string& city) {
        platform::log::info("gallery: city {}", city);
        if (auto p = weak.lock())
            p->dismiss();
    });
}

// Opens the title entry box with two callbacks: the one given at construction logs the title,
// while the change block logs the draft as it is edited. The window holds the box afterwards; the
// controller keeps no pointer to it.
void WidgetGalleryViewController::showEntryBox()
{
    auto window = ui::Window::keyWindow();
    if (!window)
        return;
    auto box = ui::View::make<ZAVOEnterView>("帖子标题", "请输入帖子标题", std::nullopt, 30, 2,
        [](const std::string& text) { platform::log::info("gallery: title {}", text); });
    box->setTextChangeBlock([](const std::string& text) { platform::log::info("gallery: draft {}", text); });
    window->addSubview(box);
}

// Puts together a sheet from a dimmed top, a category column, a caption that follows the chosen
// category, and two groups of tiles, and shows it once it is complete.
void WidgetGalleryViewController::showToolsPanel()
{
    auto window = ui::Window::keyWindow();
    if (!window)
        return;
    const ui::Rect bounds = window->bounds();
    // A sheet over the page: the category column on the left, tool tiles
    // on the right; a tap on the dimmed top closes it.
    const double top = 64;
    auto sheet = ui::View::make(bounds);
    // Covers only the top 64 points. The white panel takes the rest, so a tap on the column or a
    // tile does not reach the closing block.
    auto dim = ui::View::make<ZAVOBaseView>(ui::Rect { 0, 0, bounds.width(), top });
    dim->setBackgroundColor(ui::Color::white(0, 0.4));
    // The sheet owns the dimmed view and that view owns the block, so the block may hold the sheet
    // only weakly. The lock taken on a tap also keeps the sheet alive while it is being removed.
    std::weak_ptr<ui::View> weakSheet = sheet;
    dim->setViewTapBlock([weakSheet] {
        if (auto s = weakSheet.lock())
            s->removeFromSuperview();
    });
    sheet->addSubview(dim);
    auto panel = ui::View::make(ui::Rect { 0, top, bounds.width(), bounds.height() - top });
    panel->setBackgroundColor(ui::Color::whiteColor());
    sheet->addSubview(panel);

    // Made before the column, whose callback writes into it, but added to the panel after it.
    auto current = caption("当前分类：孕妈营养", { 95, 12, bounds.width() - 110, 20 }, ui::Color::rgb(51, 51, 51));
    std::weak_ptr<ui::Label> weakCurrent = current;
    auto column = ui::View::make<ZAVOVerticalSelectView>(ui::Rect { 0, 0, ZAVOVerticalSelectView::kColumnWidth, panel->height() },
        [weakCurrent](const ZAVOItemInfo::Ptr& info) {
            // Skips the update when the label is gone or no row is given; a row without a title
            // leaves just the prefix.
            if (auto label = weakCurrent.lock(); label && info)
                label->setText("当前分类：" + info->bigTitle().value_or(""));
        });
    ZAVOItemInfo::Rows rows;
    for (const char* title : { "孕妈营养", "宝宝辅食", "待产必备", "婴儿洗护", "早教玩具", "孕妇装", "喂养用品", "安全座椅",
             "童车童床", "纸尿裤", "防辐射服", "产后修复", "儿童图书", "宝宝零食" }) {
        auto row = std::make_shared<ZAVOItemInfo>();
        row->setBigTitle(title);
        rows.push_back(row);
    }
    column->setItemInfoArray(rows);
    panel->addSubview(column);
    panel->addSubview(current);

    using Info = ZAVOToolsActionSmallViewLayout::Info;
    // Makes a tap callback for each tile. The inner lambda keeps only the pointer to the name,
    // which works because the names passed are string literals and outlive the tiles.
    auto log = [](const char* name) { return [name] { platform::log::info("gallery: tile {}", name); }; };
    // The tiles get the width to the right of their left edge at 90: 285 on a window 375 wide.
    const double tilesLeft = 90, tilesWidth = bounds.width() - tilesLeft;
    ZAVOToolsActionSmallViewLayout tools({ Info { "能不能吃", "能不能吃", std::nullopt, log("能不能吃") },
                                             Info { "能不能做", "能不能做", std::nullopt, log("能不能做") },
                                             Info { "快速提问", "快速提问", std::nullopt, log("快速提问") },
                                             Info { "小工具", "小工具", std::nullopt, log("小工具") } },
        90);
    tools.setLineCount(2);
    tools.setLineWith(tilesWidth);
    ZAVOToolsActionSmallViewLayout money({ Info { "金币", std::nullopt, "1280", log("金币") },
                                             Info { "禾币", std::nullopt, "36", log("禾币") } },
        0);
    money.setLineCount(2);
    money.setLineWith(tilesWidth);
    // Moves the coin tiles below the tool tiles. Like the other settings, it is made before the
    // loop below asks the layouts for their tiles.
    money.setStartY(250);
    for (auto* layout : { &tools, &money })
        for (auto& tile : layout->toolsActionSmallViewsArry()) {
            // The layouts place tiles from their own zero point, so each is moved right past the
            // column and down below the caption: one at 0, 250 lands at 90, 290 in the panel. The
            // layouts are local; the panel keeps the tiles.
            tile->setLeft(tile->left() + tilesLeft);
            tile->setTop(tile->top() + 40);
            panel->addSubview(tile);
        }
    window->addSubview(sheet);
}
