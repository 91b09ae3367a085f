/*
 * Shows one answer as a table row: author, linked text, age label, stacked pictures, quoted reply,
 * accepted badge and a sliding bar of buttons. The constructor adds the lasting views; refresh()
 * runs for each new answer, rebuilds the author row and pictures and places the rest from top to
 * bottom. heightForModel() adds up the same parts without a cell's views, and refresh() sizes the
 * card from it, so a change to one usually needs the other. The bar is added at the first tap, and
 * the small button's selected state records whether it is open.
 */
#include "questions/ZAVOAnswerCell.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UIImageImageColor.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "frame/widgets/ZAVOPhotoBrowserSupport.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/questions/Answer.h"
#include "service/questions/Question.h"
#include "service/support/additions/NSStringZAVOAddition.h"

#include <algorithm>

using namespace UILabelZAVOAdditions;

namespace {

constexpr double kTextLeft = 65;
constexpr double kRowExtra = 90.5;
// The bar is 35 high and its buttons 30, which leaves 2.5 above and below, the same as the gap
// between them.
constexpr double kBarHeight = 35;
constexpr double kBarButtonWidth = 70;
constexpr double kBarButtonHeight = 30;
constexpr double kBarGap = 2.5;
constexpr double kImageHeight = 200;

// The answer text's style, shared by the drawn label and the measure.
void styleAnswerLabel(MLLinkLabel& label)
{
    label.setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    label.setTextColor(ZAVOColor::purpleGrey());
    label.setBackgroundColor(ui::Color::clear());
    label.setNumberOfLines(0);
    label.setTextAlignment(ui::TextAlignment::Left);
    label.setAllowLineBreakInsideLinks(false);
    label.setLinkTextAttributes(std::nullopt);
    label.setActiveLinkTextAttributes(std::nullopt);
    label.setDataDetectorTypes(MLDataDetectorType::URL);
    label.setAllowLinkArray(ZAVOImageTextManage::linkAllowList());
}

// An answer without an author gives an empty age text rather than failing.
std::string relativeBirthdayOf(const Answer& answer)
{
    auto author = answer.account();
    return author ? author->relativeBirthday() : std::string();
}

// Decides for both the measured height and the drawn bubble, so the two agree on whether there is
// a quote.
bool hasQuote(const Answer& answer) { return !answer.referAnswerContent().empty(); }

} // namespace

ZAVOAnswerCell::ZAVOAnswerCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    contentView().setBackgroundColor(ZAVOColor::paleGrey());
    // Added first so that the card lies behind everything else in the row.
    contentView().addSubview(bgView());

    m_answerLabel = ui::View::make<MLLinkLabel>();
    styleAnswerLabel(*m_answerLabel);
    // Captures nothing of the cell, so the label that stores it holds no reference back to its
    // owner.
    m_answerLabel->setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
        if (link)
            ZAVOViewControllerTransManage::sharedInstance().gotoWebViewControllerWithUrl(link->linkValue(), std::nullopt);
    });
    contentView().addSubview(m_answerLabel);

    m_babyAgeLabel = babyAgeLabelWithFrame({});
    contentView().addSubview(m_babyAgeLabel);

    contentView().addSubview(popReplyButton());
}

// Lets go of the answer while this class's members still exist. Should this lead to refresh(), it
// finds no answer and returns.
ZAVOAnswerCell::~ZAVOAnswerCell() { setModel(nullptr); }

// Taken from the screen rather than the cell's bounds, so measuring needs no laid-out cell. On a
// 375-point screen it is 295, and text starting at 65 ends at 360, 15 short of the edge.
double ZAVOAnswerCell::textWidth() { return ZAVOScreen::width() - 35 - 45; }

// Null when there is no model or it is of another type, so callers test the result.
std::shared_ptr<Answer> ZAVOAnswerCell::answer() const { return std::dynamic_pointer_cast<Answer>(model()); }

// --- views made on first use -------------------------------------------------

const std::shared_ptr<ui::View>& ZAVOAnswerCell::bgView()
{
    if (!m_bgView)
        m_bgView = makeCardView();
    return m_bgView;
}

const std::shared_ptr<ui::ImageView>& ZAVOAnswerCell::acceptedIcon()
{
    if (!m_acceptedIcon)
        m_acceptedIcon = ui::View::make<ui::ImageView>(ui::Image::imageNamed("最佳答案"));
    return m_acceptedIcon;
}

const std::shared_ptr<ZAVOReplyView>& ZAVOAnswerCell::replyView()
{
    if (!m_replyView) {
        // Made with width 0; refresh() sets the real maximum width before it gives the bubble its
        // text.
        m_replyView = ui::View::make<ZAVOReplyView>(0.0);
        m_replyView->setViewBackColor(ZAVOColor::paleGrey());
        // One line only, because heightForModel() adds a fixed height for a quote, however long it
        // is.
        m_replyView->setLineNumber(1);
    }
    return m_replyView;
}

const std::shared_ptr<ZAVOSmallButton>& ZAVOAnswerCell::popReplyButton()
{
    if (!m_popReplyButton) {
        m_popReplyButton = ui::View::make<ZAVOSmallButton>();
        m_popReplyButton->setImage(ui::Image::imageNamed("弹出回复点赞功能按钮"));
        // Made in the constructor, before the cell has a weak self: the cell
        // owns the button, so the button's action cannot outlive it.
        m_popReplyButton->addAction([this](ui::Control&) { popReplyButtonTapped(); }, ui::ControlEvent::TouchUpInside);
    }
    return m_popReplyButton;
}

// Gives the three bar buttons one look. Size and corners are left to layoutSubviews(), and no
// action is attached here.
std::shared_ptr<ui::Button> ZAVOAnswerCell::makeBarButton(const char* imageName, const char* title)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setBackgroundColor(ui::Color::clear());
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    // Moves the title 7 points away from the icon on its left.
    button->setTitleEdgeInsets({ 0, 7, 0, 0 });
    button->setBackgroundImage(UIImageImageColor::imageWithColor(ui::Color::rgb(255, 107, 158)), ui::ControlState::Highlighted);
    button->setImage(ui::Image::imageNamed(imageName));
    button->setTitle(title);
    return button;
}

const std::shared_ptr<ui::Button>& ZAVOAnswerCell::acceptButton()
{
    if (!m_acceptButton)
        m_acceptButton = makeBarButton("问题采纳图标", "采纳");
    return m_acceptButton;
}

const std::shared_ptr<ui::Button>& ZAVOAnswerCell::appreciationButton()
{
    if (!m_appreciationButton)
        m_appreciationButton = makeBarButton("提问点赞", "赞");
    return m_appreciationButton;
}

const std::shared_ptr<ui::Button>& ZAVOAnswerCell::replyButton()
{
    if (!m_replyButton)
        m_replyButton = makeBarButton("提问回复", "回复");
    return m_replyButton;
}

const std::shared_ptr<ui::View>& ZAVOAnswerCell::popView()
{
    if (!m_popView) {
        m_popView = ui::View::make();
        // Clipping hides the buttons while the bar is narrow, so they come into view as its width
        // grows from 0.
        m_popView->setClipsToBounds(true);
        m_popView->setBackgroundColor(ui::Color::rgb(57, 45, 73));
        m_popView->addSubview(acceptButton());
        m_popView->addSubview(appreciationButton());
        m_popView->addSubview(replyButton());
    }
    return m_popView;
}

// Besides returning the open width, this shows or hides the accept button, so it has to run again
// whenever the answer may have changed. Only the asker gets the wider bar; a missing answer,
// question or account counts as someone else's question.
double ZAVOAnswerCell::popViewWidth()
{
    auto a = answer();
    auto question = a ? Question::findByQuestionId(a->questionId()) : nullptr;
    auto asker = question ? question->account() : nullptr;
    bool own = asker && asker->isMe();
    acceptButton()->setHidden(!own);
    return own ? kOwnQuestionBarWidth : kOtherQuestionBarWidth;
}

ui::ImageView* ZAVOAnswerCell::imageViewAt(size_t index)
{
    // Null when the tag belongs to no picture, for example for an attachment beyond those given a
    // view.
    return dynamic_cast<ui::ImageView*>(contentView().viewWithTag(kImageTagBase + int64_t(index)));
}

// --- heights -----------------------------------------------------------------

double ZAVOAnswerCell::heightForContent(const std::string& content)
{
    return MLLinkLabel::heightOfText(&styleAnswerLabel, content, textWidth());
}

// Adds the text, the age label, a fixed area if there are pictures, a fixed area if there is a
// quote, and the constant rest of the row. Two attachments add as much as one, because the
// pictures lie on top of each other. Anything that is not an answer has height 0.
double ZAVOAnswerCell::heightForModel(const platform::store::ObjectPtr& model)
{
    auto a = std::dynamic_pointer_cast<Answer>(model);
    if (!a)
        return 0;
    // Has to go through the same shown() conversion as in refresh(), or the measured text would
    // differ from the drawn one.
    double height = heightForContent(ZAVORowText::shown(a->content()));
    // One age label kept for measuring, as for the text.
    static const auto age = babyAgeLabelWithFrame({});
    age->setText(relativeBirthdayOf(*a));
    height += calLabelFrameWithBoundSize(*age, { 0, 0 }).height;
    if (!a->attachments().empty())
        height += kImageAreaHeight;
    if (hasQuote(*a))
        height += kQuoteHeight;
    return height + kRowExtra;
}

// --- refresh -----------------------------------------------------------------

void ZAVOAnswerCell::refresh()
{
    // Without an answer the row is left as it was.
    auto a = answer();
    if (!a)
        return;

    // What the previous answer left: the badge, the author row, the pictures.
    acceptedIcon()->removeFromSuperview();
    // The lookup yields one view at a time, so the inner loop repeats until none with that tag is
    // left. A picture kept from the last answer would otherwise be found by tag in place of the
    // new one.
    for (int64_t tag : { kAuthorRowTag, kImageTagBase, kImageTagBase + 1, kImageTagBase + 2 })
        while (ui::View* old = contentView().viewWithTag(tag))
            old->removeFromSuperview();
    // Cleared here because it is filled again only if the new answer has pictures.
    m_attachmentsArray.clear();

    // An answer without a post time gets an author row with an empty time text.
    m_avatarNameTimeView = a->postTime() ? ui::View::make<ZAVOAvatarNameTimeView>(a->account(), *a->postTime())
                                         : ui::View::make<ZAVOAvatarNameTimeView>(a->account(), std::string());
    m_avatarNameTimeView->setOrigin({ 15, 15.5 });
    m_avatarNameTimeView->setTag(kAuthorRowTag);
    contentView().addSubview(m_avatarNameTimeView);

    const double width = textWidth();
    // The width is fixed first, then the text is set and the height fitted to it. Everything
    // further down is placed from this label's bottom edge, so its size and origin have to be
    // final before going on.
    m_answerLabel->setFrame({ kTextLeft, 0, width, 0 });
    m_answerLabel->setAttributedText(ui::AttributedString(ZAVORowText::shown(a->content())));
    m_answerLabel->setSize(m_answerLabel->sizeThatFits({ width, 0 }));
    m_answerLabel->setOrigin({ kTextLeft, m_avatarNameTimeView->bottom() + 10 });

    m_babyAgeLabel->setText(relativeBirthdayOf(*a));
    m_babyAgeLabel->setSize(calLabelFrameWithBoundSize(*m_babyAgeLabel, { 100, 26 }));
    // Only the left edge set here lasts; the top is set again below, once it is known whether
    // pictures and a quote come between.
    m_babyAgeLabel->setOrigin({ m_answerLabel->left(), m_answerLabel->bottom() + 5 });

    const bool pictures = !a->attachments().empty();
    if (pictures) {
        m_attachmentsArray = Attachment::getAttachmentArrayListFromNSSetArray(a->attachments());
        addImageViews(m_answerLabel->bottom() + 10);
    }

    // The area is counted from the text's bottom and is the same amount that heightForModel()
    // adds, so it includes the 10 points above the pictures.
    const double imageArea = pictures ? kImageAreaHeight : 0;
    auto& bubble = replyView();
    if (hasQuote(*a)) {
        bubble->setMaxWidth(width);
        bubble->setContentString(kQuoteFormat + NSStringZAVOAddition::isolated(a->referAnswerContent()));
        bubble->setOrigin({ m_answerLabel->left(), m_answerLabel->bottom() + imageArea });
        contentView().addSubview(bubble);
        // With a quote the age label goes 10 below the bubble, whose origin already allows for the
        // pictures; without one it goes 5 below the text plus any picture area.
        m_babyAgeLabel->setTop(bubble->bottom() + 10);
    } else {
        bubble->removeFromSuperview();
        m_babyAgeLabel->setTop(m_answerLabel->bottom() + 5 + imageArea);
    }

    auto& card = bgView();
    // Five points less than the row, which leaves a strip between one card and the next.
    card->setHeight(heightForModel(a) - 5);

    if (a->isAccepted()) {
        // Placed from the card's edges and added after the card, text and pictures, so it lies
        // over them.
        auto& badge = acceptedIcon();
        badge->setTop(card->top());
        badge->setRight(card->right() - 15);
        contentView().addSubview(badge);
    }
}

void ZAVOAnswerCell::addImageViews(double top)
{
    // Attachments beyond the limit get no view but stay in m_attachmentsArray, which is what the
    // browser is given.
    const size_t count = std::min(m_attachmentsArray.size(), kMaximumImageViews);
    // Available because refresh() runs after construction; in the constructor the weak self would
    // still be empty.
    std::weak_ptr<ui::View> weakCell = weak_from_this();
    // The last made lies on top: made from the end, so the first attachment
    // is the one seen and the browser opens on it.
    for (size_t k = count; k-- > 0;) {
        // k runs down to 0 without wrapping, as it is tested before it is decreased: a count of 3
        // gives 2, 1, 0, and a count of 0 gives no pass.
        const auto& attachment = m_attachmentsArray[k];
        // All pictures get the same frame, so only the topmost can be seen.
        auto view = ui::View::make<ui::ImageView>(ui::Rect { kTextLeft, top, textWidth(), kImageHeight });
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        // The tag carries the attachment's index, which showImageFullScreen() and imageViewAt()
        // turn back into a place in the array.
        view->setTag(kImageTagBase + int64_t(k));
        ZAVOAttachmentPicture::show(view, *attachment, ZAVOAttachmentPicture::urlForDrawnWidth(*attachment, textWidth()),
            [weakCell] { return !weakCell.expired(); });
        view->setUserInteractionEnabled(true);
        // The cell owns the view and the view its recogniser, so a strong reference to the cell
        // here would close a cycle and keep all of them alive.
        view->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>([weakCell](ui::GestureRecognizer& tap) {
            if (tap.state() != ui::GestureRecognizerState::Recognized)
                return;
            if (auto cell = std::static_pointer_cast<ZAVOAnswerCell>(weakCell.lock()))
                cell->showImageFullScreen(tap);
        }));
        contentView().addSubview(view);
    }
}

// --- the bar -----------------------------------------------------------------

void ZAVOAnswerCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    const double W = ZAVOScreen::width();
    auto& button = popReplyButton();
    // Only the size of 50 by 50 lasts from this frame; the next two lines set the position from
    // the right and bottom edges.
    button->setFrame({ W - 15, 0, 50, 50 });
    button->setRight(W);
    button->setBottom(contentView().bottom() + 5);

    auto& bar = popView();
    // Also settles whether the accept button shows. The bar's own width is not set here, because
    // the open and close animations control it.
    const double barWidth = popViewWidth();
    bar->setHeight(kBarHeight);
    bar->setCornerRadius(kBarHeight / 2);
    // An open bar keeps its right edge at the button's side, so a layout
    // pass while it is open does not slide it over the button.
    bar->setLeft(button->isSelected() ? button->left() + 10 - bar->width() : button->left() - 10);
    bar->setCenterY(button->centerY());

    auto place = [](ui::Button& b) {
        b.setSize({ kBarButtonWidth, kBarButtonHeight });
        b.setCornerRadius(kBarButtonHeight / 2);
        b.setClipsToBounds(true);
    };
    auto& reply = replyButton();
    auto& like = appreciationButton();
    auto& accept = acceptButton();
    for (auto* b : { reply.get(), like.get(), accept.get() })
        place(*b);
    // The buttons are placed from the right, against the full open width and not the bar's present
    // one, which may be 0. For an open width w, reply spans w - 72.5 to w - 2.5, like w - 145 to w
    // - 75, and accept ends at w - 147.5.
    reply->setRight(barWidth - kBarGap);
    reply->setCenterY(kBarHeight / 2);
    like->setRight(reply->left() - kBarGap);
    like->setCenterY(reply->centerY());
    accept->setRight(like->left() - kBarGap);
    accept->setCenterY(like->centerY());
}

void ZAVOAnswerCell::popReplyButtonTapped()
{
    // Kept alive while the page's callback runs.
    auto self = std::static_pointer_cast<ZAVOAnswerCell>(shared_from_this());
    auto& bar = popView();
    // Later refreshes add new pictures and author rows above a bar that is already there, so it is
    // brought to the front again.
    if (bar->superview() == &contentView())
        contentView().bringSubviewToFront(bar.get());
    else
        contentView().addSubview(bar);
    setNeedsLayout();
    // Laid out at once, because the animation below starts from the button's position and needs
    // the bar's height and its buttons in place.
    layoutIfNeeded();

    // Runs before the selected state is toggled, so the callback still sees the state from before
    // this tap.
    if (auto block = m_buttonActionBlock)
        block(self);

    auto& button = popReplyButton();
    // The bar's right edge, which stays put while the bar opens or closes. On a 375-point screen
    // the button starts at 325, so this is 335, and an open bar of width w starts at 335 - w.
    const double side = button->left() + 10;
    const double open = popViewWidth();
    // Holds the bar by shared pointer, so the bar lives as long as an animation that still uses
    // it.
    auto shape = [bar](double left, double width, double alpha) {
        bar->setLeft(left);
        bar->setWidth(width);
        bar->setAlpha(alpha);
    };
    if (button->isSelected()) {
        // Sets the starting shape without animation, so the movement does not depend on where
        // layout left the bar.
        shape(side - open, open, 1);
        ui::Animator::animate(kBarAnimationDuration, [shape, side] { shape(side, 0, 0.1); });
    } else {
        shape(side, 0, 0.1);
        ui::Animator::animate(kBarAnimationDuration, [shape, side, open] { shape(side - open, open, 1); });
    }
    // Toggled last, since the branch above needs the old state; from here on layoutSubviews()
    // reads the new one.
    button->setSelected(!button->isSelected());
}

void ZAVOAnswerCell::hidenPopView()
{
    auto& button = popReplyButton();
    // Tests the member instead of calling popView(), so closing a row whose bar was never opened
    // does not build one.
    if (button->isSelected() && m_popView) {
        auto bar = m_popView;
        ui::Animator::animate(kBarAnimationDuration, [bar] {
            // Read before the width changes, because the right edge moves with it. A bar ending at
            // 335 shrinks to nothing at 345.
            double left = bar->right() + 10;
            bar->setAlpha(0.1);
            bar->setLeft(left);
            bar->setWidth(0);
        });
    }
    // Cleared rather than toggled, so calling this on a closed row leaves it closed.
    button->setSelected(false);
}

// --- the photo browser -------------------------------------------------------

void ZAVOAnswerCell::showImageFullScreen(ui::GestureRecognizer& tap)
{
    // The second picture has the base tag plus 1 and so starts the browser at index 1. A tap
    // without a view, or a tag below the base, starts it at 0.
    int64_t start = tap.view() ? tap.view()->tag() - kImageTagBase : 0;
    ZAVOPhotoBrowserSupport::showAttachments(m_attachmentsArray, [this](size_t i) -> ui::View* { return imageViewAt(i); },
        start < 0 ? 0 : size_t(start));
}
