#include "community/topic/ZAVOTopicDetailHeadView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOEmoticonTable.h"
#include "frame/widgets/ZAVOFollowButton.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/community/Board.h"
#include "service/community/Topic.h"
#include "service/support/additions/NSStringZAVOAddition.h"

#include <algorithm>

namespace {

constexpr double kMargin = 15;
constexpr double kAuthorRowCentre = 30;
constexpr double kLineTop = 60;
constexpr double kBoardLineWidth = 70;

std::shared_ptr<ui::Label> counterLabel(const std::string& text)
{
    auto label = ui::View::make<ui::Label>();
    label->setNumberOfLines(1);
    label->setFont(ZAVOFont::w3(11));
    label->setTextColor(ZAVOColor::grey());
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setText(text);
    label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 200, 20 }));
    return label;
}

std::string counterText(const char* prefix, int64_t count) { return prefix + std::to_string(std::max<int64_t>(count, 0)); }

} // namespace

std::shared_ptr<ZAVOTopicDetailHeadView> ZAVOTopicDetailHeadView::make(std::shared_ptr<Topic> topic)
{
    auto head = ui::View::make<ZAVOTopicDetailHeadView>(std::move(topic));
    head->askForBoard();
    return head;
}

ZAVOTopicDetailHeadView::ZAVOTopicDetailHeadView(std::shared_ptr<Topic> topic)
    : ZAVOBaseView(ui::Rect {})
    , m_topic(std::move(topic))
{
    setBackgroundColor(ui::Color::whiteColor());
    build();
}

ZAVOTopicDetailHeadView::~ZAVOTopicDetailHeadView() { relaseReusorce(); }

void ZAVOTopicDetailHeadView::build()
{
    const double width = ZAVOScreen::width();
    auto author = m_topic ? m_topic->account() : nullptr;
    auto me = Account::me();
    if (m_topic && !(author && me && author->uid() == me->uid())) {
        addSubview(followButton());
        m_followButton->setRight(width - ZAVOFollowButton::kEdgeInset);
        m_followButton->setCenterY(kAuthorRowCentre);
    }

    std::vector<std::shared_ptr<Attachment>> attachments;
    std::optional<std::string> content;
    if (m_topic) {
        attachments = m_topic->attachments();
        content = m_topic->content();
    }
    m_imageTextManage = std::make_shared<ZAVOImageTextManage>(content, attachments);

    auto postTime = m_topic ? m_topic->postTime() : std::nullopt;
    m_avatarNameTimeView = postTime ? ui::View::make<ZAVOAvatarNameTimeView>(author, *postTime)
                                    : ui::View::make<ZAVOAvatarNameTimeView>(author, std::string());
    m_avatarNameTimeView->setLeft(kMargin);
    m_avatarNameTimeView->setCenterY(kAuthorRowCentre);
    addSubview(m_avatarNameTimeView);

    m_lineView = UIViewZAVOAddition::ZAVOLineView();
    m_lineView->setFrame({ 0, kLineTop, width, m_lineView->height() });
    addSubview(m_lineView);

    m_titleLabel = ui::View::make<MLLinkLabel>();
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 20));
    m_titleLabel->setTextColor(ui::Color::rgb(0, 0, 0));
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setAllowLineBreakInsideLinks(false);
    m_titleLabel->setLinkTextAttributes(std::nullopt);
    m_titleLabel->setActiveLinkTextAttributes(std::nullopt);
    m_titleLabel->setDataDetectorTypes(MLDataDetectorType::URL);
    // No real host ends with it: the title has no links.
    m_titleLabel->setAllowLinkArray(std::vector<std::string> { kNoHost });
    m_titleLabel->setExpression(ZAVOEmoticonTable::expression());
    m_titleLabel->setText(platform::trimmingWhitespaceAndNewlines(m_topic ? m_topic->title() : std::string()));
    const double textWidth = width - 2 * kMargin;
    m_titleLabel->setFrame({ kMargin, m_lineView->bottom() + 20, textWidth, 0 });
    m_titleLabel->setHeight(m_titleLabel->sizeThatFits({ textWidth, 0 }).height);
    addSubview(m_titleLabel);

    m_viewCountLabel = counterLabel(counterText("阅读 ", m_topic ? m_topic->viewCount() : 0));
    m_viewCountLabel->setOrigin({ kMargin, m_titleLabel->bottom() });
    addSubview(m_viewCountLabel);
    m_replyCountLabel = counterLabel(counterText("评论 ", m_topic ? m_topic->commentCount() : 0));
    m_replyCountLabel->setOrigin({ m_viewCountLabel->right() + kMargin, m_titleLabel->bottom() });
    addSubview(m_replyCountLabel);

    m_imgtextView = m_imageTextManage->getImageTextView();
    m_imgtextView->setTop(m_viewCountLabel->bottom() + 15);
    addSubview(m_imgtextView);
    m_bodyBottom = m_imgtextView->bottom();

    double height = m_bodyBottom + kBottomSpace;
    if (m_topic && showsBoardLink(m_topic->type())) {
        m_fromButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
        m_fromButton->setBackgroundColor(ui::Color::clear());
        m_fromButton->setFrame({ kMargin, m_bodyBottom + 5, 95, 35 });
        // The button belongs to the header and never outlives it while it acts.
        m_fromButton->addAction([this](ui::Control&) {
            if (m_topic)
                ZAVOViewControllerTransManage::sharedInstance().gotoBoardWithBoardId(m_topic->boardId());
        }, ui::ControlEvent::TouchUpInside);
        addSubview(m_fromButton);
        m_fromLabel = ui::View::make<ui::Label>();
        m_fromLabel->setFont(ZAVOFont::w3(12));
        m_fromLabel->setTextColor(ZAVOColor::red());
        height = m_bodyBottom + kBoardLinkSpace;
    }
    setFrame({ 0, 0, width, height });
}

void ZAVOTopicDetailHeadView::askForBoard()
{
    if (!m_fromButton || !m_topic)
        return;
    std::weak_ptr<ui::View> weak = weak_from_this();
    Board::retrieveDetailWithBoardId(m_topic->boardId(),
        [weak](const Board::Ptr& board) {
            if (auto self = std::static_pointer_cast<ZAVOTopicDetailHeadView>(weak.lock()))
                self->boardCame(board);
        },
        [](const platform::Error&) {});
}

void ZAVOTopicDetailHeadView::boardCame(const std::shared_ptr<Board>& board)
{
    if (!board || !m_fromLabel)
        return;
    m_board = board;
    m_fromLabel->setText("进入" + NSStringZAVOAddition::isolated(board->boardName()));
    m_fromLabel->sizeToFit();
    m_fromLabel->setCenterX(width() / 2);
    m_fromLabel->setTop(m_bodyBottom + 15);
    addSubview(m_fromLabel);
    for (auto* line : { &m_leftLine, &m_rightLine }) {
        if (*line)
            (*line)->removeFromSuperview();
        *line = UIViewZAVOAddition::ZAVOLineView();
        (*line)->setBackgroundColor(ui::Color::rgb(229, 229, 229));
        (*line)->setWidth(kBoardLineWidth);
        (*line)->setCenterY(m_fromLabel->centerY());
        addSubview(*line);
    }
    m_leftLine->setRight(m_fromLabel->left() - 10);
    m_rightLine->setLeft(m_fromLabel->right() + 10);
    m_fromButton->setFrame(m_fromLabel->frame());
}

const std::shared_ptr<ui::Button>& ZAVOTopicDetailHeadView::followButton()
{
    if (!m_followButton) {
        m_followButton = ZAVOFollowButton::make();
        setFollowStatus();
        // Made in the constructor, before a weak reference exists: the
        // button belongs to the header and never outlives it while it acts.
        m_followButton->addAction([this](ui::Control&) { updateFollowStatus(); }, ui::ControlEvent::TouchUpInside);
    }
    return m_followButton;
}

void ZAVOTopicDetailHeadView::setFollowStatus()
{
    auto author = m_topic ? m_topic->account() : nullptr;
    if (m_followButton && author)
        ZAVOFollowButton::applyStatus(*m_followButton, author->followStatus());
}

void ZAVOTopicDetailHeadView::updateFollowStatus()
{
    std::weak_ptr<ui::View> weak = weak_from_this();
    if (!m_followButton)
        return;
    ZAVOFollowButton::toggle(*m_followButton, m_topic ? m_topic->account() : nullptr,
        [weak] {
            if (auto self = std::static_pointer_cast<ZAVOTopicDetailHeadView>(weak.lock()))
                self->setFollowStatus();
        },
        [weak] { return !weak.expired(); });
}

void ZAVOTopicDetailHeadView::refreshCommentCount()
{
    if (!m_replyCountLabel)
        return;
    m_replyCountLabel->setText(counterText("评论 ", m_topic ? m_topic->commentCount() : 0));
    m_replyCountLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_replyCountLabel, { 200, 20 }));
}

void ZAVOTopicDetailHeadView::relaseReusorce()
{
    if (m_imgtextView) {
        m_imgtextView->removeFromSuperview();
        m_imgtextView.reset();
    }
    if (m_imageTextManage) {
        m_imageTextManage->relaseReusorce();
        m_imageTextManage.reset();
    }
}
