/*
 * Builds the home header once and then refills it with today's date and article title. layOut sets
 * the date, starts a fetch and places the block's parts; the reply sets the title and calls
 * placeArticleLabel again, as the text's size has changed. askAgain is the gentler way in, which
 * starts no second fetch for a day already being fetched. m_latestFetch and m_fetching are shared
 * by these steps: the first picks out the reply that counts, the second holds the day being asked
 * for.
 */
#include "home/ZAVOHomeTableViewHeadView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/Date.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/text/Font.h"
#include "service/client/ZAVOUserDayStatus.h"
#include "service/knowledge/Article.h"

using UILabelZAVOAdditions::calLabelFrameWithBoundSize;

ZAVOHomeTableViewHeadView::ZAVOHomeTableViewHeadView()
    : ZAVOBaseView(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), kHeight })
{
    setBackgroundColor(ui::Color::clear());

    m_headView = ui::View::make<ZAVOHomeHeadView>();
    m_headView->setAskQuestionBlock([] { ZAVOViewControllerTransManage::sharedInstance().gotoAskViewController(); });
    m_headView->setAskDoctorBlock([] { ZAVOViewControllerTransManage::sharedInstance().gotoAskDoctorViewController(); });
    m_headView->setZavoBoardBlock([] { ZAVOViewControllerTransManage::sharedInstance().gotoMyboardViewController(); });
    addSubview(m_headView);

    // Fills the header from the tiles' bottom to its own end. It is added before the white block,
    // so it lies behind it.
    auto grey = ui::View::make<ui::View>(ui::Rect { 0, m_headView->bottom(), width(), height() - m_headView->bottom() });
    grey->setBackgroundColor(ZAVOColor::paleGrey());
    addSubview(grey);

    m_backView = ui::View::make<ui::View>(ui::Rect { 5, m_headView->bottom() + 5, width() - 10, 90 });
    m_backView->setBackgroundColor(ui::Color::whiteColor());
    m_backView->setCornerRadius(5);
    m_backView->setClipsToBounds(true);
    addSubview(m_backView);

    m_babyIconImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 70, 70 });
    m_babyIconImgView->setImage(ui::Image::imageNamed("babyKnowLedge"));
    m_babyIconImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_backView->addSubview(m_babyIconImgView);

    m_titileLabel = ui::View::make<ui::Label>();
    m_titileLabel->setFont(ui::Font::boldSystemFontOfSize(15));
    m_titileLabel->setText(kTitle);
    m_titileLabel->setSize(calLabelFrameWithBoundSize(*m_titileLabel, { 0, 0 }));
    m_backView->addSubview(m_titileLabel);

    m_goButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_goButton->setImage(ui::Image::imageNamed("全部箭头"));
    m_goButton->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_goButton->setSize(m_goButton->currentImage() ? m_goButton->currentImage()->size() : ui::Size { 8, 13 });
    // The whole block answers the tap; the arrow has no action of its own.
    m_goButton->setUserInteractionEnabled(false);
    m_backView->addSubview(m_goButton);

    m_everdayKnowledgeLabel = ui::View::make<ui::Label>();
    m_everdayKnowledgeLabel->setFont(ui::Font::systemFontOfSize(12));
    m_everdayKnowledgeLabel->setTextColor(ui::Color::rgb(102, 102, 102));
    m_backView->addSubview(m_everdayKnowledgeLabel);

    m_formatDateView = ui::View::make<ZAVOFormatDateView>(ui::Rect {});
    m_backView->addSubview(m_formatDateView);

    // backView hands this view out, so it and its recognizer may outlive the header; the handler
    // therefore holds a weak reference.
    ZAVOWeakRef<ZAVOHomeTableViewHeadView> weak(this, m_token);
    m_backView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto* self = weak.get())
            self->knowledgeTap();
    }));

    // Comes last because it places the views made above and reads their sizes.
    layOut();
}

// The order matters, as each part is placed from the one before: the icon at 5 and 70 wide ends at
// 75, so the title starts at 80, and the arrow follows the title. In the block of 90 the title's
// bottom is at 40. The article label goes last, since it needs both the title and the date leaf in
// place.
void ZAVOHomeTableViewHeadView::layOut()
{
    m_formatDateView->setViewShowDate(platform::Date::now());
    setAccountTodayKnowledge();

    const double blockHeight = m_backView->height();
    m_babyIconImgView->setLeft(5);
    m_babyIconImgView->setCenterY(blockHeight / 2);
    m_titileLabel->setLeft(m_babyIconImgView->right() + 5);
    m_titileLabel->setBottom(blockHeight / 2 - 5);
    m_goButton->setLeft(m_titileLabel->right() + 10);
    m_goButton->setCenterY(m_titileLabel->centerY());
    m_formatDateView->setCenterY(blockHeight / 2);
    m_formatDateView->setRight(m_backView->width() - 20);
    placeArticleLabel();
}

ZAVOHomeTableViewHeadView::Day ZAVOHomeTableViewHeadView::today()
{
    // The index is read once, so type and count belong to the same day even if midnight passes
    // between the two calls.
    const int64_t index = ZAVOUserDayStatus::currentDayIndex();
    return { ZAVOUserDayStatus::getToadyStatusWithIndex(index), ZAVOUserDayStatus::calDayCountWithDayIndex(index) };
}

void ZAVOHomeTableViewHeadView::setAccountTodayKnowledge()
{
    const Day day = today();
    // Each fetch takes the next number and its reply compares it: if fetch 2 starts while 1 is
    // out, the reply to 1 is dropped and leaves m_fetching to 2.
    const uint64_t fetch = ++m_latestFetch;
    // Set before the request goes out, so a reply that comes at once can still clear it.
    m_fetching = day;
    ZAVOWeakRef<ZAVOHomeTableViewHeadView> weak(this, m_token);
    Article::getTodayArticleWithDayType(int32_t(day.dayType), int32_t(day.dayCount),
        [weak, fetch](const Article::Ptr& article) {
            auto* self = weak.get();
            // Only the latest fetch's reply names today's article.
            if (!self || fetch != self->m_latestFetch)
                return;
            self->m_fetching.reset();
            // A reply without an article ends the fetch but leaves the shown title as it was.
            if (!article)
                return;
            self->m_everdayKnowledgeLabel->setText(article->title());
            self->placeArticleLabel();
        },
        [weak, fetch](const platform::Error&) {
            // The card keeps what it showed; home's next ask asks again.
            if (auto* self = weak.get(); self && fetch == self->m_latestFetch)
                self->m_fetching.reset();
        });
}

void ZAVOHomeTableViewHeadView::askAgain()
{
    const Day day = today();
    // Both type and count must match. If the day or life stage has changed since the fetch began,
    // layOut starts a newer one and the older reply no longer counts.
    if (m_fetching && m_fetching->dayType == day.dayType && m_fetching->dayCount == day.dayCount) {
        m_formatDateView->setViewShowDate(platform::Date::now());
        return;
    }
    layOut();
}

void ZAVOHomeTableViewHeadView::placeArticleLabel()
{
    auto& label = *m_everdayKnowledgeLabel;
    // Measured for its height first; the width is then cut to end at the date leaf. With the label
    // at 80 and the leaf at 240 it is 160 wide, and max keeps it from going below 0.
    label.setSize(calLabelFrameWithBoundSize(label, { 0, 0 }));
    label.setTop(m_titileLabel->bottom() + 7);
    label.setLeft(m_titileLabel->left());
    label.setWidth(std::max(0.0, m_formatDateView->left() - label.left()));
}

void ZAVOHomeTableViewHeadView::knowledgeTap()
{
    if (m_gotoKnowLedgeBlock)
        m_gotoKnowLedgeBlock();
}
