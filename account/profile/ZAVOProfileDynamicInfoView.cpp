/*
 * Builds, fills and stacks the five blocks of a profile's activity column. Setting an account runs
 * refreshData, which attaches the blocks, writes the titles and level picture, and sends two
 * requests. Each reply sets its flag, reads the store and calls loadAsynData, which returns until
 * both flags are set and then rebuilds the excerpt and the topic buttons. The blocks are made on
 * first use by their accessors and get their places from ZAVOAutolayoutSubViews, which finds
 * separators and arrows by the tags makeBlock gave them. Taps go through cellTap or openTopics to
 * the router.
 */
#include "account/profile/ZAVOProfileDynamicInfoView.h"

#include "account/ZAVOAccountPageSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVOUserTextStyle.h"
#include "platform/store/Context.h"
#include "platform/store/Predicate.h"
#include "platform/ui/controls/HUD.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/media/Attachment.h"
#include "service/questions/Question.h"

namespace {

using platform::store::key;

// The heights and the two gaps must add up to kHeight in the header: 50 + 5 + 115 + 45 + 5 + 140 +
// 45 = 405. Change one and kHeight has to follow.
constexpr double kLevelHeight = 50;
constexpr double kQuestionHeight = 115;
constexpr double kAnswerReplyRowHeight = 45;
constexpr double kTopicHeight = 140;
constexpr double kBlockGap = 5;

using ZAVOAccountPageSupport::router;
ui::Font w3(double size) { return ui::Font::fontWithName("HiraginoSansGB-W3", size); }

std::shared_ptr<ui::Label> titleLabel(const std::string& text = {})
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(w3(14));
    label->setTextColor(ui::Color::black());
    label->setText(text);
    return label;
}

// Sized to its picture here because the layout reads the arrow's own width and height to place it.
std::shared_ptr<ui::ImageView> imageView(const std::string& name)
{
    auto view = ui::View::make<ui::ImageView>();
    view->setImage(ui::Image::imageNamed(name));
    view->sizeToFit();
    return view;
}

// A user's rows that the service has numbered.
platform::store::Predicate rowsOf(int32_t uid)
{
    // A row whose seqId is 0 or null is left out, so it reaches neither the excerpt nor the
    // covers.
    return key("account.uid") == uid && key("seqId") != 0 && key("seqId") != nullptr;
}

} // namespace

// The title labels are made here, before any block, because the accessors hand them to makeBlock
// and refreshData writes their texts. The level title never changes, so levelView makes its own.
ZAVOProfileDynamicInfoView::ZAVOProfileDynamicInfoView()
{
    setBackgroundColor(ui::Color::clear());
    m_questionTitleLabel = titleLabel();
    m_answerTitleLabel = titleLabel();
    m_topicTitleLabel = titleLabel();
    m_replyTitleLabel = titleLabel();
    m_recentlyQuestionLabel = ui::View::make<MLLinkLabel>();
    auto& label = *m_recentlyQuestionLabel;
    label.setNumberOfLines(3);
    label.setFont(w3(14));
    label.setTextColor(ZAVOColor::purpleGrey());
    ZAVOUserTextStyle::applyPlainLinks(label);
    label.setTextAlignment(ui::TextAlignment::Left);
    label.setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
        router().gotoWebViewControllerWithUrl(link->linkValue(), std::nullopt);
    });
}

// Makes one white block and leaves the widths to the layout. The tags are a contract with
// ZAVOAutolayoutSubViews: -1 marks the separator, -2 the arrow, and a label without either is
// placed as the title. The block's own tag is what a tap passes to cellTap.
std::shared_ptr<ui::View> ZAVOProfileDynamicInfoView::makeBlock(Tag tag, double height, const std::shared_ptr<ui::Label>& title,
    bool line, bool arrow)
{
    // The height given here is final, as the layout reads it back to stack the blocks; x, y and
    // width are replaced there.
    auto block = ui::View::make<ZAVOBaseView>(ui::Rect { 0, 0, 0, height });
    block->setBackgroundColor(ui::Color::white(1));
    block->setTag(tag);
    if (line) {
        auto separator = UIViewZAVOAddition::ZAVOLineView();
        separator->setFrame({ 15, 0, 0, 0.5 });
        separator->setTag(-1);
        block->addSubview(separator);
    }
    if (title)
        block->addSubview(title);
    if (arrow) {
        auto image = imageView("右边箭头");
        image->setTag(-2);
        block->addSubview(image);
    }
    // The block belongs to this view: while it calls out, the view is there.
    block->setViewTapBlock([this, tag] { cellTap(tag); });
    return block;
}

// Builds the block on the first call and returns the same one afterwards, as the four accessors
// below do. Building does not attach it; refreshData does that.
const std::shared_ptr<ui::View>& ZAVOProfileDynamicInfoView::levelView()
{
    if (!m_levelView)
        m_levelView = makeBlock(LevelTag, kLevelHeight, titleLabel("等级勋章"), false, true);
    return m_levelView;
}

const std::shared_ptr<ui::View>& ZAVOProfileDynamicInfoView::questionView()
{
    if (!m_questionView) {
        m_questionView = makeBlock(QuestionTag, kQuestionHeight, m_questionTitleLabel, false, true);
        auto icon = ui::View::make<ui::ImageView>(ui::Rect { 15, 45, 55, 55 });
        icon->setImage(ui::Image::imageNamed("accountProfileQuestion"));
        icon->setContentMode(ui::ContentMode::ScaleAspectFill);
        icon->setClipsToBounds(true);
        m_questionView->addSubview(icon);
        m_questionView->addSubview(m_recentlyQuestionLabel);
    }
    return m_questionView;
}

const std::shared_ptr<ui::View>& ZAVOProfileDynamicInfoView::answerView()
{
    if (!m_answerView)
        m_answerView = makeBlock(AnswerTag, kAnswerReplyRowHeight, m_answerTitleLabel, true, true);
    return m_answerView;
}

const std::shared_ptr<ui::View>& ZAVOProfileDynamicInfoView::topicView()
{
    if (!m_topicView)
        m_topicView = makeBlock(TopicTag, kTopicHeight, m_topicTitleLabel, false, false);
    return m_topicView;
}

const std::shared_ptr<ui::View>& ZAVOProfileDynamicInfoView::replyView()
{
    if (!m_replyView)
        m_replyView = makeBlock(ReplyTag, kAnswerReplyRowHeight, m_replyTitleLabel, true, true);
    return m_replyView;
}

// Stacks the blocks from the top at full width. The tops come out as level 0, question 55, answers
// 170, topics 220 and replies 360, the 5-point gap coming before the question and topic blocks.
// The level picture, the excerpt and the topic buttons are placed after the loop, because they
// follow rules of their own.
void ZAVOProfileDynamicInfoView::ZAVOAutolayoutSubViews()
{
    double width = bounds().width();
    double top = 0;
    for (auto* block : { &levelView(), &questionView(), &answerView(), &topicView(), &replyView() }) {
        auto& view = **block;
        if (&view == m_questionView.get() || &view == m_topicView.get())
            top += kBlockGap;
        view.setFrame({ 0, top, width, view.height() });
        top += view.height();
        for (const auto& child : view.subviews()) {
            if (child->tag() == -1)
                child->setFrame({ 15, 0, width - 15, 0.5 });
            else if (child->tag() == -2) {
                // In the question block the arrow is centred on the icon, at 45 + 27.5 = 72.5, and
                // not on the block's middle at 57.5.
                double centre = &view == m_questionView.get() ? 45 + 55 / 2.0 : view.height() / 2;
                child->setFrame({ width - 15 - child->width(), centre - child->height() / 2, child->width(), child->height() });
            } else if (auto* label = dynamic_cast<ui::Label*>(child.get()); label && child != m_recentlyQuestionLabel) {
                label->sizeToFit();
                // The level title sits in the middle of its 50-point block; the other titles are
                // centred at 22.5, the middle of a 45-point row, even in the taller blocks.
                double centre = &view == m_levelView.get() ? view.height() / 2 : 22.5;
                label->setFrame({ 15, centre - label->height() / 2, label->width(), label->height() });
            }
        }
    }
    if (m_levelImageView)
        m_levelImageView->setFrame({ 85, (kLevelHeight - 12) / 2, m_levelImageView->width(), 12 });
    // The excerpt starts at 85 and stops 50 short of the right edge, leaving room for the arrow: a
    // width of 375 gives 240. The lower bound keeps the width from going negative while the view
    // is still narrower than 135.
    double excerptWidth = std::max(0.0, width - 135);
    ui::Size excerpt = m_recentlyQuestionLabel->sizeThatFits({ excerptWidth, 0 });
    m_recentlyQuestionLabel->setFrame({ 85, 45 + 55 / 2.0 - excerpt.height / 2, excerptWidth, excerpt.height });
    // Buttons follow the order of m_topicButtons in steps of 80 + 5, so three stand at 15, 100 and
    // 185.
    double left = 15;
    for (const auto& button : m_topicButtons) {
        button->setFrame({ left, 45, kCoverSide, kCoverSide });
        left += kCoverSide + kBlockGap;
    }
}

void ZAVOProfileDynamicInfoView::layoutSubviews()
{
    // The layout calls the accessors, which would build the blocks if it ran before they were
    // wanted.
    if (m_levelView)
        ZAVOAutolayoutSubViews();
}

void ZAVOProfileDynamicInfoView::setCurrentAccount(const std::shared_ptr<Account>& account)
{
    m_currentAccount = account;
    refreshData();
}

void ZAVOProfileDynamicInfoView::refreshData()
{
    // The superview check lets a repeated refresh keep the blocks already attached. With no
    // account the blocks are still shown, but nothing is requested.
    for (auto* block : { &levelView(), &questionView(), &answerView(), &topicView(), &replyView() })
        if ((*block)->superview() != this)
            addSubview(*block);
    if (!m_currentAccount)
        return;
    bool mine = m_currentAccount == Account::me();
    const char* who = mine ? "我的" : "TA的";
    m_questionTitleLabel->setText(std::string(who) + "提问");
    m_answerTitleLabel->setText(std::string(who) + "回答");
    m_topicTitleLabel->setText(std::string(who) + "发帖");
    m_replyTitleLabel->setText(std::string(who) + "回帖");
    if (m_levelImageView)
        m_levelImageView->removeFromSuperview();
    // A level without its picture shows nothing.
    m_levelImageView = ui::View::make<ui::ImageView>();
    // Level 3 looks for the picture "lv3". If there is none the view stays without an image, yet
    // it still replaces the old one, so the previous account's level does not linger.
    std::string levelName = "lv" + std::to_string(m_currentAccount->level());
    if (ui::Image::hasImageNamed(levelName)) {
        m_levelImageView->setImage(ui::Image::imageNamed(levelName));
        m_levelImageView->sizeToFit();
    }
    m_levelView->addSubview(m_levelImageView);
    setNeedsLayout();
    ZAVOAutolayoutSubViews();

    ui::HUD::showWithStatus("加载中");
    int32_t uid = m_currentAccount->uid();
    // Needs the view to be owned by a shared_ptr already, so this cannot run from the constructor.
    auto self = std::static_pointer_cast<ZAVOProfileDynamicInfoView>(shared_from_this());
    Question::retrieveHisWithQueryUid(
        uid,
        [self, uid] {
            self->m_isQuestionRequested = true;
            // Descending by seqId, so the first match is the question with the highest number.
            self->m_latestQuestion = platform::store::Context::defaultContext().findFirst<Question>(rowsOf(uid), { { "seqId", false } });
            self->loadAsynData();
        },
        [self](const platform::Error& error) {
            self->m_isQuestionRequested = true;
            self->loadAsynData();
            // Comes after loadAsynData because the filling ends by dismissing the HUD, which would
            // take away a message put there before it.
            self->errorBlock()(error);
        });
    Topic::retrieveHisWithQueryUid(
        uid,
        [self, uid] {
            self->m_isTopicRequested = true;
            // Newest first, as her post list shows them (a pinned post
            // among them): what she posted last heads the strip.
            self->m_latestTopics = platform::store::Context::defaultContext().fetch<Topic>(rowsOf(uid), { { "postTime", false }, { "seqId", false } });
            self->loadAsynData();
        },
        [self](const platform::Error& error) {
            self->m_isTopicRequested = true;
            self->loadAsynData();
            self->errorBlock()(error);
        });
}

void ZAVOProfileDynamicInfoView::loadAsynData()
{
    // The first reply stops here and the second one fills. As both flags then stay set, on a later
    // refresh each reply fills by itself and the finish block runs each time.
    if (!m_isQuestionRequested || !m_isTopicRequested)
        return;
    // Runs before the excerpt and buttons are renewed, so a callback that reads those still sees
    // the previous ones.
    if (m_netRequestFinishBlock)
        m_netRequestFinishBlock();
    m_recentlyQuestionLabel->setAttributedText(ui::AttributedString(m_latestQuestion ? m_latestQuestion->content() : std::string(kNoQuestionText)));

    // Clearing the vector alone would leave the old buttons on screen, since the topic block holds
    // them as subviews.
    for (const auto& button : m_topicButtons)
        button->removeFromSuperview();
    m_topicButtons.clear();
    // Adds one tile at the end of the strip. `look` is run at once, which is why the callers may
    // capture locals by reference. Every tile, cover or not, opens the same topics page.
    auto addButton = [this](const std::function<void(const std::shared_ptr<ui::Button>&)>& look) {
        auto button = ui::View::make<ui::Button>(ui::Rect { 0, 0, kCoverSide, kCoverSide });
        button->setContentMode(ui::ContentMode::ScaleAspectFill);
        button->setCornerRadius(5);
        button->setClipsToBounds(true);
        look(button);
        button->addAction([this](ui::Control&) { openTopics(); }, ui::ControlEvent::TouchUpInside);
        topicView()->addSubview(button);
        m_topicButtons.push_back(button);
    };
    // A post's cover is its picture as her post list and the feed show it:
    // the first attachment's (a video's poster), the picture kept with it
    // at once (one she just posted needs no download), else loaded at the
    // size the tile is drawn.
    auto cover = [&](size_t index) {
        auto ordered = Attachment::getAttachmentArrayListFromNSSetArray(m_latestTopics[index]->attachments());
        // A post without attachments adds no tile and leaves no hole: the next button takes its
        // place.
        if (ordered.empty() || !ordered.front())
            return;
        const auto& first = ordered.front();
        addButton([&](const std::shared_ptr<ui::Button>& button) {
            auto picture = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, kCoverSide, kCoverSide });
            picture->setContentMode(ui::ContentMode::ScaleAspectFill);
            picture->setClipsToBounds(true);
            // Lets touches pass through the picture to the button beneath it.
            picture->setUserInteractionEnabled(false);
            button->addSubview(picture);
            ZAVOAttachmentPicture::show(picture, *first, ZAVOAttachmentPicture::urlForDrawnWidth(*first, kCoverSide));
        });
    };
    if (!m_latestTopics.empty())
        cover(0);
    // Two topics are not enough for a second cover.
    if (m_latestTopics.size() >= 3)
        cover(1);
    // Added last whatever the covers were, so the vector is never empty after a filling and its
    // last button is the all-topics one.
    addButton([](const std::shared_ptr<ui::Button>& button) { button->setImage(ui::Image::imageNamed("accountProfileAllTopic")); });
    // One cover puts the all-topics button at 100 whichever it is.
    ZAVOAutolayoutSubViews();
    HUDZAVOAddition::dismiss();
}

// Runs the callback before the router call, while cellTap runs it after.
void ZAVOProfileDynamicInfoView::openTopics()
{
    if (gotosubViewBlock())
        gotosubViewBlock()();
    router().goToAccountTopic(m_currentAccount);
}

void ZAVOProfileDynamicInfoView::cellTap(int64_t tag)
{
    if (!m_currentAccount)
        return;
    switch (tag) {
    case LevelTag:
        if (m_currentAccount->isMe())
            router().goTOmedalViewController(m_currentAccount->uid());
        else
            router().goTOLevelRule();
        break;
    case QuestionTag:
        router().goToAccountQuestion(m_currentAccount);
        break;
    case AnswerTag:
        router().goToAccountReplyQuestion(m_currentAccount);
        break;
    case TopicTag:
        router().goToAccountTopic(m_currentAccount);
        break;
    case ReplyTag:
        router().goTOAccountReplyTopic(m_currentAccount);
        break;
    default:
        // An unknown tag opens nothing, so the callback below is skipped too.
        return;
    }
    if (gotosubViewBlock())
        gotosubViewBlock()();
}
