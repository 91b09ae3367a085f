/*
 * Builds one static page in code when the controller's view loads, running from the title bar down
 * to a text field. Widths come from the main screen, and vertical positions are chained: the rows
 * under the question hang from its measured bottom, so a longer question pushes them down. Labels
 * therefore get their text first, then their size, and only then do their neighbours take
 * positions from them. Apart from the log line at the end, the page does no work of its own and
 * its buttons have no actions.
 */
#include "app/DemoViewController.h"

#include "frame/UILabelZAVOAdditions.h"
#include "frame/UIViewZAVOAddition.h"
#include "frame/ZAVOCountBadge.h"
#include "frame/ZAVOFormatDateView.h"
#include "frame/ZAVOLoadingView.h"
#include "frame/ZAVORectangularButton.h"
#include "frame/ZAVOSmallButton.h"
#include "frame/ZAVOTitleView.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

using namespace UILabelZAVOAdditions;

void DemoViewController::viewDidLoad()
{
    auto& root = *view();
    double w = ui::Screen::main().bounds().width();
    root.setBackgroundColor(ui::Color::rgb(244, 244, 244));

    auto titleView = ui::View::make<ZAVOTitleView>(ui::Rect { 0, 20, w, 44 });
    titleView->setTitle("问答");
    auto& post = titleView->rightButton();
    post->setTitle("发布");
    post->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    post->setTitleColor(ui::Color::whiteColor());
    root.addSubview(titleView);

    // A section band with its title and today's calendar leaf.
    auto band = UIViewZAVOAddition::ZAVOTitleBehindViewWithStartY(64);
    root.addSubview(band);
    // The frame is in the band's own coordinates. The band starts at 64, where the title bar ends
    // (20 + 44).
    auto section = nameLabelWithFrame({ 15, 0, 200, 35 });
    section->setText("今日推荐 · Today");
    band->addSubview(section);

    // Only the origin matters in this frame, as its size is zero. The leaf joins the root after
    // the band and so lies on top of it, 8 below the band's upper edge.
    auto leaf = ui::View::make<ZAVOFormatDateView>(ui::Rect { w - 55, 72, 0, 0 });
    leaf->setViewShowDate(platform::Date::now());
    root.addSubview(leaf);

    // A question as a list cell would show it: name, time, wrapped text.
    auto name = nameLabelWithFrame({ 15, 110, 0, 0 });
    name->setText("小雨妈妈");
    // The label was made with no size, so it is measured once its text is in; the time label and
    // the question are both placed from its edges.
    name->setSize(calLabelFrameWithBoundSize(*name, { 0, 0 }));
    root.addSubview(name);
    auto time = timeLabelWithFrame({ 0, 0, 0, 0 });
    time->setText("3分钟前");
    time->setSize(calLabelFrameWithBoundSize(*time, { 0, 0 }));
    // Left and centre are set after the size, because centring on the name needs the time label's
    // final height.
    time->setLeft(name->right() + 8);
    time->setCenterY(name->centerY());
    root.addSubview(time);

    // Leaves 15 on both sides. The height stays 0 until the wrapped text has been measured for the
    // same width.
    auto question = questionLabelWithFrame({ 15, name->bottom() + 6, w - 30, 0 });
    setTextWithLineHeight(*question, "宝宝八个月了，晚上总是醒好几次，白天睡得也不多，这样正常吗？Any tips on sleep routines are welcome.");
    // Measured as drawn, line spacing included.
    question->setSize(question->sizeThatFits({ w - 30, 0 }));
    root.addSubview(question);

    auto line = UIViewZAVOAddition::ZAVOLineView();
    line->setFrame({ 15, question->bottom() + 10, w - 30, 0.5 });
    root.addSubview(line);

    // Rank categories: picture over title.
    const char* titles[] = { "热门", "最新", "悬赏" };
    // Three tiles share what is left after two margins and two gaps of 10. On a width of 375 that
    // is (375 - 40) / 3, about 111.7.
    double tileW = (w - 40) / 3;
    for (int i = 0; i < 3; ++i) {
        // Each step is one tile plus one gap: on 375 the tiles start at 10, about 131.7 and about
        // 253.3, and the last ends at 365, leaving the right margin of 10.
        auto tile = ui::View::make<ZAVORectangularButton>(ui::Rect { 10 + i * (tileW + 10), line->bottom() + 12, tileW, 100 });
        tile->setImage(ui::Image::imageNamed("calenderBackImg"));
        tile->setTitle(titles[i]);
        tile->setCornerRadius(4);
        root.addSubview(tile);
    }

    // The message button with its count badge.
    double rowY = line->bottom() + 126;
    auto messages = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The row starts 126 below the line. The tiles take 12 to 112 of that, which leaves 14 between
    // them and the button.
    messages->setFrame({ 15, rowY, 90, 32 });
    messages->setBackgroundColor(ui::Color::whiteColor());
    messages->setCornerRadius(16);
    messages->setBorderWidth(1);
    messages->setBorderColor(ui::Color::rgb(254, 113, 161));
    messages->setTitle("消息");
    messages->setTitleColor(ui::Color::rgb(254, 113, 161));
    messages->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    root.addSubview(messages);
    auto badge = ZAVOCountBadge::badgeWithCount(0);
    badge->setCount(5, { 18, 18 });
    // The badge overlaps the button's upper right corner. The button spans 15 to 105, so the badge
    // starts at 93 and sits 6 above the button's top.
    badge->setOrigin({ messages->right() - 12, messages->top() - 6 });
    root.addSubview(badge);

    // A picture still loading.
    auto picture = ui::View::make<ui::ImageView>(ui::Rect { 130, rowY - 24, 80, 80 });
    picture->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    picture->setCornerRadius(6);
    root.addSubview(picture);
    auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    // The loading view is handed to the picture and is not added to the root here.
    loading->showInView(picture);

    // At 30 high and 1 lower than the 32-high message button, it shares that button's centre line,
    // rowY + 16.
    auto close = ui::View::make<ZAVOSmallButton>(ui::Rect { w - 45, rowY + 1, 30, 30 });
    close->setImage(ui::Image::imageNamed("关闭"));
    root.addSubview(close);

    // The platform's small controls.
    double controlsY = rowY + 80;
    auto toggle = ui::View::make<ui::Switch>(ui::Rect { 15, controlsY, 0, 0 });
    toggle->setOn(true);
    toggle->setOnTintColor(ui::Color::rgb(254, 113, 161));
    root.addSubview(toggle);

    auto spinner = ui::View::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    // Made from a style and without a frame, so it is placed by its centre.
    spinner->setCenter({ 100, controlsY + 15.5 });
    root.addSubview(spinner);
    spinner->startAnimating();

    auto dots = ui::View::make<ui::PageControl>(ui::Rect { 130, controlsY - 3, 120, 37 });
    // The number of pages is set before the current page, so that page 1 falls within the range
    // when it is chosen.
    dots->setNumberOfPages(4);
    dots->setCurrentPage(1);
    dots->setPageIndicatorTintColor(ui::Color::rgb(200, 200, 200));
    dots->setCurrentPageIndicatorTintColor(ui::Color::rgb(254, 113, 161));
    root.addSubview(dots);

    auto field = ui::View::make<ui::TextField>(ui::Rect { 15, controlsY + 50, w - 30, 36 });
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder("说点什么…");
    field->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    root.addSubview(field);

    // Counts the root's direct children only; the section label inside the band, for one, is not
    // among them.
    platform::log::info("start-up: demo screen built ({} views)", root.subviews().size());
}
