/*
 * Draws a post's card in the home feed and computes the height of its row. The constructor makes
 * the views that stay for the cell's life; refresh() then clears what the last row left, fills in
 * texts and counts, and has layoutPictures() add either the post's text or its pictures below the
 * title. heightForModel() works without a cell, from the same text preparation and label styles,
 * and refresh() places the bottom line by its result. A change to spacing, fonts or picture sizes
 * must therefore be made in both the drawing and the height.
 */
#include "home/ZAVOHomeTopicTableCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVORowCity.h"
#include "frame/widgets/ZAVOUserTextStyle.h"
#include "home/ZAVOHomeFeedTags.h"
#include "home/ZAVOHomePicture.h"
#include "home/ZAVOHomeRowText.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/home/Feed.h"
#include "service/media/Attachment.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <algorithm>

namespace {

// Serves as the left edge of texts and pictures and also as the title's top, below the author row.
constexpr double kTextLeft = 60;
// The left 60 and a right margin of 30 together.
constexpr double kTextInset = 90;
constexpr double kPictureHeight = 160;

// Taken from the screen and not from a cell, because heights are asked for before there is a cell
// to measure.
double textWidth() { return ZAVOScreen::width() - kTextInset; }

// One style for the drawn labels and the measures.
void styleLinkLabel(MLLinkLabel& label)
{
    // Links in feed cards stay plain text.
    ZAVOUserTextStyle::applyPlainLinks(label);
}
void styleTitleLabel(MLLinkLabel& label)
{
    styleLinkLabel(label);
    // Zero means no limit: a title shows in full and the card grows with it.
    label.setNumberOfLines(0);
    label.setFont(ui::Font::boldSystemFontOfSize(15));
    label.setTextColor(ZAVOColor::darkGrey());
}
void styleContentLabel(MLLinkLabel& label)
{
    styleLinkLabel(label);
    // At most two lines, so a long post adds no more than that to the card.
    label.setNumberOfLines(2);
    label.setFont(ui::Font::systemFontOfSize(14));
    label.setTextColor(ui::Color::rgb(102, 102, 102));
}

// Only the width limits the text here; the number of lines comes from the label's style. The label
// is left holding this text, so it must be one used for measuring only.
double measure(MLLinkLabel& label, const std::string& text)
{
    label.setFrame({ 0, 0, textWidth(), 0 });
    label.setText(text);
    return label.sizeThatFits({ textWidth(), 0 }).height;
}

double titleHeight(const std::string& text)
{
    // Made at the first call and used for all later ones, which spares building a label for each
    // row. Calls share it and must come one at a time.
    static const auto label = [] {
        auto made = ui::View::make<MLLinkLabel>();
        styleTitleLabel(*made);
        return made;
    }();
    return measure(*label, text);
}

double contentHeight(const std::string& text)
{
    static const auto label = [] {
        auto made = ui::View::make<MLLinkLabel>();
        styleContentLabel(*made);
        return made;
    }();
    return measure(*label, text);
}

std::shared_ptr<ui::Button> countButton(const char* imageName)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(ui::Image::imageNamed(imageName));
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(11));
    button->setTitleColor(ZAVOColor::grey());
    button->setBackgroundColor(ui::Color::clear());
    button->setAdjustsImageWhenHighlighted(false);
    // The gap of 7 between picture and title does not enter the button's fitted size, so the code
    // that sizes these buttons adds it.
    button->setTitleEdgeInsets({ 0, 7, 0, 0 });
    return button;
}

// Width: the picture, the count's text (within 70 x 18) and the gap of 7.
void sizeCountButton(ui::Button& button, const std::string& title)
{
    button.setTitle(title);
    ui::Size text = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*button.titleLabel(), { 70, 18 });
    auto image = button.currentImage();
    ui::Size picture = image ? image->size() : ui::Size {};
    // A picture 14 wide with a text 20 wide gives 14 + 20 + 7 = 41. With no text height the
    // picture's height is used, so the button does not collapse.
    button.setSize({ picture.width + text.width + 7, text.height > 0 ? text.height : picture.height });
}

} // namespace

ZAVOHomeTopicTableCell::ZAVOHomeTopicTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    contentView().setBackgroundColor(ui::Color::clear());
    m_backView = makeCardView();
    // Everything on the card keeps ten points or more clear of its rounded
    // corners, so a clip to them would change no pixel; it would only make
    // every text and picture of the row be drawn through a mask.
    m_backView->setClipsToBounds(false);
    contentView().addSubview(m_backView);

    m_tagButton = ZAVOHomeFeedTags::tagButton("", ui::Color::clear(), { 0, 20, 44, 22 });
    m_tagButton->setRight(m_backView->width() - 20);
    m_backView->addSubview(m_tagButton);

    m_playButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_playButton->setImage(ui::Image::imageNamed("play"));
    m_playButton->setSize({ 40, 40 });
    // Touches on the play mark pass it by, so it does not take a tap meant for the row.
    m_playButton->setUserInteractionEnabled(false);
    m_backView->addSubview(m_playButton);

    m_titleLabel = ui::View::make<MLLinkLabel>();
    styleTitleLabel(*m_titleLabel);
    m_titleLabel->setOrigin({ kTextLeft, kTextLeft });
    m_backView->addSubview(m_titleLabel);

    m_contentLabel = ui::View::make<MLLinkLabel>();
    styleContentLabel(*m_contentLabel);
    m_contentLabel->setLeft(kTextLeft);
    m_backView->addSubview(m_contentLabel);

    m_locationButton = countButton("地理位置灰色");
    m_locationButton->setUserInteractionEnabled(false);
    m_backView->addSubview(m_locationButton);
    m_viewCountButton = countButton("viewCount");
    m_backView->addSubview(m_viewCountButton);
    m_replyCountButton = countButton("reply");
    m_backView->addSubview(m_replyCountButton);
}

// Lets go of the model while the cell's own views still exist; once this body ends they are
// destroyed.
ZAVOHomeTopicTableCell::~ZAVOHomeTopicTableCell() { setModel(nullptr); }

// Null both when the cell has no model and when the model is not a Feed; refresh() treats the two
// alike.
std::shared_ptr<Feed> ZAVOHomeTopicTableCell::feed() const { return std::dynamic_pointer_cast<Feed>(model()); }

// Three squares, two gaps of 5, the left 60 and the right 30 fill the width: 60 + 10 + 30 = 100. A
// screen 400 wide gives squares of 100.
double ZAVOHomeTopicTableCell::squareSide() { return (ZAVOScreen::width() - 100) / 3; }

std::string ZAVOHomeTopicTableCell::cityShown(const std::optional<std::string>& city)
{
    return ZAVORowCity::shown(city);
}

// Each sum is 60 above the title, the title, a gap of 5, the body, and 45 for the bottom line.
// With text only that is title + text + 110. A model that is not a Feed gets 0.
double ZAVOHomeTopicTableCell::heightForModel(const platform::store::ObjectPtr& model)
{
    auto feed = std::dynamic_pointer_cast<Feed>(model);
    if (!feed)
        return 0;
    const double title = titleHeight(ZAVOHomeRowText::prepared(feed->title()));
    const size_t pictures = feed->attachments().size();
    if (pictures == 0)
        return title + contentHeight(ZAVOHomeRowText::prepared(ZAVORowText::untagged(feed->content()))) + 110;
    if (pictures <= 2)
        return title + 270;
    if (pictures == 3)
        return title + 110 + squareSide();
    // Two lines of squares with a gap of 5 between them: 60 + 5 + 5 + 45 = 115. This holds for any
    // count above three, so kMaxPictures must not call for a third line.
    return title + 115 + 2 * squareSide();
}

void ZAVOHomeTopicTableCell::refresh()
{
    // Nothing of the row shown before stays.
    m_tagButton->setHidden(true);
    m_playButton->setHidden(true);
    m_contentLabel->setHidden(true);
    // Picture tags run on from kFirstPictureTag without a gap, so the first one missing ends the
    // search.
    for (int64_t i = 0; i < kMaxPictures; ++i) {
        ui::View* picture = m_backView->viewWithTag(kFirstPictureTag + i);
        if (!picture)
            break;
        picture->removeFromSuperview();
    }
    auto row = feed();
    auto author = row ? row->fromUser() : nullptr;
    std::string posted = row && row->postTime() ? NSDateZAVOAdditions::shortRelativeDate(*row->postTime()) : std::string();
    // The author row is kept when it would show the same author and time again, which spares
    // making the avatar view anew. With no row it is false, so an emptied cell loses its author
    // too.
    const bool sameAuthorRow = row && m_authorView && m_authorView->showsSameAs(author.get(), posted + "发帖");
    if (!sameAuthorRow) {
        if (auto* old = m_backView->viewWithTag(kAuthorRowTag))
            old->removeFromSuperview();
        m_authorView.reset();
    }
    if (!row)
        return;
    const double rowHeight = heightForModel(row);
    // The last 5 points of the row stay free as the gap to the next card.
    m_backView->setHeight(rowHeight - 5);

    // Author: avatar (opens the profile), name (red for the system's own
    // users), shop mark, and when the post was made.
    if (!sameAuthorRow) {
        m_authorView = ui::View::make<ZAVOAvatarNameTimeView>(author, posted + "发帖");
        m_authorView->setTag(kAuthorRowTag);
        m_authorView->setOrigin({ 10, 10 });
        m_backView->addSubview(m_authorView);
    }

    // City, views, replies on the bottom line.
    m_locationButton->setTitle(cityShown(author ? author->cityOptional() : std::nullopt));
    m_locationButton->setSize(m_locationButton->sizeThatFits({ 0, 0 }));
    // Room for the title's inset of 7, which the fitted size leaves out.
    m_locationButton->setWidth(m_locationButton->width() + 7);
    m_locationButton->setLeft(kTextLeft);
    // The middle of the 45 points kept for this line lies near here: 20 below the body and 20
    // above the card's edge, which ends at rowHeight - 5.
    m_locationButton->setCenterY(rowHeight - 25);
    sizeCountButton(*m_viewCountButton, ZAVOHomeRowText::count(row->viewCount()));
    // Placed from left to right, each after the one before it, since the city's width changes from
    // row to row. The order of these steps matters.
    m_viewCountButton->setLeft(m_locationButton->right() + 15);
    m_viewCountButton->setCenterY(m_locationButton->centerY());
    sizeCountButton(*m_replyCountButton, ZAVOHomeRowText::count(row->commentCount()));
    m_replyCountButton->setLeft(m_viewCountButton->right() + 15);
    m_replyCountButton->setCenterY(m_locationButton->centerY());

    m_titleLabel->setFrame({ kTextLeft, kTextLeft, textWidth(), 0 });
    m_titleLabel->setText(ZAVOHomeRowText::prepared(row->title()));
    m_titleLabel->setSize(m_titleLabel->sizeThatFits({ textWidth(), 0 }));

    // Comes after the title has its final size, because the body starts from the title's bottom
    // edge.
    layoutPictures(*row, m_titleLabel->bottom() + 5);

    // An act type without a kind leaves the tag hidden, as it was set at the start.
    if (auto kind = ZAVOHomeFeedTags::kindOfActType(row->feedActType())) {
        m_tagButton->setTitle(kind->title);
        m_tagButton->setBackgroundColor(kind->colour);
        m_tagButton->setHidden(false);
    }
}

std::shared_ptr<ui::ImageView> ZAVOHomeTopicTableCell::addPicture(int64_t index, ui::Rect frame)
{
    auto picture = ui::View::make<ui::ImageView>(frame);
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    // The tag is how refresh() finds this picture again to remove it, so indexes must start at 0
    // and leave none out.
    picture->setTag(kFirstPictureTag + index);
    m_backView->addSubview(picture);
    return picture;
}

void ZAVOHomeTopicTableCell::layoutPictures(const Feed& row, double top)
{
    auto attachments = Attachment::getAttachmentArrayListFromNSSetArray(row.attachments());
    if (attachments.empty()) {
        m_contentLabel->setHidden(false);
        m_contentLabel->setFrame({ kTextLeft, top, textWidth(), 0 });
        m_contentLabel->setText(ZAVOHomeRowText::prepared(ZAVORowText::untagged(row.content())));
        m_contentLabel->setSize(m_contentLabel->sizeThatFits({ textWidth(), 0 }));
        return;
    }
    // A picture that comes after the cell was given another row is dropped.
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    // Held weakly, like the cell, so a picture still loading keeps neither of them alive.
    std::weak_ptr<platform::store::ManagedObject> weakRow = model();
    auto stillWanted = [weakSelf, weakRow] {
        auto self = std::static_pointer_cast<ZAVOHomeTopicTableCell>(weakSelf.lock());
        return self && self->model() == weakRow.lock();
    };
    // Captures the locals by reference, so it may be called only while this method runs.
    auto show = [&](int64_t index, ui::Rect frame, const std::string& url) {
        ZAVOHomePicture::load(addPicture(index, frame), url, "列表默认图", false, stillWanted);
    };
    const double width = ZAVOScreen::width();
    if (attachments.size() == 1) {
        const auto& only = *attachments.front();
        ui::Rect frame { kTextLeft, top, width - kTextInset, kPictureHeight };
        // A lone picture spans the full text width and takes the middle-sized file; the smaller
        // tiles below take the small one.
        show(0, frame, only.middleFileUrl());
        if (only.FileIsVideo()) {
            m_playButton->setCenter({ frame.midX(), frame.midY() });
            m_playButton->setHidden(false);
            // The picture was added after the play mark and would cover it otherwise.
            m_backView->bringSubviewToFront(m_playButton.get());
        }
        return;
    }
    if (attachments.size() == 2) {
        // 60 on the left, 30 on the right and a gap of 5 make 95. At width 375 each side is 140:
        // the second picture starts at 205 and ends at 345, 30 short of the edge.
        const double side = (width - 95) / 2;
        show(0, { kTextLeft, top, side, kPictureHeight }, attachments[0]->smallFileUrl());
        show(1, { kTextLeft + side + 5, top, side, kPictureHeight }, attachments[1]->smallFileUrl());
        return;
    }
    const double side = squareSide();
    // Pictures beyond kMaxPictures are not drawn, and the height does not count them either.
    const size_t count = std::min<size_t>(attachments.size(), size_t(kMaxPictures));
    for (size_t i = 0; i < count; ++i) {
        const double x = kTextLeft + double(i % 3) * (side + 5);
        // The whole-number division comes before the conversion and gives the line. With squares
        // of 100, index 4 lands at x = 60 + 105 = 165 and y = top + 105, the middle of the second
        // line.
        const double y = top + double(i / 3) * (side + 5);
        show(int64_t(i), { x, y, side, side }, attachments[i]->smallFileUrl());
    }
}
