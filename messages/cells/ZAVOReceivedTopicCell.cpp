/*
 * Stacks a TopicReceived from top to bottom: author row, reply text, quoted strip, button and
 * dividing line. The constructor makes the lasting views, while refresh replaces the author row
 * and then places each part from the bottom edge of the one above, so a part must have its text
 * and height before the next is placed. The static methods measure or compose text without needing
 * a cell.
 */
#include "messages/cells/ZAVOReceivedTopicCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "frame/widgets/ZAVOReplyView.h"
#include "messages/cells/ZAVOMessageRowSupport.h"
#include "messages/cells/ZAVOReplyUserCell.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/community/TopicReceived.h"

#include <algorithm>

using namespace ZAVOMessageRowSupport;

ZAVOReceivedTopicCell::ZAVOReceivedTopicCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_replyButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto image = ui::Image::imageNamed("帖子详情回复");
    m_replyButton->setImage(image);
    // Without an image the button gets size 0, 0, and the layout below it still works from its
    // edges.
    m_replyButton->setSize(image ? image->size() : ui::Size { 0, 0 });
    contentView().addSubview(m_replyButton);

    m_contentLabel = ui::View::make<MLLinkLabel>(ui::Rect { 65, 0, rowTextWidth(), 0 });
    styleLinkLabel(*m_contentLabel);
    m_contentLabel->setFont(ZAVOFont::w3(12));
    m_contentLabel->setTextColor(ZAVOColor::purpleGrey());
    m_contentLabel->setNumberOfLines(2);
    m_contentLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_contentLabel->setAllowLinkArray(std::vector<std::string> { ZAVOReplyView::kNoHost });
    contentView().addSubview(m_contentLabel);

    m_replyView = ui::View::make<ZAVOReplyView>(rowTextWidth());
    m_replyView->setLineNumber(1);
    m_replyView->setViewBackColor(ui::Color::clear());
    contentView().addSubview(m_replyView);

    m_bottomLineView = UIViewZAVOAddition::ZAVOLineView();
    m_bottomLineView->setWidth(ZAVOScreen::width());
    contentView().addSubview(m_bottomLineView);
}

ZAVOReceivedTopicCell::~ZAVOReceivedTopicCell() = default;

double ZAVOReceivedTopicCell::heightForModel(const platform::store::ObjectPtr&) { return 0; }

// Measures with a label built for this call, not with a cell's own label. A measured height of 45
// is returned as it is, while 75 becomes 60.
double ZAVOReceivedTopicCell::heightForReply(const std::string& text)
{
    auto label = UILabelZAVOAdditions::answerLabelWithFrame({ 0, 0, rowTextWidth(), 0 });
    label->setText(shownText(text));
    return std::min(60.0, UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { rowTextWidth(), 0 }).height);
}

double ZAVOReceivedTopicCell::heightForQuestionContent(const std::string& text)
{
    return ZAVOReplyUserCell::heightForQuestionContent(text);
}

std::string ZAVOReceivedTopicCell::stripText(const platform::store::ObjectPtr& model)
{
    auto reply = std::dynamic_pointer_cast<TopicReceived>(model);
    if (!reply)
        return {};
    std::string quoted = reply->referPostContent();
    // The topic's own text stands in when there is no quoted post and the type is 1. With another
    // type the quote stays empty and the strip shows the prefix alone.
    if (quoted.empty() && reply->type() == 1)
        quoted = reply->topicContent();
    return kStripPrefix + quoted;
}

void ZAVOReceivedTopicCell::refresh()
{
    auto reply = std::dynamic_pointer_cast<TopicReceived>(model());
    if (!reply)
        return;
    // The author row takes its account and time at construction, so a reused cell needs a new one.
    // The loop runs until no view carries the tag; another subview given the same tag would be
    // removed too.
    while (ui::View* old = contentView().viewWithTag(kAvatarRowTag))
        old->removeFromSuperview();
    auto row = ui::View::make<ZAVOAvatarNameTimeView>(reply->account(), shortRelativeText(reply->postTime()));
    row->setOrigin({ 15, 10 });
    row->setTag(kAvatarRowTag);
    contentView().addSubview(row);

    m_contentLabel->setText(shownText(reply->content()));
    // Height 0 is a placeholder: the width is fixed first, then the height is taken from the text
    // that was just set.
    m_contentLabel->setFrame(ui::Rect { 65, row->bottom(), rowTextWidth(), 0 });
    m_contentLabel->setHeight(m_contentLabel->sizeThatFits({ rowTextWidth(), 0 }).height);

    m_replyView->setContentString(shownText(stripText(model())));
    // Needs the reply's final height. With the reply ending at 80 and a strip 20 high, the button
    // starts at 110; a button 20 high then puts the line at 140.
    m_replyView->setOrigin({ m_contentLabel->left(), m_contentLabel->bottom() });
    m_replyButton->setTop(m_replyView->bottom() + 10);
    m_replyButton->setRight(ZAVOScreen::width() - 15);
    m_bottomLineView->setTop(m_replyButton->bottom() + 10);
}
