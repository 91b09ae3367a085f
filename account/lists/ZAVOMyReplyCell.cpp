/*
 * Fills a row and stacks its views downwards, each placed from the bottom of the one above.
 * heightForModel() adds up the same pieces without making a cell, from line heights measured once,
 * so a change to the stacking in refresh() needs the same change there. Both choose the photo
 * through photoAttachment(), which keeps the computed height and the drawn row in agreement.
 */
#include "account/lists/ZAVOMyReplyCell.h"

#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"
#include "service/community/TopicReply.h"
#include "service/media/Attachment.h"
#include "service/questions/AcceptedAnswer.h"
#include "service/questions/Answer.h"
#include "service/support/additions/NSDateZAVOAdditions.h"
#include "service/support/additions/NSStringZAVOAddition.h"

namespace {

constexpr double kLeft = 15;
constexpr double kTop = 15;
constexpr double kGap = 5;

// The screen's width less both margins: 290 on a screen 320 wide.
double contentWidth() { return ui::Screen::main().bounds().width() - 2 * kLeft; }

// The app's name serves as sample text, to give the label the height of one line. refresh() later
// sets only the text and the top, so this height has to be right from the start.
std::shared_ptr<ui::Label> oneLineLabel(const ui::Color& colour)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    label->setTextColor(colour);
    label->setNumberOfLines(1);
    label->setText(ZAVOSystemSettingRead::appName());
    ui::Size size = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { contentWidth(), 25 });
    label->setFrame({ kLeft, kTop, contentWidth(), size.height });
    return label;
}

// Sized from the same kind of sample text as the labels; the top is left to refresh().
std::shared_ptr<ZAVOReplyView> oneLineBubble()
{
    auto bubble = ui::View::make<ZAVOReplyView>(contentWidth());
    bubble->setLineNumber(1);
    bubble->setContentString(ZAVOSystemSettingRead::appName());
    bubble->setLeft(kLeft);
    return bubble;
}

// The one-line heights of title and bubble, measured once.
struct Heights {
    // Counts twice in a row's height, for the title and for the time, as both labels come from
    // oneLineLabel() and differ only in colour.
    double line;
    double bubble;
};
const Heights& heights()
{
    // The static is filled at the first call and kept for the life of the process, so a later
    // change of screen width or font does not reach it.
    static const Heights measured { oneLineLabel(ui::Color::black())->height(), oneLineBubble()->height() };
    return measured;
}

std::shared_ptr<Attachment> firstPhoto(const platform::store::ObjectPtr& model)
{
    return ZAVOMyReplyCell::photoAttachment(model);
}

} // namespace

std::shared_ptr<Attachment> ZAVOMyReplyCell::photoAttachment(const platform::store::ObjectPtr& model)
{
    // A model that is neither kind leaves this list empty, which ends in null below.
    std::vector<Attachment::Ptr> attachments;
    if (auto answer = std::dynamic_pointer_cast<Answer>(model))
        attachments = answer->attachments();
    else if (auto reply = std::dynamic_pointer_cast<TopicReply>(model))
        attachments = reply->attachments();
    auto sorted = Attachment::getAttachmentArrayListFromNSSetArray(attachments);
    return sorted.empty() ? nullptr : sorted.front();
}

ZAVOMyReplyCell::ZAVOMyReplyCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_titleLabel = oneLineLabel(ui::Color::black());
    m_replyView = oneLineBubble();
    m_timeLabel = oneLineLabel(ZAVOColor::purpleGrey());
    m_lineView = ui::View::make<ui::View>(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), 0.5 });
    m_lineView->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    contentView().addSubview(m_titleLabel);
    contentView().addSubview(m_replyView);
    contentView().addSubview(m_timeLabel);
    contentView().addSubview(m_lineView);
}

ZAVOMyReplyCell::~ZAVOMyReplyCell()
{
    // Lets go of the model while this class's own members still exist; in the base destructor they
    // would already be gone.
    setModel(nullptr);
}

std::shared_ptr<ui::ImageView> ZAVOMyReplyCell::photoView() const
{
    // The photo is not kept in a member but found by its tag among the direct subviews, so no
    // other subview of the content view may use kPhotoTag.
    for (const auto& subview : const_cast<ZAVOMyReplyCell*>(this)->contentView().subviews())
        if (subview->tag() == kPhotoTag)
            return std::dynamic_pointer_cast<ui::ImageView>(subview);
    return nullptr;
}

double ZAVOMyReplyCell::heightForModel(const platform::store::ObjectPtr& model)
{
    const Heights& h = heights();
    double photo = firstPhoto(model) ? kGap + kPhotoHeight : 0;
    // The terms follow the order of refresh(). With a line of 20 and a bubble of 40 a row is 15 +
    // 20 + 40 + 5 + 20 + 5 + 0.5 = 105.5 high; a photo adds 5 + 150, giving 260.5. The bubble has
    // no gap above it, neither under the title nor under the photo.
    return kTop + h.line + photo + h.bubble + kGap + h.line + kGap + 0.5;
}

namespace {

// Row times follow the rule of every list ("HH:mm" today, "M-d HH:mm" this
// year), not the long form of the pages.
std::string listTime(const std::optional<platform::Date>& posted)
{
    // A row without a time gets an empty text, which also clears the time of the row shown before.
    return posted ? NSDateZAVOAdditions::shortRelativeDate(*posted) : std::string();
}

// The bubble's text for a reply to a post: what is known of the post, or
// nothing when neither its author nor its text is.
std::string postQuoted(const std::string& nickname, const std::string& content)
{
    // With only the author known the text ends without the colon, as no quotation follows.
    if (content.empty())
        return nickname.empty() ? std::string() : "回复" + NSStringZAVOAddition::isolated(nickname) + "的帖子";
    return "回复" + NSStringZAVOAddition::isolated(nickname) + "的帖子:" + NSStringZAVOAddition::isolated(content);
}

} // namespace

void ZAVOMyReplyCell::refresh()
{
    // Taking the old photo out first keeps at most one tagged view in the cell, which photoView()
    // relies on, since it returns the first match.
    if (auto photo = photoView())
        photo->removeFromSuperview();
    const auto& model = this->model();
    if (auto answer = std::dynamic_pointer_cast<Answer>(model)) {
        m_titleLabel->setText(ZAVORowText::shown(answer->content()));
        m_replyView->setContentString("  回复" + NSStringZAVOAddition::isolated(answer->questionNickname()) + "的提问：" + NSStringZAVOAddition::isolated(answer->questionContent()));
        m_timeLabel->setText(listTime(answer->postTime()));
    } else if (auto accepted = std::dynamic_pointer_cast<AcceptedAnswer>(model)) {
        auto asker = accepted->account();
        // The owner reads "我" on one's own list and is the nickname otherwise. Without an account
        // it is empty, so setAccount() has to come before refresh() for these rows.
        std::string owner = m_account ? (m_account->isMe() ? std::string("我") : m_account->nickname()) : std::string();
        m_titleLabel->setText(NSStringZAVOAddition::isolated(asker ? asker->nickname() : std::string()) + "采纳了" + NSStringZAVOAddition::isolated(owner) + "的回复");
        m_replyView->setContentString("  " + accepted->answerContent());
        m_timeLabel->setText(listTime(accepted->postTime()));
    } else if (auto reply = std::dynamic_pointer_cast<TopicReply>(model)) {
        m_titleLabel->setText(ZAVORowText::shown(reply->content()));
        m_replyView->setContentString(postQuoted(reply->topicNickname(), reply->topicContent()));
        m_timeLabel->setText(listTime(reply->postTime()));
    }
    // With nothing known of the post answered the bubble stays out; the
    // row keeps its height.
    m_replyView->setHidden(m_replyView->contentString().value_or("").empty());
    m_titleLabel->setTop(kTop);
    // The bubble is placed even when hidden, because the time label below is measured from its
    // bottom.
    m_replyView->setTop(m_titleLabel->bottom());
    if (auto attachment = firstPhoto(model)) {
        auto photo = ui::View::make<ui::ImageView>(ui::Rect { kLeft, m_titleLabel->bottom() + kGap, kPhotoWidth, kPhotoHeight });
        photo->setTag(kPhotoTag);
        photo->setContentMode(ui::ContentMode::ScaleAspectFill);
        photo->setClipsToBounds(true);
        contentView().addSubview(photo);
        // Held weakly, so that a picture still loading does not keep the cell alive.
        std::weak_ptr<ui::View> weak = weak_from_this();
        // Holding the model itself, not just its address, means that no other object can take that
        // address while the load runs, so comparing the pointers is enough to tell whether the
        // cell still shows this row.
        auto shown = model;
        ZAVOAttachmentPicture::show(photo, *attachment, attachment->smallFileUrl(), [weak, shown] {
            auto self = std::static_pointer_cast<ZAVOMyReplyCell>(weak.lock());
            return self && self->model() == shown;
        });
        // Replaces the top set above: the photo now sits between title and bubble, and the time
        // label and separator follow it down.
        m_replyView->setTop(photo->bottom());
    }
    m_timeLabel->setTop(m_replyView->bottom() + kGap);
    m_lineView->setTop(m_timeLabel->bottom() + kGap);
}
