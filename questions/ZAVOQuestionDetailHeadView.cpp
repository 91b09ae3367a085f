/*
 * Builds the header's lasting subviews once in the constructor and lays them out from top to
 * bottom in refresh, which must run before the header shows a question. Each refresh replaces the
 * author row and the photos and moves the text, age and coins below them, every position coming
 * from the bottom or side of the view placed before. Photos carry their index in their tag, which
 * leads a tap back to the right attachment. The static height methods repeat the same sums without
 * building a view, so a change of spacing has to be made in both places.
 */
#include "questions/ZAVOQuestionDetailHeadView.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVOFollowButton.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "frame/widgets/ZAVOPhotoBrowserSupport.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/questions/Question.h"

#include <algorithm>

namespace {

constexpr double kMargin = 15;

// Read from the screen on every call and not from the frame: a 375 point screen gives 345.
double detailTextWidth() { return ZAVOScreen::width() - 2 * kMargin; }

// The text's style, shared by the shown label and the measure.
void styleDetailLabel(MLLinkLabel& label)
{
    // Every setting that can change the text's height belongs here; one set only on the shown
    // label would make the measured height differ from the drawn one.
    label.setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 16));
    label.setNumberOfLines(0);
    label.setTextAlignment(ui::TextAlignment::Left);
    label.setAllowLineBreakInsideLinks(false);
    label.setLinkTextAttributes(std::nullopt);
    label.setActiveLinkTextAttributes(std::nullopt);
    label.setDataDetectorTypes(MLDataDetectorType::URL);
    label.setAllowLinkArray(ZAVOImageTextManage::linkAllowList());
}

} // namespace

ZAVOQuestionDetailHeadView::ZAVOQuestionDetailHeadView(ui::Rect frame, std::shared_ptr<Question> question)
    : ZAVOBaseView(frame)
    , m_question(std::move(question))
{
    setBackgroundColor(ui::Color::whiteColor());
    setClipsToBounds(false);
    auto me = Account::me();
    auto asker = m_question ? m_question->account() : nullptr;
    // Only a match of both uids leaves the button out; with no current account, or a question
    // without an asker, it is still added.
    if (!me || !asker || me->uid() != asker->uid())
        addSubview(followButton());

    m_detailLael = ui::View::make<MLLinkLabel>();
    styleDetailLabel(*m_detailLael);
    m_detailLael->setTextColor(ui::Color::rgb(85, 85, 85));
    m_detailLael->setBackgroundColor(ui::Color::clear());
    m_detailLael->setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
        if (link)
            ZAVOViewControllerTransManage::sharedInstance().gotoWebViewControllerWithUrl(link->linkValue(), std::nullopt);
    });
    m_detailLael->setLeft(kMargin);
    addSubview(m_detailLael);

    // This frame only lasts until refresh, which sets size, left and top from the question.
    m_babyAgeLabel = UILabelZAVOAdditions::babyAgeLabelWithFrame({ 10, 84, 180, 20 });
    addSubview(m_babyAgeLabel);

    m_coinsView = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_coinsView->setTitle(" ");
    m_coinsView->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 11));
    m_coinsView->setTitleColor(ui::Color::white(0.6));
    m_coinsView->setImage(ui::Image::imageNamed(kCoinsImageName));
    m_coinsView->sizeToFit();
    m_coinsView->setTop(m_babyAgeLabel->top());
    m_coinsView->setLeft(m_babyAgeLabel->right() + 10);
    addSubview(m_coinsView);
}

ZAVOQuestionDetailHeadView::~ZAVOQuestionDetailHeadView() = default;

const std::shared_ptr<ui::Button>& ZAVOQuestionDetailHeadView::followButton()
{
    // Calling this on one's own question makes a button but adds it nowhere, which is why
    // hasFollowButton also looks at the superview.
    if (!m_followButton) {
        m_followButton = ZAVOFollowButton::make();
        m_followButton->setOrigin({ ZAVOScreen::width() - ZAVOFollowButton::kSide - ZAVOFollowButton::kEdgeInset, 20 });
        // Works only after the member is assigned, since setFollowStatus returns at once while
        // there is no button.
        setFollowStatus();
        // Drops whatever actions the button came with, so that a tap runs the header's own one
        // alone.
        m_followButton->removeAllActions();
        // Made in the constructor, before a weak reference exists: the
        // button belongs to the header and never outlives it while it acts.
        m_followButton->addAction([this](ui::Control&) { updateFollowStatus(); }, ui::ControlEvent::TouchUpInside);
    }
    return m_followButton;
}

void ZAVOQuestionDetailHeadView::refresh()
{
    // Found by tag and removed first, otherwise a second refresh would stack another row on the
    // old one.
    if (auto* old = viewWithTag(kAuthorRowTag))
        old->removeFromSuperview();
    // Covers tags 9999 to 10004; the inner loop goes on until no view with that tag is left.
    for (int64_t tag = kPhotoTagBase; tag < kPhotoTagBase + int64_t(kMaxPhotos); ++tag)
        while (auto* photo = viewWithTag(tag))
            photo->removeFromSuperview();
    // Emptied before the null check, so a header without a question keeps neither photos nor
    // coins.
    m_attachmentsArray.clear();
    m_coinsView->setHidden(true);
    if (!m_question)
        return;

    auto asker = m_question->account();
    auto postTime = m_question->postTime();
    m_avatarNameTimeView = postTime ? ui::View::make<ZAVOAvatarNameTimeView>(asker, *postTime)
                                    : ui::View::make<ZAVOAvatarNameTimeView>(asker, std::string());
    m_avatarNameTimeView->setTag(kAuthorRowTag);
    m_avatarNameTimeView->setOrigin({ kMargin, 15 });
    // The uid is fixed at this refresh, 0 without an asker, while the block is looked up at the
    // tap and may therefore be set later.
    m_avatarNameTimeView->setAvatarBlock([this, uid = asker ? asker->uid() : 0] {
        if (m_avatarBlock)
            m_avatarBlock(uid);
    });
    addSubview(m_avatarNameTimeView);
    if (m_followButton)
        m_followButton->setCenterY(m_avatarNameTimeView->centerY());

    m_detailLael->setAttributedText(ui::AttributedString(m_question->content()));
    // The width must be set and the height measured before anything below reads bottom().
    m_detailLael->setFrame({ kMargin, m_avatarNameTimeView->bottom() + 20, detailTextWidth(), 0 });
    m_detailLael->setHeight(m_detailLael->sizeThatFits({ detailTextWidth(), 0 }).height);

    m_babyAgeLabel->setText(m_question->relativeBirthday());
    m_babyAgeLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_babyAgeLabel, { detailTextWidth(), 20 }));
    m_babyAgeLabel->setLeft(kMargin);
    // Holds for a question without photos; with photos the top is set again below the last one.
    m_babyAgeLabel->setTop(m_detailLael->bottom() + 10);

    auto attachments = m_question->attachments();
    if (!attachments.empty()) {
        // The array keeps every attachment though at most six are drawn: with seven, the browser
        // can still reach the last.
        m_attachmentsArray = Attachment::getAttachmentArrayListFromNSSetArray(attachments);
        size_t shown = std::min(m_attachmentsArray.size(), kMaxPhotos);
        double top = 0;
        for (size_t i = 0; i < shown; ++i) {
            // The step is the photo's 175 plus a gap of 10. With six photos the last starts 935
            // below the text, and the age goes 1120 below it.
            top = m_detailLael->bottom() + 10 + kPhotoStep * double(i);
            addPhoto(i, top);
        }
        m_babyAgeLabel->setTop(top + kPhotoHeight + 10);
    }

    int64_t reward = m_question->reward();
    if (reward >= 1) {
        m_coinsView->setHidden(false);
        m_coinsView->setTitle(std::to_string(reward));
        m_coinsView->setImageEdgeInsets({ 0, -8, 0, 0 });
        m_coinsView->sizeToFit();
        // Placed last because it needs the age label's final size and top, which the photos may
        // have moved.
        m_coinsView->setTop(m_babyAgeLabel->top());
        m_coinsView->setLeft(m_babyAgeLabel->right() + 15);
    }
}

void ZAVOQuestionDetailHeadView::addPhoto(size_t index, double top)
{
    // The index must lie within m_attachmentsArray, so refresh fills the array before its loop.
    const auto& attachment = m_attachmentsArray[index];
    auto photo = ui::View::make<ui::ImageView>(ui::Rect { kMargin, top, detailTextWidth(), kPhotoHeight });
    int64_t tag = kPhotoTagBase + int64_t(index);
    photo->setTag(tag);
    photo->setContentMode(ui::ContentMode::ScaleAspectFill);
    photo->setClipsToBounds(true);
    ZAVOAttachmentPicture::show(photo, *attachment, ZAVOAttachmentPicture::urlForDrawnWidth(*attachment, detailTextWidth()));
    photo->setUserInteractionEnabled(true);
    // The header owns the photo and the photo its recognizer; a strong reference here would close
    // a cycle and keep all three alive.
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    photo->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>([weakSelf, tag](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureRecognizerState::Recognized)
            return;
        if (auto self = std::static_pointer_cast<ZAVOQuestionDetailHeadView>(weakSelf.lock()))
            self->showImageFullScreen(tag);
    }));
    addSubview(photo);
}

void ZAVOQuestionDetailHeadView::showImageFullScreen(int64_t tag)
{
    // Undoes the tag: 10001 gives index 2, and a tag below the base falls back to the first photo.
    int64_t start = tag - kPhotoTagBase;
    ZAVOPhotoBrowserSupport::showAttachments(m_attachmentsArray,
        [this](size_t i) { return viewWithTag(kPhotoTagBase + int64_t(i)); }, start < 0 ? 0 : size_t(start));
}

void ZAVOQuestionDetailHeadView::setFollowStatus()
{
    if (!m_followButton || !m_question)
        return;
    if (auto asker = m_question->account())
        ZAVOFollowButton::applyStatus(*m_followButton, asker->followStatus());
}

void ZAVOQuestionDetailHeadView::updateFollowStatus()
{
    // The answer may come after the page has closed, so the callbacks hold the header weakly.
    std::weak_ptr<ui::View> weak = weak_from_this();
    if (!m_followButton)
        return;
    ZAVOFollowButton::toggle(*m_followButton, m_question ? m_question->account() : nullptr,
        [weak] {
            if (auto self = std::static_pointer_cast<ZAVOQuestionDetailHeadView>(weak.lock()))
                self->setFollowStatus();
        },
        [weak] { return !weak.expired(); });
}

double ZAVOQuestionDetailHeadView::heightForContent(const std::string& content)
{
    return MLLinkLabel::heightOfText(&styleDetailLabel, content, detailTextWidth());
}

double ZAVOQuestionDetailHeadView::heightForQuestion(const Question& question)
{
    // Six and seven photos both give the text's height + 1110 + 120; the 120 is added whether or
    // not coins are shown.
    size_t photos = std::min(question.attachments().size(), kMaxPhotos);
    return heightForContent(question.content()) + kPhotoStep * double(photos) + kExtraHeight;
}
