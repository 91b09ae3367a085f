/*
 * Draws a tip as a card in a table row. The constructor builds the views once, and refresh refills
 * and places them whenever the row gets a model, so whatever depends on the tip has to be set
 * again there. Placement runs from top to bottom: the first attachment, or the lack of one, fixes
 * the avatar and the title's top, the name hangs below the title, the text below the name, and the
 * counters are measured up from the row's height. A picture load may finish after the row has
 * moved on to another tip, so its callbacks compare the picture's address with the one now shown.
 */
#include "knowledge/ZAVOTipsCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVORowText.h"
#include "frame/widgets/ZAVOUserTextStyle.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/knowledge/Tips.h"
#include "service/media/Attachment.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <algorithm>

using UILabelZAVOAdditions::calLabelFrameWithBoundSize;

namespace {

// The white disc is 4 wider than the avatar's 40, which leaves a rim of 2 all round it.
constexpr double kAvatarRingSide = 44;
constexpr double kPlaySide = 40;
constexpr double kLoadingSide = 60;
constexpr double kMaskHeight = 59;
constexpr double kTitleLeft = 10;
// Serves both as the title's left inset in a counter and as the extra width given to the button,
// so the shifted number still fits.
constexpr double kCounterInset = 7;
constexpr double kCounterGap = 15;
constexpr double kBottomMargin = 15;

// The text column: the left 72 % of the screen less the margins.
double textWidth() { return 0.72 * ZAVOScreen::width() - 20; }

ui::Color grey(double level) { return ui::Color::white(level); }

std::shared_ptr<ui::Label> smallLabel()
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ZAVOFont::w3(11));
    label->setTextColor(grey(0.6));
    label->setNumberOfLines(1);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// The tip's text labels: links detected but never active.
void styleLinkLabel(MLLinkLabel& label)
{
    ZAVOUserTextStyle::applyPlainLinks(label);
    label.setBackgroundColor(ui::Color::clear());
}

// Touches are switched off because the counters are there to be read, not pressed.
std::shared_ptr<ui::Button> counterButton(const char* imageName)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(ui::Image::imageNamed(imageName));
    button->titleLabel()->setFont(ZAVOFont::w3(11));
    button->setTitleColor(grey(0.6));
    button->setTitleEdgeInsets({ 0, kCounterInset, 0, 0 });
    button->setUserInteractionEnabled(false);
    return button;
}

// A counter's size: its picture and its number (measured within 70 by 18)
// side by side, and 7 for the inset.
ui::Size counterSize(const ui::Button& button, const std::string& text)
{
    // One label is shared by all cells for measuring, so this must stay on the UI thread. It comes
    // from smallLabel, whose font is the same as the counter's title font; a change to one font
    // must be made to the other or the widths will be wrong.
    static auto probe = smallLabel();
    probe->setText(text);
    ui::Size textSize = calLabelFrameWithBoundSize(*probe, { 70, 18 });
    auto image = button.imageForState(ui::ControlState::Normal);
    ui::Size imageSize = image ? image->size() : ui::Size {};
    // A picture 14 wide and a number 12 wide give 14 + 12 + 7 = 33. The picture's height stands in
    // if the text measures zero high.
    return { imageSize.width + textSize.width + kCounterInset, textSize.height > 0 ? textSize.height : imageSize.height };
}

// Gives null for an empty model as well as for one of another type, so callers need a single
// check.
std::shared_ptr<Tips> tipOf(const platform::store::ObjectPtr& model) { return std::dynamic_pointer_cast<Tips>(model); }

} // namespace

ZAVOTipsCell::ZAVOTipsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    const double w = ZAVOScreen::width();
    contentView().setBackgroundColor(ZAVOColor::paleGrey());
    m_backView = makeCardView();
    contentView().addSubview(m_backView);

    // The picture area, made once.
    m_centerImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, w - 10, kPictureAreaHeight });
    m_centerImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_centerImgView->setCornerRadius(5);
    m_centerImgView->setClipsToBounds(true);
    m_backView->addSubview(m_centerImgView);
    // The shade is a child of the picture view, so it is hidden and shown with it.
    m_maskImageView = ui::View::make<ui::ImageView>(ui::Rect { 0, kPictureAreaHeight - kMaskHeight, w - 10, kMaskHeight });
    m_maskImageView->setImage(ui::Image::imageNamed("帖子底部透明背景"));
    m_maskImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_maskImageView->setCornerRadius(5);
    m_maskImageView->setClipsToBounds(true);
    m_centerImgView->addSubview(m_maskImageView);
    m_playButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_playButton->setFrame({ 0, 0, kPlaySide, kPlaySide });
    m_playButton->setImage(ui::Image::imageNamed("play"));
    m_playButton->setUserInteractionEnabled(false);
    m_playButton->setCenter({ (w - 10) / 2, kPictureAreaHeight / 2 });
    // Unlike the shade, the play button is a child of the card, so hiding the picture does not
    // hide it; refresh sets its visibility separately.
    m_backView->addSubview(m_playButton);
    // Not added to any view here; showPicture puts it over the picture when there is something to
    // wait for.
    m_loadingView = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, kLoadingSide, kLoadingSide });

    m_titleLabel = ui::View::make<MLLinkLabel>();
    styleLinkLabel(*m_titleLabel);
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    m_titleLabel->setTextColor(grey(0.2));
    m_titleLabel->setNumberOfLines(1);
    m_backView->addSubview(m_titleLabel);

    m_contentLabel = ui::View::make<MLLinkLabel>();
    styleLinkLabel(*m_contentLabel);
    m_contentLabel->setFont(ZAVOFont::w3(14));
    m_contentLabel->setTextColor(ZAVOColor::purpleGrey());
    m_contentLabel->setNumberOfLines(2);
    m_backView->addSubview(m_contentLabel);

    m_nameLabel = smallLabel();
    m_backView->addSubview(m_nameLabel);
    m_timeLabel = smallLabel();
    m_backView->addSubview(m_timeLabel);

    m_locationButton = counterButton("地理位置灰色");
    m_backView->addSubview(m_locationButton);
    m_viewCountButton = counterButton("viewCount");
    m_backView->addSubview(m_viewCountButton);
    m_replyCountButton = counterButton("reply");
    m_backView->addSubview(m_replyCountButton);

    m_avatarBackView = ui::View::make<ui::View>(ui::Rect { 0, 0, kAvatarRingSide, kAvatarRingSide });
    m_avatarBackView->setBackgroundColor(ui::Color::whiteColor());
    m_avatarBackView->setCornerRadius(kAvatarRingSide / 2);
    m_backView->addSubview(m_avatarBackView);
    m_avatarView = ui::View::make<ZAVOAvatarView>(ui::Rect { 0, 0, kAvatarSide, kAvatarSide }, std::nullopt, false, false, 0);
    m_backView->addSubview(m_avatarView);

    m_tagButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_tagButton->setFrame({ 10, 10, 44, 22 });
    m_tagButton->setCornerRadius(3);
    m_tagButton->setClipsToBounds(true);
    m_tagButton->titleLabel()->setFont(ZAVOFont::w3(12));
    m_tagButton->setTitleColor(ui::Color::whiteColor());
    m_tagButton->setUserInteractionEnabled(false);
    m_backView->addSubview(m_tagButton);
}

// A model that is not a tip counts as one without pictures. refresh sizes the card from this same
// result, so the card follows any change made here.
double ZAVOTipsCell::heightForModel(const platform::store::ObjectPtr& model)
{
    auto tip = tipOf(model);
    return tip && !tip->attachments().empty() ? kPictureHeight : kTextHeight;
}

std::string ZAVOTipsCell::placeText(const std::string& city)
{
    if (city.empty())
        return kUnknownCity;
    auto dash = city.find('-');
    if (dash == std::string::npos)
        return city;
    // For "ab-cd-ef" the dashes are at 2 and 5, so 5 - 2 - 1 = 2 characters from position 3 give
    // "cd". With one dash the rest of the text is taken, and a text ending in its only dash gives
    // an empty string.
    auto next = city.find('-', dash + 1);
    return city.substr(dash + 1, next == std::string::npos ? std::string::npos : next - dash - 1);
}

void ZAVOTipsCell::showTagWithTitletype(uint64_t type)
{
    // Unhides the tag before looking at the type, so a type without a case still leaves it
    // visible. refresh hides the tag first and calls this before it places the title, which
    // depends on whether the tag is visible.
    m_tagButton->setHidden(false);
    switch (type) {
    case 2:
        m_tagButton->setTitle("精华");
        m_tagButton->setBackgroundColor(ui::Color::rgb(255, 107, 158));
        break;
    case 1:
        m_tagButton->setTitle("推广");
        m_tagButton->setBackgroundColor(ui::Color::rgb(255, 200, 0));
        break;
    case 0:
        m_tagButton->setTitle("活动");
        m_tagButton->setBackgroundColor(ZAVOColor::red());
        break;
    default:
        break;
    }
}

void ZAVOTipsCell::refresh()
{
    auto tip = tipOf(model());
    // These three go before the check for a tip, so nothing of them is left over from the row's
    // previous use.
    m_playButton->setHidden(true);
    m_tagButton->setHidden(true);
    m_loadingView->dismiss();
    if (!tip)
        return;

    const double w = ZAVOScreen::width();
    const double h = heightForModel(tip);
    // The card starts 5 down and is 5 shorter than the row, so its lower edge meets the row's.
    m_backView->setFrame({ 5, 5, w - 10, h - 5 });

    // Author.
    auto author = tip->account();
    m_avatarView->setImageUrlString(author ? author->profileImageOptional() : std::nullopt);
    m_avatarView->setIsConsultant(author && author->isCounsellor());
    m_avatarView->setUid(author ? author->uid() : 0);
    m_nameLabel->setText(author ? author->shownNickname() : std::string());
    // Both colours are set explicitly because a reused cell may still carry the red of a system
    // user.
    m_nameLabel->setTextColor(author && author->isSystemUser() ? ZAVOColor::red() : grey(0.6));
    m_nameLabel->setSize(calLabelFrameWithBoundSize(*m_nameLabel, { 120, 20 }));
    auto posted = tip->postTime();
    m_timeLabel->setText((posted ? NSDateZAVOAdditions::shortRelativeDate(*posted) : std::string()) + "发帖");
    m_timeLabel->setSize(calLabelFrameWithBoundSize(*m_timeLabel, { 120, 20 }));

    // Place.
    m_locationButton->setTitle(placeText(author ? author->city() : std::string()));
    m_locationButton->sizeToFit();
    // Makes room for the title's left inset, as counterSize does for the other two.
    m_locationButton->setWidth(m_locationButton->width() + kCounterInset);

    // Counters.
    std::string replies = std::to_string(tip->commentCount());
    std::string views = std::to_string(tip->viewCount());
    m_replyCountButton->setTitle(replies);
    m_replyCountButton->setSize(counterSize(*m_replyCountButton, replies));
    m_viewCountButton->setTitle(views);
    m_viewCountButton->setSize(counterSize(*m_viewCountButton, views));

    // Picture or text.
    double titleTop = 0;
    // Must be filled before showPicture runs, since the load's callbacks look in this array to see
    // whether their picture is still the one shown.
    m_attachmentsArray = Attachment::getAttachmentArrayListFromNSSetArray(tip->attachments());
    if (m_attachmentsArray.empty()) {
        m_centerImgView->setHidden(true);
        m_contentLabel->setHidden(false);
        m_contentLabel->setText(ZAVORowText::shown(tip->content()));
        m_avatarView->setTop((h - kAvatarSide) / 2);
        titleTop = 20;
    } else {
        m_contentLabel->setHidden(true);
        m_centerImgView->setHidden(false);
        showPicture(m_attachmentsArray.front());
        m_playButton->setHidden(!m_attachmentsArray.front()->FileIsVideo());
        // The avatar's centre sits on the picture's lower edge, half over the picture and half
        // below it.
        m_avatarView->setCenterY(kPictureAreaHeight);
        titleTop = kPictureAreaHeight + 20;
    }
    // Centres the avatar in the right 28 % of the screen width, beside the text column. At a width
    // of 375 that is 270 + (105 - 40) / 2 = 302.5.
    m_avatarView->setLeft(0.72 * w + (0.28 * w - kAvatarSide) / 2);
    m_avatarBackView->setCenter(m_avatarView->center());
    // The disc is raised first and the avatar second, so the avatar ends up on top of its rim.
    m_backView->bringSubviewToFront(m_avatarBackView.get());
    m_backView->bringSubviewToFront(m_avatarView.get());

    // Title: one line of the text column. On a card without a picture the
    // tag stands where the title begins, so the title starts after it.
    if (tip->isRecommended())
        showTagWithTitletype(2);
    // With the tag visible and no picture the title starts at 10 + 44 + 6 = 60; over a picture the
    // tag is out of the title's way.
    const double titleLeft = !m_tagButton->isHidden() && m_attachmentsArray.empty() ? m_tagButton->right() + 6 : kTitleLeft;
    m_titleLabel->setText(ZAVORowText::shown(tip->title()));
    ui::Size fit = m_titleLabel->sizeThatFits({ 0, 0 });
    // The shift is taken off the width, so the right limit stays put: at a screen width of 375 the
    // column is 250, and a title starting at 60 gets at most 200, ending at 260 as an unshifted
    // one would.
    m_titleLabel->setFrame({ titleLeft, titleTop, std::min(fit.width, textWidth() - (titleLeft - kTitleLeft)),
        m_titleLabel->font().lineHeight() });

    // The name needs the title's final frame, and the time and the text need the name's, so this
    // order matters.
    m_nameLabel->setOrigin({ kTitleLeft, m_titleLabel->bottom() + 8 });
    m_timeLabel->setOrigin({ m_nameLabel->right() + 10, m_nameLabel->top() });
    if (!m_contentLabel->isHidden()) {
        ui::Size size = m_contentLabel->sizeThatFits({ textWidth(), 0 });
        m_contentLabel->setFrame({ kTitleLeft, m_nameLabel->bottom() + 15, textWidth(), size.height });
    }
    placeCounters(h, kTitleLeft);
}

// Goes from left to right, each button starting 15 after the previous one's right edge, so their
// widths must be final. The height is the row's, not the card's: for 150 the buttons end at 135 in
// a card 145 high, 10 above its edge.
void ZAVOTipsCell::placeCounters(double height, double left)
{
    m_locationButton->setLeft(left);
    m_locationButton->setBottom(height - kBottomMargin);
    m_viewCountButton->setLeft(m_locationButton->right() + kCounterGap);
    m_viewCountButton->setBottom(height - kBottomMargin);
    m_replyCountButton->setLeft(m_viewCountButton->right() + kCounterGap);
    m_replyCountButton->setBottom(height - kBottomMargin);
}

void ZAVOTipsCell::showPicture(const std::shared_ptr<Attachment>& attachment)
{
    const std::string url = attachment->middleFileUrl();
    if (!attachment->image())
        m_loadingView->showInView(m_centerImgView);
    // The load belongs to the tip shown now: a cell given another tip
    // meanwhile drops it.
    std::weak_ptr<ui::View> weakCell = weak_from_this();
    // Holds the cell weakly, so a pending load does not keep it alive. A cell that is gone, or
    // that now shows a tip without pictures, answers false.
    auto stillShown = [weakCell, url] {
        auto self = std::static_pointer_cast<ZAVOTipsCell>(weakCell.lock());
        return self && !self->m_attachmentsArray.empty() && self->m_attachmentsArray.front()->middleFileUrl() == url;
    };
    ZAVOAttachmentPicture::show(m_centerImgView, attachment, url,
        { .placeholder = kPlaceholderImageName,
            .loaderOptions = ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority
                | ui::ImageLoaderOption::CacheMemoryOnly,
            .keepOnAttachment = true,
            .stillWanted = stillShown,
            .loaded = {},
            .finished = [weakLoading = std::weak_ptr<ZAVOLoadingView>(m_loadingView), stillShown] {
                // The loading view is shared by successive tips of the cell, so a late finish for
                // an earlier picture must not dismiss it while the current one is still loading.
                if (auto loading = weakLoading.lock(); loading && stillShown())
                    loading->dismiss();
            } });
}
