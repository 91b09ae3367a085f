/*
 * Shows one reply, a TopicReply or a TopicReceived, as a card in a table row and works out how
 * high that row is. Either kind is first read into one ReplyFields, and both heightForModel and
 * refresh go through heightOfReply, so the table's measure and the drawn card agree. The
 * constructor makes the parts that stay with the cell; refresh replaces the author row and the
 * picture and then places everything from top to bottom, each part measured from the one above.
 * Links and the reply button lead to the screen registry, the picture to the photo browser.
 */
#include "frame/widgets/ZAVOReceivedReplyCell.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "frame/widgets/ZAVOPhotoBrowserSupport.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/community/TopicReceived.h"
#include "service/community/TopicReply.h"
#include "service/media/Attachment.h"

#include <optional>

using namespace UILabelZAVOAdditions;

namespace {

constexpr double kTextLeft = 65;

// What the cell reads of a reply, either kind.
struct ReplyFields {
    std::shared_ptr<Account> account;
    std::optional<platform::Date> postTime;
    std::string content;
    std::vector<std::shared_ptr<Attachment>> attachments;
    int64_t type = 0;
    std::string referPostContent;
    std::string topicContent;
    std::string topicId;
};

// The row's texts are cut as every row's are: a reply or a quote of a
// megabyte would be measured and laid out whole for every row that holds
// it. Only the quote's first line shows, so its cut never shows.
template<class Reply>
ReplyFields fieldsOf(const Reply& reply)
{
    // Filled by position, so the order must follow the members of ReplyFields. Both reply kinds
    // fit the template because they offer the same getters.
    return { reply.account(), reply.postTime(), ZAVORowText::shown(reply.content()), reply.attachments(), reply.type(),
        ZAVORowText::shown(reply.referPostContent()), ZAVORowText::shown(reply.topicContent()), reply.topicId() };
}

std::optional<ReplyFields> readReply(const platform::store::ObjectPtr& model)
{
    // A null model, or an object of another kind, fails both casts and gives no value; the callers
    // treat that as an empty row.
    if (auto reply = std::dynamic_pointer_cast<TopicReply>(model))
        return fieldsOf(*reply);
    if (auto received = std::dynamic_pointer_cast<TopicReceived>(model))
        return fieldsOf(*received);
    return std::nullopt;
}

bool quoteHidden(const ReplyFields& reply)
{
    // Only a reply of the received type can quote the topic itself. For other types a topic text
    // without a quoted post still means no quote.
    if (reply.type == ZAVOReceivedReplyCell::kReceivedType)
        return reply.referPostContent.empty() && reply.topicContent.empty();
    return reply.referPostContent.empty();
}

std::string quoteText(const ReplyFields& reply)
{
    // The quoted post comes before the topic's text. The cases must stay in step with quoteHidden,
    // which decides whether the height has room for this text.
    if (!reply.referPostContent.empty())
        return ZAVOReceivedReplyCell::kQuotePrefix + reply.referPostContent;
    if (reply.type == ZAVOReceivedReplyCell::kReceivedType && !reply.topicContent.empty())
        return ZAVOReceivedReplyCell::kQuotePrefix + reply.topicContent;
    return {};
}

// The reply text's style, shared by the drawn label and the measure.
void styleAnswerLabel(MLLinkLabel& label)
{
    label.setBackgroundColor(ui::Color::clear());
    label.setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    label.setTextColor(ZAVOColor::purpleGrey());
    label.setNumberOfLines(0);
    label.setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    label.setTextAlignment(ui::TextAlignment::Left);
    label.setAllowLineBreakInsideLinks(false);
    label.setLinkTextAttributes(std::nullopt);
    label.setActiveLinkTextAttributes(std::nullopt);
    label.setDataDetectorTypes(MLDataDetectorType::URL);
}

// The width the height is measured at: (W - 20) - 50 - 30.
double measuredTextWidth() { return ZAVOScreen::width() - 20 - ZAVOAvatarNameTimeView::nameStartLeft() - 30; }

double authorRowHeight()
{
    // Every author row is as high as its avatar, whoever wrote.
    static const double height = ui::View::make<ZAVOAvatarNameTimeView>(nullptr, std::string())->height();
    return height;
}

double quoteHeight()
{
    // Every quote is one line high, whatever it says.
    static const double height = [] {
        // A sample bubble, built on the first call only; later calls reuse its height, so the
        // wording here matters only in that it fills one line.
        auto bubble = ui::View::make<ZAVOReplyView>(measuredTextWidth());
        bubble->setLineNumber(1);
        bubble->setContentString("回复");
        return bubble->height();
    }();
    return height;
}

double actionImageHeight()
{
    auto image = ui::Image::imageNamed("topicReply");
    // Without the picture the row just loses that part of its height.
    return image ? image->size().height : 0;
}

// The row's height for what it reads of a reply (a row that shows reads it
// once for both).
double heightOfReply(const ReplyFields& reply)
{
    const double text = MLLinkLabel::heightOfText(&styleAnswerLabel, reply.content, measuredTextWidth());
    // With an author row of 40, a text of 34 and a button picture of 20, a reply without picture
    // or quote gives 40 + 15 + 5 + 34 + 10 = 104, then 104 + 20 + 30 = 154. A change to the
    // spacing in refresh has to be matched here, or the card's parts overlap.
    double height = authorRowHeight() + 15 + 5 + text + 10;
    if (!reply.attachments.empty())
        height += ZAVOReceivedReplyCell::kPictureArea;
    if (!quoteHidden(reply))
        height += quoteHeight();
    return height + actionImageHeight() + 30;
}

} // namespace

ZAVOReceivedReplyCell::ZAVOReceivedReplyCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    const double cardWidth = ZAVOScreen::width() - 10;
    contentView().setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_backView = makeCardView();
    contentView().addSubview(m_backView);

    m_floorIndexLabel = ui::View::make<ui::Label>(ui::Rect { 0, 15, 0, 0 });
    m_floorIndexLabel->setNumberOfLines(0);
    m_floorIndexLabel->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
    m_floorIndexLabel->setBackgroundColor(ui::Color::clear());
    m_floorIndexLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 11));
    m_floorIndexLabel->setTextColor(ZAVOColor::grey());
    m_backView->addSubview(m_floorIndexLabel);

    m_answerLabel = ui::View::make<MLLinkLabel>();
    styleAnswerLabel(*m_answerLabel);
    // The block holds nothing of the cell: the address comes from the link that was tapped, and a
    // null link does nothing.
    m_answerLabel->setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
        if (link)
            ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGotoWebViewControllerWithUrl, { { ZAVOArgumentKeys::kUrl, link->linkValue() } });
    });
    m_backView->addSubview(m_answerLabel);

    m_refrenceView = ui::View::make<ZAVOReplyView>(cardWidth - ZAVOAvatarNameTimeView::nameStartLeft() - 30);
    m_refrenceView->setLineNumber(1);
    m_backView->addSubview(m_refrenceView);

    m_actionButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_actionButton->setImage(ui::Image::imageNamed("topicReply"));
    m_actionButton->setSize({ 44, 44 });
    // Answers whichever reply the row shows when it is tapped.
    m_actionButton->addAction([this](ui::Control&) { replyToThisReply(); }, ui::ControlEvent::TouchUpInside);
    m_backView->addSubview(m_actionButton);
}

// A null model has no fields to read, so refresh would return at once if this led to it.
ZAVOReceivedReplyCell::~ZAVOReceivedReplyCell() { setModel(nullptr); }

ui::ImageView* ZAVOReceivedReplyCell::pictureView() const
{
    // Looked up by tag each time instead of being stored, so it is the current row's picture, or
    // null when the reply has none.
    return dynamic_cast<ui::ImageView*>(m_backView->viewWithTag(kPictureTag));
}

bool ZAVOReceivedReplyCell::hiddenRefrenceView(const platform::store::ObjectPtr& model)
{
    auto reply = readReply(model);
    // A model that is no reply counts as having no quote.
    return !reply || quoteHidden(*reply);
}

bool ZAVOReceivedReplyCell::contentIsCut(const platform::store::ObjectPtr& model)
{
    std::string content;
    // Reads the content straight from the model, not through readReply, whose text has already
    // been cut and could not show that anything is missing. For any other model the content stays
    // empty and the answer is false.
    if (auto reply = std::dynamic_pointer_cast<TopicReply>(model))
        content = reply->content();
    else if (auto received = std::dynamic_pointer_cast<TopicReceived>(model))
        content = received->content();
    return ZAVORowText::capped(content).size() < content.size();
}

std::string ZAVOReceivedReplyCell::refrenceText(const platform::store::ObjectPtr& model)
{
    auto reply = readReply(model);
    return reply ? quoteText(*reply) : std::string();
}

double ZAVOReceivedReplyCell::heightForModel(const platform::store::ObjectPtr& model)
{
    auto reply = readReply(model);
    return reply ? heightOfReply(*reply) : 0;
}

void ZAVOReceivedReplyCell::refresh()
{
    auto reply = readReply(model());
    // The row keeps what it showed before when the model is null or no reply.
    if (!reply)
        return;
    const double cardWidth = ZAVOScreen::width() - 10;

    // What the previous reply left: its author row and its picture.
    for (int64_t tag : { kAuthorRowTag, kPictureTag })
        while (ui::View* old = m_backView->viewWithTag(tag))
            old->removeFromSuperview();
    // Emptied even if the new reply has no attachments, or a reused row could still open the
    // previous reply's picture.
    m_attachmentsArray.clear();

    // The card is 5 points lower than the row, which leaves the gap between cards: a row of 154
    // holds a card of 149.
    const double cardHeight = heightOfReply(*reply) - 5;
    m_backView->setHeight(cardHeight);

    // A reply without a time gets an empty time text, so the author row is there in either case
    // and the text below can be placed from it.
    m_avatarNameTimeView = reply->postTime ? ui::View::make<ZAVOAvatarNameTimeView>(reply->account, *reply->postTime)
                                             : ui::View::make<ZAVOAvatarNameTimeView>(reply->account, std::string());
    m_avatarNameTimeView->setOrigin({ 15, 15 });
    m_avatarNameTimeView->setTag(kAuthorRowTag);
    m_backView->addSubview(m_avatarNameTimeView);

    m_floorIndexLabel->setHidden(m_floorIndex < 1);
    if (m_floorIndex >= 1) {
        m_floorIndexLabel->setText(std::to_string(m_floorIndex) + "楼");
        // The size goes before the right edge, which is worked out from the width.
        m_floorIndexLabel->setSize(calLabelFrameWithBoundSize(*m_floorIndexLabel, { 100, 20 }));
        m_floorIndexLabel->setRight(cardWidth - 15);
        m_floorIndexLabel->setTop(15);
    }

    // The allow-list goes first: links are found when the text is set.
    if (reply->account && reply->account->isSystemUser())
        m_answerLabel->setAllowLinkArray(std::nullopt);
    else
        m_answerLabel->setAllowLinkArray(ZAVOImageTextManage::linkAllowList());
    // With names starting at 50 and a screen of 375 this is 365 - 50 - 15 = 300, while the height
    // was measured at 375 - 20 - 50 - 30 = 275. The drawn text has the wider line, so it should
    // need no more lines than the row has room for.
    const double fitWidth = cardWidth - ZAVOAvatarNameTimeView::nameStartLeft() - 15;
    m_answerLabel->setFrame({ kTextLeft, 0, fitWidth, 0 });
    m_answerLabel->setAttributedText(ui::AttributedString(reply->content));
    m_answerLabel->setSize(m_answerLabel->sizeThatFits({ fitWidth, 0 }));
    m_answerLabel->setLeft(kTextLeft);
    // Fitting may have narrowed the label to its longest line; this stretches it to the card's
    // right edge and leaves the fitted height alone.
    m_answerLabel->setWidth(cardWidth - kTextLeft);
    m_answerLabel->setTop(m_avatarNameTimeView->bottom() + 10);

    // The place for a reply without a picture. It is hidden until its text is set, and moved down
    // below if a picture comes in between.
    m_refrenceView->setOrigin({ m_answerLabel->left(), m_answerLabel->bottom() });
    m_refrenceView->setHidden(true);

    if (!reply->attachments.empty()) {
        m_attachmentsArray = Attachment::getAttachmentArrayListFromNSSetArray(reply->attachments);
        addPicture(m_attachmentsArray.front(), m_answerLabel->left(), m_answerLabel->bottom() + 15);
        // Works only after addPicture, which puts the tagged view into the card; before that the
        // lookup would give null.
        m_refrenceView->setTop(pictureView()->bottom());
    }

    m_refrenceView->setContentString(quoteText(*reply));
    m_refrenceView->setHidden(quoteHidden(*reply));

    m_actionButton->setRight(cardWidth - 5);
    // Placed from the bottom of the card, so it does not depend on which of the parts above are
    // there.
    m_actionButton->setBottom(cardHeight - 5);
}

void ZAVOReceivedReplyCell::addPicture(const std::shared_ptr<Attachment>& attachment, double left, double top)
{
    auto picture = ui::View::make<ui::ImageView>(ui::Rect { left, top, kPictureWidth, kPictureHeight });
    picture->setTag(kPictureTag);
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    // In the cell before the load is asked for: a picture the memory cache
    // holds is handed back at once, and lands only in the cell's view.
    m_backView->addSubview(picture);
    // The picture lands only in the view it was asked for, and only while
    // the cell still shows that reply.
    std::weak_ptr<ui::View> weakCell = weak_from_this();
    // All three are held weakly, so a slow load keeps neither the cell, the picture view nor the
    // reply alive.
    std::weak_ptr<ui::ImageView> weakPicture = picture;
    std::weak_ptr<platform::store::ManagedObject> shown = model();
    ZAVOAttachmentPicture::show(picture, *attachment, attachment->fileUrl(), [weakCell, weakPicture, shown] {
        auto cell = std::static_pointer_cast<ZAVOReceivedReplyCell>(weakCell.lock());
        auto view = weakPicture.lock();
        // Comparing the reply is not enough: a refresh with the same reply makes a new picture
        // view, and the old one must then be refused.
        return cell && view && cell->model() == shown.lock() && cell->pictureView() == view.get();
    });
    picture->setUserInteractionEnabled(true);
    picture->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>([weakCell](ui::GestureRecognizer& tap) {
        // Other states of the gesture are passed over, so one tap opens the browser once.
        if (tap.state() != ui::GestureRecognizerState::Recognized)
            return;
        if (auto cell = std::static_pointer_cast<ZAVOReceivedReplyCell>(weakCell.lock()))
            cell->showImageFullScreen(tap);
    }));
}

void ZAVOReceivedReplyCell::showImageFullScreen(ui::GestureRecognizer&)
{
    // Only the first attachment is ever shown, so only it opens.
    if (m_attachmentsArray.empty())
        return;
    ZAVOPhotoBrowserSupport::showAttachments({ m_attachmentsArray.front() },
        [this](size_t) -> ui::View* { return pictureView(); }, 0);
}

void ZAVOReceivedReplyCell::replyToThisReply()
{
    // Read at the moment of the tap, so a reused row answers the reply it shows now, and a row
    // without one does nothing.
    auto reply = readReply(model());
    if (!reply)
        return;
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kTopicId, reply->topicId } };
    if (auto quoted = model())
        arguments.set(ZAVOArgumentKeys::kTopicReply, quoted);
    ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGoToTopicReplyViewController, arguments);
}
