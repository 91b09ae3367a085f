/*
 * Lays out one subject post as a card and computes its row height without a cell. heightForModel
 * and refresh measure the title with the same style, shown text and width, and these must stay in
 * step, because refresh places the counters from that height. Within a refresh the order matters
 * too: the title hangs below the picture, and the name, time and text hang below the title. A
 * picture may arrive later, through a callback that first checks what the cell shows by then.
 */
#include "community/subject/ZAVOTopicAggregateTableCell.h"

#include "community/ZAVOTopicCardParts.h"
#include "frame/base/ZAVOLoadingView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVOEmoticonTable.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/community/TopicAggregate.h"
#include "service/media/Attachment.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <algorithm>

using UILabelZAVOAdditions::calLabelFrameWithBoundSize;

namespace {

// Leaves the right 28 % to the avatar and takes off 20 more: 210.4 on a screen 320 wide.
double pictureTitleWidth() { return ZAVOScreen::width() * 0.72 - 20; }

ui::Color grey() { return ui::Color::white(0.6); }

void styleAggregateLinkLabel(MLLinkLabel& label)
{
    label.setTextAlignment(ui::TextAlignment::Left);
    label.setAllowLineBreakInsideLinks(false);
    label.setLinkTextAttributes(std::nullopt);
    label.setActiveLinkTextAttributes(std::nullopt);
    label.setDataDetectorTypes(MLDataDetectorType::URL);
    // No real host ends with it: addresses stay plain text.
    label.setAllowLinkArray(std::vector<std::string> { ZAVOTopicAggregateTableCell::kNoHost });
    label.setExpression(ZAVOEmoticonTable::expression());
    label.setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
        if (link)
            ZAVOViewControllerTransManage::sharedInstance().gotoWebViewControllerWithUrl(link->linkValue(), std::nullopt);
    });
}

// The title's style, shared by the drawn label and the row's measure.
void styleAggregateTitleLabel(MLLinkLabel& label)
{
    styleAggregateLinkLabel(label);
    label.setNumberOfLines(0);
    label.setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    label.setTextColor(ZAVOColor::darkGrey());
}

std::shared_ptr<ui::Label> aggregateGreyLabel()
{
    auto label = ui::View::make<ui::Label>();
    label->setNumberOfLines(1);
    label->setFont(ZAVOFont::w3(11));
    label->setTextColor(grey());
    return label;
}

std::shared_ptr<ui::Button> counterButton(const char* imageName)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->titleLabel()->setFont(ZAVOFont::w3(11));
    button->setTitleColor(grey());
    button->setBackgroundColor(ui::Color::clear());
    button->setImage(ui::Image::imageNamed(imageName));
    return button;
}

// Null for a post without attachments. It takes the order from the same call as showPicture, so
// the address and the attachment handed over belong to the same picture.
std::shared_ptr<Attachment> firstAttachment(const TopicAggregate& topic)
{
    auto ordered = Attachment::getAttachmentArrayListFromNSSetArray(topic.attachments());
    return ordered.empty() ? nullptr : ordered.front();
}

} // namespace

ZAVOTopicAggregateTableCell::ZAVOTopicAggregateTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_backView = ui::View::make();
    m_backView->setBackgroundColor(ui::Color::whiteColor());
    m_backView->setCornerRadius(5);
    m_backView->setClipsToBounds(true);
    contentView().addSubview(m_backView);

    auto parts = ZAVOTopicCardParts::addTo(*m_backView);
    m_centerImgView = parts.centerImgView;
    m_maskImageView = parts.maskImageView;
    m_playButton = parts.playButton;
    // A touch on the play button goes through to the card, so tapping it selects the row like the
    // rest.
    m_playButton->setUserInteractionEnabled(false);
    m_avatarBackView = parts.avatarBackView;
    m_avatarView = parts.avatarView;

    m_titleLabel = ui::View::make<MLLinkLabel>();
    styleAggregateTitleLabel(*m_titleLabel);
    m_backView->addSubview(m_titleLabel);

    m_nameLabel = aggregateGreyLabel();
    m_backView->addSubview(m_nameLabel);
    m_timeLabel = aggregateGreyLabel();
    m_backView->addSubview(m_timeLabel);

    m_contentLabel = ui::View::make<MLLinkLabel>();
    styleAggregateLinkLabel(*m_contentLabel);
    m_contentLabel->setNumberOfLines(2);
    m_contentLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_contentLabel->setFont(ZAVOFont::w3(14));
    m_contentLabel->setTextColor(ZAVOColor::purpleGrey());
    m_backView->addSubview(m_contentLabel);

    m_replyCountButton = counterButton("reply");
    m_backView->addSubview(m_replyCountButton);
    m_viewCountButton = counterButton("viewCount");
    m_backView->addSubview(m_viewCountButton);
}

ZAVOTopicAggregateTableCell::~ZAVOTopicAggregateTableCell() = default;

std::shared_ptr<TopicAggregate> ZAVOTopicAggregateTableCell::topic() const
{
    return std::dynamic_pointer_cast<TopicAggregate>(model());
}

// A model that is null or no post gives 0; a title 36 high gives 302 with attachments and 162
// without.
double ZAVOTopicAggregateTableCell::heightForModel(const platform::store::ObjectPtr& model)
{
    auto topic = std::dynamic_pointer_cast<TopicAggregate>(model);
    if (!topic)
        return 0;
    bool picture = !topic->attachments().empty();
    double width = picture ? pictureTitleWidth() : ZAVOScreen::width() - 10;
    return (picture ? kPictureCardExtra : kTextCardExtra)
        + MLLinkLabel::heightOfText(&styleAggregateTitleLabel, ZAVORowText::shown(topic->title()), width);
}

std::string ZAVOTopicAggregateTableCell::pictureUrl(const TopicAggregate& topic)
{
    auto first = firstAttachment(topic);
    if (!first)
        return {};
    // A video passes over its cover, so a video and a photo without a cover both end at
    // middleFileUrl.
    if (!topic.coverImg().empty() && !first->FileIsVideo())
        return topic.coverImg();
    return first->middleFileUrl();
}

void ZAVOTopicAggregateTableCell::refresh()
{
    auto topic = this->topic();
    if (!topic)
        return;
    const double width = ZAVOScreen::width();
    const double rowHeight = heightForModel(topic);
    // From 5 down to the row's lower edge: the gap between two cards is the 5 at the top of each
    // row.
    m_backView->setFrame({ 5, 5, width - 10, rowHeight - 5 });

    m_titleLabel->setText(ZAVORowText::shown(topic->title()));
    ZAVOTopicCardParts::showAuthor(topic->account(), topic->postTime(), *m_avatarView, *m_nameLabel, *m_timeLabel);

    ZAVOTopicCardParts::placeCounter(*m_replyCountButton, topic->commentCount());
    ZAVOTopicCardParts::placeCounter(*m_viewCountButton, topic->viewCount());

    const bool picture = !topic->attachments().empty();
    double titleTop = 10;
    // Hidden at first because a reused cell may still show it from a video; showPicture comes
    // later and can bring it back.
    m_playButton->setHidden(true);
    if (!picture) {
        // A reused cell may still be loading the former post's picture: the loading view is
        // dismissed before the pointer to it is dropped.
        if (m_loadingView)
            m_loadingView->dismiss();
        m_loadingView.reset();
        m_attachmentsArray.clear();
        m_centerImgView->setHidden(true);
        m_maskImageView->setHidden(true);
        m_contentLabel->setHidden(false);
        m_contentLabel->setText(ZAVORowText::shown(ZAVORowText::untagged(topic->content())));
    } else {
        m_centerImgView->setHidden(false);
        m_maskImageView->setHidden(false);
        m_contentLabel->setHidden(true);
        showPicture(topic);
        titleTop = m_centerImgView->bottom() + 10;
    }
    // The views go in by position, so this order has to follow the struct's fields.
    ZAVOTopicCardParts { m_centerImgView, m_maskImageView, m_playButton, m_avatarBackView, m_avatarView }.placeAvatar(
        picture, rowHeight, width);

    const double titleMax = picture ? pictureTitleWidth() : width - 10;
    m_titleLabel->setFrame({ 10, titleTop, titleMax, 0 });
    ui::Size fitted = m_titleLabel->sizeThatFits({ titleMax, 0 });
    m_titleLabel->setSize({ std::min(fitted.width, titleMax), fitted.height });

    m_nameLabel->setOrigin({ m_titleLabel->left(), m_titleLabel->bottom() });
    // The time starts 10 after the name, so the name's width has to be settled by now; only
    // origins are set here.
    m_timeLabel->setOrigin({ m_nameLabel->right() + 10, m_titleLabel->bottom() });

    if (!picture) {
        // Narrower than the title of a text post, which may run to width - 10: the avatar stands
        // to the right of these lines.
        m_contentLabel->setFrame({ m_titleLabel->left(), 0, pictureTitleWidth(), 0 });
        m_contentLabel->setSize(m_contentLabel->sizeThatFits({ pictureTitleWidth(), 0 }));
        m_contentLabel->setTop(m_nameLabel->bottom() + 15);
    }

    // The counters hang from the row's lower edge, not from the text: in a row of 284 they end at
    // 269. The view counter comes first, since the reply counter takes its left and bottom from
    // it.
    m_viewCountButton->setLeft(m_titleLabel->left());
    m_viewCountButton->setBottom(rowHeight - 15);
    m_replyCountButton->setLeft(m_viewCountButton->right() + 15);
    m_replyCountButton->setBottom(m_viewCountButton->bottom());
}

// Needs at least one attachment, since front() is called on the list; refresh comes here only for
// a post that has some.
void ZAVOTopicAggregateTableCell::showPicture(const std::shared_ptr<TopicAggregate>& topic)
{
    m_attachmentsArray = Attachment::getAttachmentArrayListFromNSSetArray(topic->attachments());
    const std::string url = pictureUrl(*topic);
    // Weak, like the post below, so that the callback of a load in progress keeps neither of them
    // alive.
    std::weak_ptr<ui::View> weakCell = weak_from_this();
    ZAVOTopicCardParts { m_centerImgView, m_maskImageView, m_playButton, m_avatarBackView, m_avatarView }.showPicture(
        m_loadingView, m_attachmentsArray.front(), url, [weakCell, weakTopic = std::weak_ptr<TopicAggregate>(topic), url] {
            auto cell = std::static_pointer_cast<ZAVOTopicAggregateTableCell>(weakCell.lock());
            auto shown = cell ? cell->topic() : nullptr;
            // Testing shown first keeps two nulls from counting as a match and from being
            // dereferenced. A cell reused for another post fails the second test; a cover changed
            // during the load fails the third.
            return shown && shown == weakTopic.lock() && pictureUrl(*shown) == url;
        });
}
