/*
 * Shows one day's knowledge page as a scrolling column of cards: day status, tool shortcuts, tasks
 * and the day's article with its keywords. The constructor builds the fixed parts once, and a fill
 * through the daily index sets texts and pictures and replaces the task list and keyword grid.
 * Placement is a separate pass that reads the current label texts and block heights from top to
 * bottom, so it has to run after a fill and again when the cell changes size. Taps go out through
 * callbacks, read at the moment of the tap, or straight to the router.
 */
#include "knowledge/ZAVOKnowLedgeDailyViewCell.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UIImageImageColor.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/viewadditions/ZAVOSmallButton.h"
#include "frame/widgets/ZAVOToolsActionSmallViewLayout.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Url.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"
#include "service/client/ZAVOUserDayStatus.h"
#include "service/knowledge/Article.h"
#include "service/knowledge/ArticleKey.h"
#include "service/knowledge/ArticleProperty.h"
#include "service/knowledge/ArticleTask.h"

#include <algorithm>
#include <cmath>

using UILabelZAVOAdditions::calLabelFrameWithBoundSize;
using UILabelZAVOAdditions::kFloatMax;
using UILabelZAVOAdditions::setTextWithLineHeight;

namespace {

// The two kinds of task pill, made once: every page shows them again.
const std::shared_ptr<ui::Image>& taskPillImage(bool mine)
{
    // The order matters: index 0 is the blue pill for the partner's tasks and index 1 the pink one
    // for her own, as the return below picks them.
    static const std::shared_ptr<ui::Image> pills[2] = {
        UIImageImageColor::imageWithColor(ui::Color::rgb(118, 207, 255), 10),
        UIImageImageColor::imageWithColor(ZAVOColor::pink(), 10),
    };
    return pills[mine ? 1 : 0];
}

constexpr double kCardGap = 5;
constexpr double kHeaderHeight = 35;
constexpr double kTaskRowHeight = 45;
constexpr double kKeyCellHeight = 45;
// The grid starts 35 below the line under the article: the picture ends at 105, the line stands at
// 115, and the second header fills the space from there to 150.
constexpr double kGridTop = 150;
constexpr double kFigureBlockHeight = 75.5;
constexpr double kDissolve = 0.55;

const ui::Color kDescriptionGrey = ZAVOColor::purpleGrey();
const ui::Color kRed = ZAVOColor::red();

ui::Font regular(double size) { return ui::Font::fontWithName("HiraginoSansGB-W3", size); }
ui::Font bold(double size) { return ui::Font::fontWithName("HiraginoSansGB-W6", size); }

// A white card with rounded corners. What it holds keeps clear of its
// corners and edges, so it is not clipped (a clip to a rounded shape would
// cost a mask under every text and picture of the card on every frame).
std::shared_ptr<ui::View> whiteCard()
{
    auto card = ui::View::make<ui::View>();
    card->setBackgroundColor(ui::Color::whiteColor());
    card->setCornerRadius(5);
    return card;
}

std::shared_ptr<ui::Label> label(const ui::Font& font, const ui::Color& colour)
{
    auto l = ui::View::make<ui::Label>();
    l->setFont(font);
    l->setTextColor(colour);
    l->setBackgroundColor(ui::Color::clear());
    return l;
}

// A card's header ("每日任务", "每日知识", "相关文章"): 10 from the left,
// centred on `centreY`.
std::shared_ptr<ui::Label> cardHeader(const std::string& text, double centreY)
{
    auto header = label(regular(12), kDescriptionGrey);
    header->setText(text);
    // The size is set before the position, so that the left edge and the centre are those of the
    // measured text.
    header->setSize(calLabelFrameWithBoundSize(*header, { 0, 0 }));
    header->setLeft(10);
    header->setCenterY(centreY);
    return header;
}

// A label's height for its text at a fixed width, line spacing included
// (the label draws only the lines its height holds).
void fitHeight(ui::Label& l)
{
    double width = l.width();
    // Rounded up, because a height short by a fraction could lose the last line. An empty label
    // gets no height, though the gaps around it in the card remain.
    l.setHeight(l.hasText() ? std::ceil(l.sizeThatFits({ width, kFloatMax }).height) : 0);
}

// A set in its display order: by `sortBy`, then by the row's own number.
template<typename T, typename Id>
std::vector<std::shared_ptr<T>> sorted(std::vector<std::shared_ptr<T>> rows, Id id)
{
    std::erase_if(rows, [](const auto& r) { return !r || r->isDeleted(); });
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        if (a->sortBy() != b->sortBy())
            return a->sortBy() < b->sortBy();
        return id(*a) < id(*b);
    });
    return rows;
}

// scheme://host[:port] of the configured web site, then `path`.
std::string onWebSiteHost(const char* path)
{
    platform::Url root(platform::Configuration::shared().string(ZAVOViewControllerTransManage::kWebSiteRootKey));
    if (!root.isWebAddress())
        return {};
    std::string address = root.scheme() + "://" + root.host();
    if (root.port())
        address += ":" + std::to_string(*root.port());
    return address + path;
}

} // namespace

ZAVOKnowLedgeDailyViewCell::ZAVOKnowLedgeDailyViewCell(ui::Rect frame) : ZAVOBaseCollectionViewCell(frame)
{
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    // The scroll view and its container come before the cards, which are added to the container,
    // and placing comes last because it reads views of the four cards.
    m_scrollView = ui::View::make<ui::ScrollView>(contentView().bounds());
    m_scrollView->setBackgroundColor(ui::Color::clear());
    m_scrollView->setAlwaysBounceVertical(true);
    contentView().addSubview(m_scrollView);
    m_containerView = ui::View::make<ui::View>(ui::Rect { 0, 0, frame.size.width, 0 });
    m_scrollView->addSubview(m_containerView);
    buildCards();
    placeCards();
}

ZAVOKnowLedgeDailyViewCell::~ZAVOKnowLedgeDailyViewCell() = default;

// Leaves 5 at each side, so a page 375 wide has cards 365 wide. A page with no width yet gives 0
// and not a negative number.
double ZAVOKnowLedgeDailyViewCell::cardWidth() const { return std::max(0.0, m_containerView->width() - 10); }

std::string ZAVOKnowLedgeDailyViewCell::eatAddress() { return onWebSiteHost(kEatPath); }
std::string ZAVOKnowLedgeDailyViewCell::doAddress() { return onWebSiteHost(kDoPath); }

// --- the cards ---------------------------------------------------------------------

void ZAVOKnowLedgeDailyViewCell::buildCards()
{
    buildStatusCard();
    buildToolCard();
    buildTaskCard();
    buildKnowledgeCard();
}

void ZAVOKnowLedgeDailyViewCell::buildStatusCard()
{
    m_dayStatusView = whiteCard();
    m_dayStatusContainerView = ui::View::make<ui::View>();
    m_dayStatusView->addSubview(m_dayStatusContainerView);
    // The picture's size and top are fixed. Its left is a placeholder, since placing centres it
    // once the card has a width.
    m_statusImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 25, 119, 119 });
    m_statusImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_statusImgView->setClipsToBounds(true);
    m_dayStatusContainerView->addSubview(m_statusImgView);
    m_titleLabel = label(bold(15), ui::Color::white(0.2));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    // Zero lines means no limit, which lets the height fitted during placing decide how many lines
    // show.
    m_titleLabel->setNumberOfLines(0);
    m_dayStatusContainerView->addSubview(m_titleLabel);
    m_contentLabel = label(regular(14), kDescriptionGrey);
    m_contentLabel->setNumberOfLines(0);
    m_dayStatusContainerView->addSubview(m_contentLabel);
    m_containerView->addSubview(m_dayStatusView);
}

void ZAVOKnowLedgeDailyViewCell::buildToolCard()
{
    m_toolView = whiteCard();
    m_toolView->setHeight(90);
    // The router is looked up when a tile is tapped, not while the card is built.
    auto router = [] () -> ZAVOViewControllerTransManage& { return ZAVOViewControllerTransManage::sharedInstance(); };
    std::vector<ZAVOToolsActionSmallViewLayout::Info> tools {
        { "能不能吃", "知识锦囊能不能吃", std::nullopt,
            [router] { router().gotoWebViewControllerWithUrl(eatAddress(), std::nullopt); } },
        { "能不能做", "知识锦囊能不能做", std::nullopt,
            [router] { router().gotoWebViewControllerWithUrl(doAddress(), std::nullopt); } },
        { "快速提问", "知识锦囊快速提问", std::nullopt,
            [router] { router().goToAskGuideViewControllerWithQuestionInfo(std::nullopt); } },
        { "小工具", "知识锦囊小工具", std::nullopt, [router] { router().goToToolsViewController(); } },
    };
    m_toolsLayout = std::make_unique<ZAVOToolsActionSmallViewLayout>(tools, 90);
    // The tiles are laid out from the screen's width here, once; placing changes the card's frame
    // but not the tiles.
    m_toolsLayout->setLineWith(ZAVOScreen::width() - 10);
    for (const auto& tile : m_toolsLayout->toolsActionSmallViewsArry())
        m_toolView->addSubview(tile);
    m_containerView->addSubview(m_toolView);
}

void ZAVOKnowLedgeDailyViewCell::buildTaskCard()
{
    m_taskListView = whiteCard();
    m_taskContainerView = ui::View::make<ui::View>();
    m_taskListView->addSubview(m_taskContainerView);
    m_taskTitleLabel = cardHeader("每日任务", kHeaderHeight / 2);
    m_taskContainerView->addSubview(m_taskTitleLabel);
    // Hidden until a fill finds tasks; without them the knowledge card moves up to the tool card.
    m_taskListView->setHidden(true);
    m_containerView->addSubview(m_taskListView);
}

void ZAVOKnowLedgeDailyViewCell::buildKnowledgeCard()
{
    m_knowLedgeView = whiteCard();
    m_knowLedgeContainerView = ui::View::make<ui::View>();
    m_knowLedgeView->addSubview(m_knowLedgeContainerView);
    m_knowLedgeContainerView->addSubview(cardHeader("每日知识", kHeaderHeight / 2));

    m_knowLedgeImgView = ui::View::make<ui::ImageView>(ui::Rect { 10, 45, 80, 60 });
    m_knowLedgeImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_knowLedgeImgView->setClipsToBounds(true);
    m_knowLedgeImgView->setImage(ui::Image::imageNamed("图片默认"));
    m_knowLedgeContainerView->addSubview(m_knowLedgeImgView);

    m_knowLedgeTitleLabel = label(bold(15), ui::Color::white(0.2));
    m_knowLedgeTitleLabel->setNumberOfLines(1);
    // Both text labels start with width 0 and get their real width during placing; the left edge,
    // 10 after the picture, is final.
    m_knowLedgeTitleLabel->setFrame({ m_knowLedgeImgView->right() + 10, 45, 0, 20 });
    m_knowLedgeContainerView->addSubview(m_knowLedgeTitleLabel);
    m_knowLedgeContentLabel = label(regular(14), kDescriptionGrey);
    m_knowLedgeContentLabel->setNumberOfLines(2);
    m_knowLedgeContentLabel->setFrame({ m_knowLedgeImgView->right() + 10, m_knowLedgeTitleLabel->bottom() + 10, 0, 0 });
    m_knowLedgeContainerView->addSubview(m_knowLedgeContentLabel);

    // A clear button over the picture and both texts, from 35 down to the line at 115. It is added
    // after them so that it lies on top and takes the tap, and it ends above the keyword grid at
    // 150.
    m_dayknowLedgeButton = ui::View::make<ui::Button>(ui::Rect { 0, kHeaderHeight, 0, 80 });
    m_dayknowLedgeButton->setBackgroundColor(ui::Color::clear());
    m_knowLedgeContainerView->addSubview(m_dayknowLedgeButton);

    auto line = UIViewZAVOAddition::ZAVOLineView();
    line->setFrame({ 0, m_knowLedgeImgView->bottom() + 10, 0, 0.5 });
    // The tag is how placing finds the line again to stretch it, as no member holds it.
    line->setTag(1);
    m_knowLedgeContainerView->addSubview(line);
    // The line is at 115, so this header is centred on 132.5, halfway to the grid.
    m_knowLedgeContainerView->addSubview(cardHeader("相关文章", line->top() + 17.5));
    m_containerView->addSubview(m_knowLedgeView);
}

void ZAVOKnowLedgeDailyViewCell::layoutSubviews()
{
    ZAVOBaseCollectionViewCell::layoutSubviews();
    ui::Rect bounds = contentView().bounds();
    // Placing measures several texts, so it is repeated only when the frame has really changed and
    // not on each layout pass.
    if (m_scrollView->frame() != bounds) {
        m_scrollView->setFrame(bounds);
        placeCards();
    }
}

// Places the cards from the texts and blocks they hold now.
void ZAVOKnowLedgeDailyViewCell::placeCards()
{
    // The container's width must be set first, because the card width is worked out from it.
    m_containerView->setWidth(m_scrollView->width());
    const double w = cardWidth();

    // Status card: picture, status line, description, figures.
    m_dayStatusContainerView->setWidth(w);
    m_statusImgView->setCenterX(w / 2);
    // A height of 0 is a start value; the fit on the next line sets the real one. The description
    // below hangs on this label's bottom, so the two must be fitted in this order. In a card 365
    // wide the text gets 311.
    m_titleLabel->setFrame({ 28, m_statusImgView->bottom() + 10, std::max(0.0, w - 54), 0 });
    fitHeight(*m_titleLabel);
    m_contentLabel->setFrame({ 28, m_titleLabel->bottom() + 10, std::max(0.0, w - 54), 0 });
    fitHeight(*m_contentLabel);
    // The figure block is kept once made and just hidden on days without it, so its existence
    // alone does not mean that it takes up room.
    bool figures = m_dynamicBabyStatusView && !m_dynamicBabyStatusView->isHidden();
    if (m_dynamicBabyStatusView) {
        m_dynamicBabyStatusView->setFrame({ 0, m_contentLabel->bottom() + 20, w, kFigureBlockHeight });
        centreFigures();
    }
    m_dayStatusContainerView->setHeight(m_contentLabel->bottom() + (figures ? 90.5 : 20));
    m_dayStatusView->setFrame({ 5, kCardGap, w, m_dayStatusContainerView->height() });

    m_toolView->setFrame({ 5, m_dayStatusView->bottom() + kCardGap, w, 90 });

    // Carries the bottom of the last shown card, so that a hidden task card leaves neither its
    // height nor its gap behind.
    double below = m_toolView->bottom();
    m_taskListView->setHidden(!m_hasTasks);
    if (m_hasTasks) {
        m_taskContainerView->setWidth(w);
        m_taskListView->setFrame({ 5, below + kCardGap, w, m_taskContainerView->height() });
        below = m_taskListView->bottom();
    }

    // Knowledge card: the picture, the texts, the button, the keyword grid.
    m_knowLedgeContainerView->setWidth(w);
    // The texts start at 100, after the picture and its margins, and stop 30 before the card's
    // edge: a card 365 wide leaves them 235.
    m_knowLedgeTitleLabel->setWidth(std::max(0.0, w - 130));
    m_knowLedgeContentLabel->setWidth(std::max(0.0, w - 130));
    fitHeight(*m_knowLedgeContentLabel);
    m_dayknowLedgeButton->setWidth(w);
    if (auto* line = m_knowLedgeContainerView->viewWithTag(1))
        line->setWidth(w);
    // Before the first fill there is no grid and the card ends 20 below where it would start. One
    // line of keywords ends at 150 + 45 = 195, which makes the card 215 high.
    double gridBottom = m_dynamicknowLedgeArticView ? m_dynamicknowLedgeArticView->bottom() : kGridTop;
    m_knowLedgeContainerView->setHeight(gridBottom + 20);
    m_knowLedgeView->setFrame({ 5, below + kCardGap, w, m_knowLedgeContainerView->height() });

    // Every card has its frame by now, so the last bottom edge gives the height to scroll over.
    m_containerView->setHeight(m_knowLedgeView->bottom() + kCardGap);
    m_scrollView->setContentSize({ m_scrollView->width(), m_containerView->height() });
}

// --- callbacks -----------------------------------------------------------------------

void ZAVOKnowLedgeDailyViewCell::setArticleBlock(ArticleBlock block)
{
    m_articleBlock = std::move(block);
    m_dayknowLedgeButton->removeAllActions();
    m_dayknowLedgeButton->addAction(
        [this](ui::Control&) {
            if (m_articleBlock)
                m_articleBlock(m_todayArticle);
        },
        ui::ControlEvent::TouchUpInside);
}

void ZAVOKnowLedgeDailyViewCell::prepareForReuse()
{
    ZAVOBaseCollectionViewCell::prepareForReuse();
    // A picture still loading for the former day must not arrive in the page of the next one.
    // Texts and blocks are left alone, since the next fill replaces them.
    ui::ImageLoader::cancelCurrentImageLoad(m_knowLedgeImgView.get());
}

// --- the fill ----------------------------------------------------------------------------

void ZAVOKnowLedgeDailyViewCell::setDailyIndex(int64_t dailyIndex, int16_t dayType,
    const std::shared_ptr<Article>& todayArticle)
{
    // A page reused for another day, stage or article (a stage chosen again
    // refills the day first without its article, then with it) is read
    // from its top; the same page filled again keeps her place.
    const bool anotherPage = dailyIndex != m_dailyIndex || dayType != m_shownDayType || todayArticle != m_todayArticle;
    m_todayArticle = todayArticle;
    m_dailyIndex = dailyIndex;
    m_shownDayType = dayType;
    setModel(todayArticle);
    // Hidden for every stage first; stage 2 shows it again further down. Without this a reused
    // page would keep the figures of a pregnancy day.
    if (m_dynamicBabyStatusView)
        m_dynamicBabyStatusView->setHidden(true);

    // Stages 1, 2 and 3 have their own picture, and any other number falls back to the last one.
    const char* picture = dayType == 1 ? "备孕大" : dayType == 2 ? "怀孕大" : dayType == 3 ? "已有宝宝大" : "sharelogo";
    m_statusImgView->setImage(ui::Image::imageNamed(picture));

    ZAVOUserDayStatus status;
    status.setDailyIndex(dailyIndex);
    m_titleLabel->setText(status.dailyStatusString());
    setTextWithLineHeight(*m_contentLabel, todayArticle ? todayArticle->dayDescOptional() : std::nullopt);

    if (dayType == 2)
        appendBabyStatusView();

    if (m_dynamicTasksView) {
        // The old block leaves its parent before the pointer is dropped; the card would otherwise
        // still hold it under the new one.
        m_dynamicTasksView->removeFromSuperview();
        m_dynamicTasksView.reset();
    }
    // Counts what is left after deleted rows are dropped, so an article with nothing but deleted
    // tasks shows no task card.
    m_hasTasks = todayArticle && !sorted(todayArticle->articleTasks(), [](const ArticleTask& t) { return t.taskId(); }).empty();
    if (m_hasTasks)
        appendTasksView();

    loadArticlePicture();
    m_knowLedgeTitleLabel->setText(todayArticle ? todayArticle->title() : std::string());
    setTextWithLineHeight(*m_knowLedgeContentLabel, todayArticle ? todayArticle->summaryTxtOptional() : std::nullopt);

    if (m_dynamicknowLedgeArticView) {
        m_dynamicknowLedgeArticView->removeFromSuperview();
        m_dynamicknowLedgeArticView.reset();
    }
    // Called even without an article, because the grid also holds the button for more articles.
    appendKnowledgeArticalView();
    // Placing follows all texts and blocks, and comes before the scroll position, whose lower
    // limit depends on the new content height.
    placeCards();
    auto& scroll = *m_scrollView;
    const ui::Point top = scroll.minimumContentOffset();
    // Content shorter than the page can have an end above its top. The larger of the two keeps the
    // limits in order, which std::clamp needs.
    const double end = std::max(top.y, scroll.maximumContentOffset().y);
    // With limits 0 and 300, the same page scrolled to 450 before it became shorter moves to 300;
    // one at 120 stays there, and another page goes to 0.
    scroll.setContentOffset({ scroll.contentOffset().x, anotherPage ? top.y : std::clamp(scroll.contentOffset().y, top.y, end) });
    setNeedsDisplay();
}

void ZAVOKnowLedgeDailyViewCell::loadArticlePicture()
{
    auto placeholder = ui::Image::imageNamed("图片默认");
    std::string url = m_todayArticle ? m_todayArticle->picUrl() : std::string();
    // With no usable address the former load is cancelled before the placeholder is set, so a late
    // picture cannot replace it.
    if (!ui::ImageLoader::isFetchableURL(url)) {
        ui::ImageLoader::cancelCurrentImageLoad(m_knowLedgeImgView.get());
        m_knowLedgeImgView->setImage(placeholder);
        return;
    }
    // The completion holds the image view weakly, so a pending load does not keep a discarded
    // page's view alive.
    std::weak_ptr<ui::ImageView> weak = m_knowLedgeImgView;
    ui::ImageLoader::setImage(m_knowLedgeImgView, url, placeholder,
        ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority,
        [weak](std::shared_ptr<ui::Image> image, std::optional<platform::Error>, ui::ImageCacheType, const std::string&) {
            auto view = weak.lock();
            // On a failed load there is no image and the placeholder stays.
            if (!view || !image)
                return;
            ui::Animator::transition(view, kDissolve, ui::AnimationTransition::CrossDissolve,
                [view, image] { view->setImage(image); });
        });
}

void ZAVOKnowLedgeDailyViewCell::appendBabyStatusView()
{
    // Made on the first pregnancy day and kept for later fills, unlike the task list and the grid.
    // The line inside follows the block's width through its autoresizing mask.
    if (!m_dynamicBabyStatusView) {
        m_dynamicBabyStatusView = ui::View::make<ui::View>();
        m_dynamicBabyStatusView->setBackgroundColor(ui::Color::clear());
        auto line = UIViewZAVOAddition::ZAVOLineView();
        line->setFrame({ 0, 0, cardWidth(), 0.5 });
        line->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
        m_dynamicBabyStatusView->addSubview(line);
        m_dayStatusContainerView->addSubview(m_dynamicBabyStatusView);
    }
    m_dynamicBabyStatusView->setHidden(false);
    m_dynamicBabyStatusView->setFrame({ 0, m_contentLabel->bottom() + 20, cardWidth(), kFigureBlockHeight });

    auto properties = sorted(m_todayArticle ? m_todayArticle->articlePropertys() : std::vector<std::shared_ptr<ArticleProperty>> {},
        [](const ArticleProperty& p) { return p.propertyId(); });
    // The pairs are positions, not meanings: the first three properties in display order fill them
    // from left to right, whatever they describe.
    std::shared_ptr<ui::Label>* slots[3][2] = { { &m_weightLabel, &m_weightTitleLabel },
        { &m_heightLabel, &m_heightTitleLabel }, { &m_dayLabel, &m_dayTitleLabel } };
    for (size_t i = 0; i < 3; ++i) {
        auto& value = *slots[i][0];
        auto& caption = *slots[i][1];
        const bool shown = i < properties.size();
        // Labels are made when a property first needs them and then stay. A later day with fewer
        // properties blanks the spare ones, while a slot never used has no labels at all.
        if (!value) {
            if (!shown)
                continue;
            value = label(regular(20), ui::Color::white(0.6));
            value->setTextAlignment(ui::TextAlignment::Center);
            caption = label(regular(12), ui::Color::white(0.6));
            caption->setTextAlignment(ui::TextAlignment::Center);
            m_dynamicBabyStatusView->addSubview(value);
            m_dynamicBabyStatusView->addSubview(caption);
        }
        value->setText(shown ? properties[i]->title() : std::string());
        caption->setText(shown ? properties[i]->note() : std::string());
        ui::Size valueSize = calLabelFrameWithBoundSize(*value, { 0, 0 });
        ui::Size captionSize = calLabelFrameWithBoundSize(*caption, { 0, 0 });
        // Values stand on a common bottom edge at 35.5: one 24 high starts at 11.5. Captions then
        // start at 40.5 whatever the value's height.
        value->setFrame({ 0, 35.5 - valueSize.height, valueSize.width, valueSize.height });
        caption->setFrame({ 0, value->bottom() + 5, captionSize.width, captionSize.height });
    }
    centreFigures();
}

// The figures stand at a sixth, a half and five sixths of the card. A page
// may be filled before it has its width (a neighbour day made while the
// strip scrolls), so they are placed again whenever the cards are.
void ZAVOKnowLedgeDailyViewCell::centreFigures()
{
    const double w = cardWidth();
    std::shared_ptr<ui::Label>* slots[3][2] = { { &m_weightLabel, &m_weightTitleLabel },
        { &m_heightLabel, &m_heightTitleLabel }, { &m_dayLabel, &m_dayTitleLabel } };
    for (size_t i = 0; i < 3; ++i) {
        // A card 360 wide gives centres at 60, 180 and 300.
        const double centre = w * (1 + 2 * double(i)) / 6;
        for (auto* label : slots[i])
            if (*label)
                (*label)->setCenterX(centre);
    }
}

// Needs an article, as it is read here without a check; the fill calls this only after finding
// tasks in it. The rows are laid out from the screen's width, so placing the cards does not have
// to touch them.
void ZAVOKnowLedgeDailyViewCell::appendTasksView()
{
    const double sw = ZAVOScreen::width();
    auto tasks = sorted(m_todayArticle->articleTasks(), [](const ArticleTask& t) { return t.taskId(); });
    m_dynamicTasksView = ui::View::make<ui::View>(
        ui::Rect { 0, kHeaderHeight, sw - 10, kTaskRowHeight * double(tasks.size()) });
    m_dynamicTasksView->setClipsToBounds(true);
    auto dotImage = ui::Image::imageNamed("灰圆点");
    for (size_t i = 0; i < tasks.size(); ++i) {
        const auto& task = tasks[i];
        const double rowTop = kTaskRowHeight * double(i);
        const double centreY = rowTop + kTaskRowHeight / 2;

        auto dot = ui::View::make<ui::ImageView>();
        dot->setImage(dotImage);
        dot->sizeToFit();
        dot->setLeft(10);
        dot->setCenterY(centreY);
        m_dynamicTasksView->addSubview(dot);

        auto title = label(regular(14), ui::Color::black());
        title->setText(task->title());
        // The title is held to the screen's width less 110, or 265 on a screen 375 wide, which
        // leaves room for the dot and the pill.
        title->setSize(calLabelFrameWithBoundSize(*title, { sw - 110, 20 }));
        title->setLeft(dot->right() + 10);
        title->setCenterY(centreY);
        m_dynamicTasksView->addSubview(title);

        // Type 0 is her own task; any other value gets the partner's label and colour.
        const bool mine = task->taskType() == 0;
        auto pill = ui::View::make<ui::Button>();
        pill->setTitle(mine ? "我要做的" : "老公做的");
        pill->setTitleColor(ui::Color::whiteColor());
        pill->titleLabel()->setFont(regular(10));
        // The pill is a button only for its look: it takes no touches.
        pill->setUserInteractionEnabled(false);
        // Measured after the title and font are set, since both decide the width; the 15 is room
        // around the text.
        double pillWidth = calLabelFrameWithBoundSize(*pill->titleLabel(), { 0, 0 }).width + 15;
        pill->setBackgroundImage(taskPillImage(mine));
        // 15 from the screen's right edge; the card stands 5 in.
        pill->setFrame({ sw - 15 - 5 - pillWidth, 0, pillWidth, 20 });
        pill->setCenterY(centreY);
        m_dynamicTasksView->addSubview(pill);

        auto line = UIViewZAVOAddition::ZAVOLineView();
        // Starts under the title and stops 5 before the right edge of a card that is the screen's
        // width less 10.
        line->setFrame({ title->left(), rowTop + kTaskRowHeight - 0.5, sw - 10 - 5 - title->left(), 0.5 });
        m_dynamicTasksView->addSubview(line);
    }
    m_taskContainerView->addSubview(m_dynamicTasksView);
    // Placing takes the card's height from here, so it has to be set before that pass: two tasks
    // give 35 + 90 = 125.
    m_taskContainerView->setHeight(kHeaderHeight + m_dynamicTasksView->height());
}

void ZAVOKnowLedgeDailyViewCell::appendKnowledgeArticalView()
{
    auto keys = sorted(m_todayArticle ? m_todayArticle->articleKeys() : std::vector<std::shared_ptr<ArticleKey>> {},
        [](const ArticleKey& k) { return k.keyId(); });
    const size_t n = keys.size();
    // Lines of three for the keywords and one more button, rounded up: no keywords or two make 1
    // line, three make 2.
    const size_t rows = (n + 1 + 2) / 3;
    m_dynamicknowLedgeArticView = ui::View::make<ui::View>(
        ui::Rect { 0, kGridTop, ZAVOScreen::width() - 10, kKeyCellHeight * double(rows) });
    m_dynamicknowLedgeArticView->setClipsToBounds(true);
    // The old buttons went with the former grid, so the list restarts with it and keeps matching
    // what is shown.
    m_keywordButtons.clear();

    auto place = [this](const std::shared_ptr<ui::Button>& button, size_t i) {
        button->setFrame({ 10 + 100 * double(i % 3), kKeyCellHeight * double(i / 3), 90, 35 });
        button->titleLabel()->setFont(regular(12));
        button->setCornerRadius(5);
        m_dynamicknowLedgeArticView->addSubview(button);
        m_keywordButtons.push_back(button);
    };
    for (size_t i = 0; i < n; ++i) {
        auto button = ui::View::make<ZAVOSmallButton>();
        button->setBackgroundColor(ui::Color::clear());
        button->setTitle(keys[i]->name());
        button->setTitleColor(kDescriptionGrey);
        button->setBorderWidth(0.5);
        button->setBorderColor(ui::Color::rgb(151, 151, 151));
        // The button does not keep the keyword alive; a tap after the record is gone does nothing.
        std::weak_ptr<ArticleKey> key = keys[i];
        button->addAction(
            [this, key](ui::Control&) {
                auto k = key.lock();
                // The callback is looked up at the tap, so it may be set after the page was
                // filled.
                if (k && m_tipsBlock)
                    m_tipsBlock(k);
            },
            ui::ControlEvent::TouchUpInside);
        place(button, i);
    }
    auto more = ui::View::make<ZAVOSmallButton>();
    more->setBackgroundColor(kRed);
    more->setTitle("更多");
    more->setTitleColor(ui::Color::whiteColor());
    more->addAction(
        [this](ui::Control&) {
            if (m_moreArticleBlock)
                m_moreArticleBlock();
        },
        ui::ControlEvent::TouchUpInside);
    // Takes the index after the last keyword, so it closes the grid; without keywords it stands in
    // the first place. It is also the last entry in the button list.
    place(more, n);
    m_knowLedgeContainerView->addSubview(m_dynamicknowLedgeArticView);
}
