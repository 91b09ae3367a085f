/*
 * Shows an Answer on a card as author row, answer text, quoted strip and three buttons. The
 * table's height and the drawn layout are worked out separately: heightForModel measures the two
 * texts and adds a fixed amount, while refresh sizes the card from that result and stacks the real
 * views inside it. Both use the same styling function, text width and stripText, which keeps them
 * in step, so a change to one side needs its match on the other. The author row is rebuilt at each
 * refresh; the other views last as long as the cell.
 */
#include "messages/cells/ZAVOReplyUserCell.h"

#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "frame/widgets/ZAVOReplyView.h"
#include "messages/cells/ZAVOMessageRowSupport.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/questions/Answer.h"
#include "service/support/additions/NSStringZAVOAddition.h"

using namespace ZAVOMessageRowSupport;

namespace {

// The author row stands 15 from the card's left edge, so adding 15 turns the name's place within
// that row into a place on the card and lines the text up under the name.
double textLeft() { return ZAVOAvatarNameTimeView::nameStartLeft() + 15; }

// Applied to the visible label and also passed to heightOfText, so a font or line count changed
// here reaches the measured height as well.
void styleAnswerLabel(MLLinkLabel& label)
{
    styleLinkLabel(label);
    label.setNumberOfLines(2);
    label.setFont(ZAVOFont::w3(14));
    label.setTextColor(ui::Color::black());
    label.setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    label.setAllowLinkArray(std::vector<std::string> { ZAVOReplyView::kNoHost });
}

std::shared_ptr<ui::Button> imageButton(const std::string& title, const char* image)
{
    auto button = UIButtonZAVOAdditions::buttonWithTitle(title);
    button->setImage(ui::Image::imageNamed(image));
    return button;
}

} // namespace

ZAVOReplyUserCell::ZAVOReplyUserCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    contentView().setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_backView = makeCardView();
    contentView().addSubview(m_backView);

    m_answerLabel = ui::View::make<MLLinkLabel>(ui::Rect { textLeft(), 0, rowTextWidth(), 0 });
    styleAnswerLabel(*m_answerLabel);
    m_backView->addSubview(m_answerLabel);

    m_replyView = ui::View::make<ZAVOReplyView>(rowTextWidth());
    m_replyView->setViewBackColor(ZAVOColor::paleGrey());
    m_backView->addSubview(m_replyView);

    m_acceptButton = imageButton(" 采纳", "我收到的回答_问题采纳图标");
    m_appreciationButton = imageButton("0", "帖子赞图标");
    m_replyButton = imageButton("回复", "回复图标");
    for (auto* button : { &m_acceptButton, &m_appreciationButton, &m_replyButton })
        m_backView->addSubview(*button);
}

ZAVOReplyUserCell::~ZAVOReplyUserCell() = default;

// The block is kept as well as passed on, because refresh makes a new author row that must be
// given it again. It can therefore be set before the first refresh.
void ZAVOReplyUserCell::setAvatarBlock(std::function<void()> block)
{
    m_avatarBlock = std::move(block);
    if (m_avatarNameTimeView)
        m_avatarNameTimeView->setAvatarBlock(m_avatarBlock);
}

double ZAVOReplyUserCell::heightForReply(const std::string& text)
{
    return MLLinkLabel::heightOfText(&styleAnswerLabel, shownText(text), rowTextWidth());
}

double ZAVOReplyUserCell::heightForQuestionContent(const std::string& text)
{
    // One view is shared by all calls and keeps the last text, so calls must not overlap. Its
    // width is set again each time in case the row width has changed since it was made.
    static std::shared_ptr<ZAVOReplyView> scratch;
    if (!scratch)
        scratch = ui::View::make<ZAVOReplyView>(rowTextWidth());
    scratch->setMaxWidth(rowTextWidth());
    scratch->setContentString(shownText(text));
    return scratch->height();
}

std::string ZAVOReplyUserCell::stripText(const platform::store::ObjectPtr& model)
{
    auto answer = std::dynamic_pointer_cast<Answer>(model);
    if (!answer)
        return {};
    // A quoted answer takes precedence; when it is empty the strip quotes the question, under its
    // own prefix.
    std::string refer = answer->referAnswerContent();
    if (!refer.empty())
        return kReplyFormat + NSStringZAVOAddition::isolated(refer);
    return kReplyQuestionFormat + NSStringZAVOAddition::isolated(answer->questionContent());
}

double ZAVOReplyUserCell::heightForModel(const platform::store::ObjectPtr& model)
{
    auto answer = std::dynamic_pointer_cast<Answer>(model);
    if (!answer)
        return 0;
    // The 117 covers all that does not vary with the two texts, so spacing changed in refresh must
    // be matched here. A reply 34 high and a strip 20 high give 34 + 117 + 20 = 171, and the card
    // becomes 166.
    return heightForReply(answer->content()) + 117 + heightForQuestionContent(stripText(model));
}

void ZAVOReplyUserCell::refresh()
{
    auto answer = std::dynamic_pointer_cast<Answer>(model());
    if (!answer)
        return;
    const double width = ZAVOScreen::width();
    // Clears the author row of the previous model; without this a reused cell would pile up rows.
    while (ui::View* old = m_backView->viewWithTag(kAvatarRowTag))
        old->removeFromSuperview();

    m_backView->setFrame({ 5, 5, width - 10, heightForModel(model()) - 5 });
    m_avatarNameTimeView = ui::View::make<ZAVOAvatarNameTimeView>(answer->account(), shortRelativeText(answer->postTime()));
    m_avatarNameTimeView->setOrigin({ 15, 10 });
    m_avatarNameTimeView->setTag(kAvatarRowTag);
    if (m_avatarBlock)
        m_avatarNameTimeView->setAvatarBlock(m_avatarBlock);
    m_backView->addSubview(m_avatarNameTimeView);

    m_answerLabel->setText(shownText(answer->content()));
    m_answerLabel->setFrame({ textLeft(), m_avatarNameTimeView->bottom() + 5, rowTextWidth(), 0 });
    m_answerLabel->setHeight(m_answerLabel->sizeThatFits({ rowTextWidth(), 0 }).height);

    m_appreciationButton->setTitle(std::to_string(answer->appreciationCount()));

    m_replyView->setContentString(shownText(stripText(model())));
    // The strip's text is set first because its height follows the text, and the buttons are
    // placed from its bottom edge.
    m_replyView->setOrigin({ m_answerLabel->left(), m_answerLabel->bottom() });

    const double buttonsTop = m_replyView->bottom() + 10;
    m_acceptButton->setOrigin({ m_answerLabel->left(), buttonsTop });
    m_replyButton->setTop(buttonsTop);
    // Measured on the card, which is width - 10 wide, so the button ends 5 before the card's edge:
    // at width 375, 360 of 365. It is placed before the appreciation button, which takes its right
    // edge from this one's left.
    m_replyButton->setRight(width - 15);
    m_appreciationButton->setTop(buttonsTop);
    m_appreciationButton->setRight(m_replyButton->left() - 5);
}
