/*
 * Shows a post as a picture card or a text card, decided by whether it has attachments. refresh
 * does the whole job from top to bottom: it fills the views, then places each from the frames of
 * those before it, so its steps depend on their order. heightForModel works without a cell and
 * shares the title's style, text and indent with refresh. Picture loading and keyword matching end
 * later, and each checks that the cell still shows what the work was started for before it changes
 * anything.
 */
#include "community/ZAVOTopicCell.h"

#include "community/ZAVOTopicCardParts.h"
#include "frame/base/ZAVOLoadingView.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVOEmoticonTable.h"
#include "frame/widgets/ZAVOKeywordHighlight.h"
#include "frame/widgets/ZAVORowCity.h"
#include "frame/widgets/ZAVORowText.h"
#include "frame/widgets/ZAVOUserTextStyle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/media/Attachment.h"
#include "service/support/additions/NSDateZAVOAdditions.h"
#include "service/support/additions/NSStringZAVOAddition.h"

#include <algorithm>

using namespace UILabelZAVOAdditions;

namespace {

// Keeps the text clear of the avatar's column, which starts at 72 % of the screen: at width 320
// this is 225.4.
double pictureTextWidth() { return ZAVOScreen::width() * 0.72 - 5; }

void styleLinkLabel(MLLinkLabel& label)
{
    ZAVOUserTextStyle::applyPlainLinks(label);
    label.setTextAlignment(ui::TextAlignment::Left);
}

// The title's style, shared by the drawn label and the row's measure.
void styleTitleLabel(MLLinkLabel& label)
{
    styleLinkLabel(label);
    // No limit on lines: a long title makes the row taller instead of being cut.
    label.setNumberOfLines(0);
    label.setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    label.setTextColor(ZAVOColor::darkGrey());
}

void styleContentLabel(MLLinkLabel& label)
{
    styleLinkLabel(label);
    // The limit matters for the row's height: heightForModel does not measure the body, which has
    // to fit within the fixed kTextCardExtra.
    label.setNumberOfLines(2);
    label.setFont(ZAVOFont::w3(14));
    label.setTextColor(ZAVOColor::purpleGrey());
}

std::shared_ptr<ui::Label> greyLabel()
{
    auto label = ui::View::make<ui::Label>();
    label->setNumberOfLines(1);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setFont(ZAVOFont::w3(11));
    label->setTextColor(ZAVOColor::grey());
    return label;
}

// The counters' and place's look: grey 11-point title beside a picture,
// no highlight.
std::shared_ptr<ui::Button> counterButton(const char* imageName, bool takesTouches)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->titleLabel()->setFont(ZAVOFont::w3(11));
    button->setTitleColor(ZAVOColor::grey());
    button->setBackgroundColor(ui::Color::clear());
    button->setImage(ui::Image::imageNamed(imageName));
    button->setAdjustsImageWhenHighlighted(false);
    button->setUserInteractionEnabled(takesTouches);
    return button;
}

// Used both to measure the row and to draw the title; a change made for only one of them would let
// the height and the text drift apart.
std::string trimmedTitle(const Topic& topic) { return ZAVORowText::shown(NSStringZAVOAddition::stringTrimmingEnter(topic.title())); }

} // namespace

ZAVOTopicCell::ZAVOTopicCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());

    m_backView = makeCardView();
    contentView().addSubview(m_backView);

    // The shared parts go onto the card first, so the labels and buttons added below lie over the
    // picture and its shade. Only the pointers are kept; parts() puts the struct together again
    // when it is needed.
    auto parts = ZAVOTopicCardParts::addTo(*m_backView);
    m_centerImgView = parts.centerImgView;
    m_maskImageView = parts.maskImageView;
    m_playButton = parts.playButton;
    m_avatarBackView = parts.avatarBackView;
    m_avatarView = parts.avatarView;

    m_titleLabel = ui::View::make<MLLinkLabel>();
    styleTitleLabel(*m_titleLabel);
    m_backView->addSubview(m_titleLabel);

    m_nameLabel = greyLabel();
    m_backView->addSubview(m_nameLabel);
    m_timeLabel = greyLabel();
    m_backView->addSubview(m_timeLabel);

    m_contentLabel = ui::View::make<MLLinkLabel>();
    styleContentLabel(*m_contentLabel);
    m_backView->addSubview(m_contentLabel);

    m_locationButton = counterButton("地理位置灰色", false);
    m_backView->addSubview(m_locationButton);
    m_replyCountButton = counterButton("reply", true);
    m_backView->addSubview(m_replyCountButton);
    m_viewCountButton = counterButton("viewCount", true);
    m_backView->addSubview(m_viewCountButton);

    m_tagButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Fixed at the card's upper left. On a text card that is where the title would begin, which is
    // why titleIndent moves the title aside.
    m_tagButton->setFrame({ kTextLeft, 10, kTagWidth, 22 });
    m_tagButton->setCornerRadius(3);
    m_tagButton->setClipsToBounds(true);
    m_tagButton->titleLabel()->setFont(ZAVOFont::w3(12));
    m_tagButton->setTitleColor(ui::Color::whiteColor());
    m_tagButton->setHidden(true);
    m_backView->addSubview(m_tagButton);
}

ZAVOTopicCell::~ZAVOTopicCell() { setModel(nullptr); }

std::shared_ptr<Topic> ZAVOTopicCell::topic() const { return std::dynamic_pointer_cast<Topic>(model()); }

double ZAVOTopicCell::heightForModel(const platform::store::ObjectPtr& model)
{
    auto topic = std::dynamic_pointer_cast<Topic>(model);
    // A missing model, or one that is not a post, gets a row without height.
    if (!topic)
        return 0;
    bool picture = !topic->attachments().empty();
    // At screen width 320 a picture card measures its title at 225.4, a plain text card at 310 and
    // a recommended text card at 310 − 50 = 260.
    double width = (picture ? pictureTextWidth() : ZAVOScreen::width() - 10) - titleIndent(*topic);
    double title = MLLinkLabel::heightOfText(&styleTitleLabel, trimmedTitle(*topic), width);
    // The extras cover everything but the title: a title 18 high gives 284 with a picture and 144
    // without.
    return (picture ? kPictureCardExtra : kTextCardExtra) + title;
}

double ZAVOTopicCell::titleIndent(const Topic& topic)
{
    if (!topic.isRecommended() || !topic.attachments().empty())
        return 0;
    // 44 + 6 = 50, so with kTextLeft the title begins 60 in.
    return kTagWidth + kTagGap;
}

std::string ZAVOTopicCell::cityShown(const std::optional<std::string>& city)
{
    // A post's author without a place reads as unknown, an empty one too.
    return ZAVORowCity::shown(city && city->empty() ? std::nullopt : city);
}

std::shared_ptr<Attachment> ZAVOTopicCell::firstAttachment(const Topic& topic)
{
    // The helper settles the order, and the front of its list is the one shown. An empty list
    // gives null, which pictureUrl tests for.
    auto ordered = Attachment::getAttachmentArrayListFromNSSetArray(topic.attachments());
    return ordered.empty() ? nullptr : ordered.front();
}

std::string ZAVOTopicCell::pictureUrl(const Topic& topic)
{
    auto first = firstAttachment(topic);
    // Without an attachment the address is empty even when the post has a cover.
    if (!first)
        return {};
    // A cover stands in for the first attachment's picture, except for a video, which keeps its
    // own address.
    if (!topic.coverImg().empty() && !first->FileIsVideo())
        return topic.coverImg();
    return first->middleFileUrl();
}

void ZAVOTopicCell::showTagWithTitletype(unsigned type)
{
    struct Kind {
        const char* title;
        ui::Color colour;
    };
    // Indexed by the TagType value, so the rows must stay in the enum's order: kEssence is 2 and
    // takes the third. The table is built on the first call and shared by all cells.
    static const Kind kinds[] = {
        { "活动", ZAVOColor::red() },
        { "推广", ui::Color::rgb(255, 200, 0) },
        { "精华", ui::Color::rgb(255, 107, 158) },
    };
    m_tagButton->setHidden(false);
    // Guards the table against a type of 3 or more; such a call still unhides the badge.
    if (type < std::size(kinds)) {
        m_tagButton->setTitle(kinds[type].title);
        m_tagButton->setBackgroundColor(kinds[type].colour);
    }
    m_backView->bringSubviewToFront(m_tagButton.get());
}

void ZAVOTopicCell::placeCounter(ui::Button& button, int64_t count) { ZAVOTopicCardParts::placeCounter(button, count); }

void ZAVOTopicCell::refresh()
{
    auto topic = this->topic();
    // Without a post nothing is touched, and the views keep what the last refresh gave them.
    if (!topic)
        return;
    const double width = ZAVOScreen::width();
    const double rowHeight = heightForModel(topic);

    // Both start hidden on each pass, because the code below only ever shows them: the play button
    // for a video, the badge for a recommended post. Otherwise a reused cell would carry them over
    // from its last post.
    m_playButton->setHidden(true);
    m_tagButton->setHidden(true);
    // Leaves 5 above and at the sides, while the lower edge meets the row's end; the gap between
    // two cards is the top margin of the lower one.
    m_backView->setFrame({ 5, 5, width - 10, rowHeight - 5 });

    ZAVOTopicCardParts::showAuthor(topic->account(), topic->postTime(), *m_avatarView, *m_nameLabel, *m_timeLabel);

    m_locationButton->setTitle(cityShown(topic->cityOptional()));
    m_locationButton->setTitleEdgeInsets({ 0, ZAVOTopicCardParts::kCounterInset, 0, 0 });
    m_locationButton->sizeToFit();
    // Widened by the same 7 the title was shifted, so the end of the place name is not squeezed.
    m_locationButton->setWidth(m_locationButton->width() + ZAVOTopicCardParts::kCounterInset);

    placeCounter(*m_replyCountButton, topic->commentCount());
    placeCounter(*m_viewCountButton, topic->viewCount());

    const bool picture = !topic->attachments().empty();
    double titleTop = 10;
    if (!picture) {
        m_centerImgView->setHidden(true);
        m_maskImageView->setHidden(true);
        m_playButton->setHidden(true);
        // The cell may have shown a picture card before, with its loading mark still up.
        if (m_loadingView)
            m_loadingView->dismiss();
        m_loadingView.reset();
        m_contentLabel->setHidden(false);
        m_contentLabel->setText(ZAVORowText::shown(ZAVORowText::untagged(topic->content())));
    } else {
        m_centerImgView->setHidden(false);
        m_maskImageView->setHidden(false);
        m_contentLabel->setHidden(true);
        showPicture(topic);
        // The picture's frame is fixed when the card is built, so the title starts at 200 + 10 =
        // 210 whether or not the picture has loaded.
        titleTop = m_centerImgView->bottom() + 10;
    }
    parts().placeAvatar(picture, rowHeight, width);

    if (topic->isRecommended())
        showTagWithTitletype(kEssence);
    // On a text card the badge stands where the title begins: the title
    // starts beside it (a picture card has it over the picture).
    const double titleLeft = titleIndent(*topic) + kTextLeft;
    const double titleMax = (picture ? pictureTextWidth() : width - 30) - titleIndent(*topic);
    m_titleLabel->setFrame({ titleLeft, titleTop, titleMax, 0 });
    // Set again on each pass and before the text, because applyKeywordRanges takes the expression
    // off this same label.
    m_titleLabel->setExpression(ZAVOEmoticonTable::expression());
    m_titleLabel->setText(trimmedTitle(*topic));
    ui::Size fitted = m_titleLabel->sizeThatFits({ titleMax, 0 });
    // The label shrinks to its text but not past titleMax. Its final height matters next, since
    // the name and the time hang from its bottom.
    m_titleLabel->setSize({ std::min(fitted.width, titleMax), fitted.height });

    m_nameLabel->setOrigin({ kTextLeft, m_titleLabel->bottom() });
    m_timeLabel->setOrigin({ m_nameLabel->right() + 10, m_titleLabel->bottom() });

    if (!picture) {
        m_contentLabel->setFrame({ kTextLeft, 0, pictureTextWidth(), 0 });
        // The width is fixed and the height comes from the text, up to two lines. The top is set
        // afterwards from the name label, which must already be placed.
        m_contentLabel->setSize(m_contentLabel->sizeThatFits({ pictureTextWidth(), 0 }));
        m_contentLabel->setTop(m_nameLabel->bottom() + 15);
    }

    // The plain title is already set and laid out here; the colours follow when the background
    // match returns.
    if (!m_keywordsArray.empty())
        checkAndRefreshKeywords();

    // Counted from the row's height but used inside the card, which is 5 shorter, so the counters'
    // centre lies 20 above the card's lower edge: a row of 284 gives 259 on a card 279 high.
    const double counterCentre = rowHeight - 25;
    m_locationButton->setLeft(kTextLeft);
    m_locationButton->setCenterY(counterCentre);
    // Each button is placed from the right edge of the one before, so their widths, set further
    // up, must be final by now.
    m_replyCountButton->setLeft(m_locationButton->right() + 15);
    m_replyCountButton->setCenterY(counterCentre);
    m_viewCountButton->setLeft(m_replyCountButton->right() + 15);
    m_viewCountButton->setCenterY(counterCentre);
}

ZAVOTopicCardParts ZAVOTopicCell::parts() const
{
    // Filled by position: the order has to follow the struct's fields. The picture and its shade
    // have the same type, so swapping them would still compile.
    return { m_centerImgView, m_maskImageView, m_playButton, m_avatarBackView, m_avatarView };
}

void ZAVOTopicCell::showPicture(const std::shared_ptr<Topic>& topic)
{
    // The address chosen now is remembered, so that the check below can tell whether the cell
    // would still choose it when the picture arrives.
    const std::string url = pictureUrl(*topic);
    std::weak_ptr<ui::View> weakCell = weak_from_this();
    parts().showPicture(m_loadingView, firstAttachment(*topic), url,
        [weakCell, weakTopic = std::weak_ptr<Topic>(topic), url] {
            // weak_from_this is typed for the base view, hence the cast back. A cell that is gone
            // gives null and the picture is not wanted.
            auto cell = std::static_pointer_cast<ZAVOTopicCell>(weakCell.lock());
            auto shown = cell ? cell->topic() : nullptr;
            // Testing `shown` first matters: a cell without a post and a released post are both
            // null and would compare equal. The address is compared as well, since the same post
            // may have got another cover or attachment meanwhile.
            return shown && shown == weakTopic.lock() && pictureUrl(*shown) == url;
        });
}

void ZAVOTopicCell::checkAndRefreshKeywords()
{
    auto topic = this->topic();
    // refresh has already tested the words, but this method is public and can be called on a cell
    // without either.
    if (!topic || m_keywordsArray.empty())
        return;
    // The ranges count positions in exactly this string, so it travels with the work and is the
    // one compared and coloured at the end.
    std::string title = ZAVORowText::shown(topic->title());
    std::weak_ptr<ui::View> weak = weak_from_this();
    std::weak_ptr<Topic> weakTopic = topic;
    // The words are copied into the callback: setKeywordsArray may replace the cell's own before
    // the result comes, and applyKeywordRanges compares the two. Cell and post are held weakly, so
    // a pending match keeps neither alive.
    ZAVOKeywordHighlight::matchInBackground(title, m_keywordsArray, className(),
        [weak, weakTopic, words = m_keywordsArray, title](const std::vector<platform::Range>& ranges) {
            auto self = std::static_pointer_cast<ZAVOTopicCell>(weak.lock());
            auto topic = weakTopic.lock();
            if (self && topic)
                self->applyKeywordRanges(topic, words, title, ranges);
        });
}

void ZAVOTopicCell::applyKeywordRanges(const std::shared_ptr<Topic>& topic, const std::vector<std::string>& words,
    const std::string& title, const std::vector<platform::Range>& ranges)
{
    // A cell given another post (or other words, or a changed title) since
    // the work started keeps what it shows now.
    if (model() != topic || m_keywordsArray != words || ZAVORowText::shown(topic->title()) != title) {
        platform::log::debug("search words: a result for a post no longer shown dropped");
        return;
    }
    // Plain text: the emoticon codes stay as they are written (refresh
    // gives the label its pictures back).
    m_titleLabel->setExpression(nullptr);
    m_titleLabel->setAttributedText(ZAVOKeywordHighlight::colouredText(title, ranges));
}
