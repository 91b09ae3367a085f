/*
 * Builds and fills the list row of one question. The constructor makes the lasting subviews once;
 * refresh() then sets text, size and place for the model the cell holds, working downward from
 * author row to text to city line, each top taken from the bottom of the piece above. The row
 * height comes from heightForModel(), which measures the same shownContent() in the same label
 * style, so list and cell agree on it. Search words are coloured later by a background match whose
 * result is checked against the cell's state. Model, search words and avatar block must be set
 * before refresh().
 */
#include "questions/ZAVOQuestionCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOKeywordHighlight.h"
#include "frame/widgets/ZAVOUserTextStyle.h"
#include "frame/widgets/ZAVORowCity.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/questions/Question.h"

#include <algorithm>

using namespace UILabelZAVOAdditions;

namespace {

constexpr double kTextLeftPadding = 15;
constexpr double kTextWidthInset = 125;
// The part of the row height that is neither question text nor city line: the author row and the
// fixed gaps. A gap changed in refresh() needs this number changed too, or the city line can leave
// the card.
constexpr double kQuestionRowExtra = 85;
constexpr double kReplyButtonSide = 35;

// At a screen width of 375 the text is 250 wide; starting at 65 it ends at 315, clear of the
// answers block, which begins at 375 - 45 = 330.
double textWidth() { return ZAVOScreen::width() - kTextWidthInset; }

// The question text's style, shared by the drawn label and the measure.
void styleContentLabel(MLLinkLabel& label)
{
    label.setNumberOfLines(2);
    ZAVOUserTextStyle::applyPlainLinks(label);
    label.setFont(ZAVOFont::w3(14));
    label.setTextColor(ZAVOColor::purpleGrey());
}

// The height of one line of the city row ("杭州市" in W3 11).
double cityLineHeight()
{
    // Measured once and kept while the program runs. The font must stay the one given to
    // m_locationLabel, or the row height allows for a line other than the drawn one.
    static const double height = [] {
        ui::Label probe;
        probe.setFont(ZAVOFont::w3(11));
        probe.setText("杭州市");
        return calLabelFrameWithBoundSize(probe, { 0, 0 }).height;
    }();
    return height;
}

ui::Size imageSize(const std::shared_ptr<ui::Image>& image) { return image ? image->size() : ui::Size {}; }

} // namespace

ZAVOQuestionCell::ZAVOQuestionCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    const double width = ZAVOScreen::width();
    contentView().setBackgroundColor(ZAVOColor::paleGrey());
    contentView().addSubview(bgView());

    m_contentLabel = ui::View::make<MLLinkLabel>();
    styleContentLabel(*m_contentLabel);
    contentView().addSubview(m_contentLabel);

    m_babyAgeLabel = babyAgeLabelWithFrame({ 10, 0, 180, 20 });
    contentView().addSubview(m_babyAgeLabel);

    m_replyButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_replyButton->setBackgroundColor(ui::Color::clear());
    m_replyButton->setEnabled(false);
    m_replyButton->setFrame({ width - 45, 0, kReplyButtonSide, kReplyButtonSide });
    m_replyButton->setTitle("回答");
    m_replyButton->titleLabel()->setFont(ui::Font::systemFontOfSize(10));
    m_replyButton->setTitleColor(ZAVOColor::red());
    m_replyButton->setTitleColor(ZAVOColor::red(), ui::ControlState::Disabled);
    // Pushes the title down by 16, which leaves the upper part of the 35-point block to the count
    // or the no-answer picture.
    m_replyButton->setTitleEdgeInsets({ 16, 0, 0, 0 });
    contentView().addSubview(m_replyButton);

    m_answerQuantityLabel = answerQuantityLabelWithFrame({});
    m_answerQuantityLabel->setTextAlignment(ui::TextAlignment::Center);
    m_answerQuantityLabel->setTextColor(ZAVOColor::red());
    m_answerQuantityLabel->setFont(ZAVOFont::w3(14));
    m_replyButton->addSubview(m_answerQuantityLabel);

    m_topImageView = ui::View::make<ui::ImageView>(ui::Rect { 0, 15, 16, 27.5 });
    m_topImageView->setRight(width - 12.5);
    contentView().addSubview(m_topImageView);

    m_rewardButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_rewardButton->setBackgroundImage(nullptr);
    m_rewardButton->setTop(15);
    m_rewardButton->setTitleColor(ZAVOColor::grey());
    m_rewardButton->titleLabel()->setFont(ZAVOFont::w3(11));
    contentView().addSubview(m_rewardButton);

    m_locationLabel = ui::View::make<ui::Label>();
    m_locationLabel->setFont(ZAVOFont::w3(11));
    m_locationLabel->setTextColor(ZAVOColor::grey());
    contentView().addSubview(m_locationLabel);

    m_doctorButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_doctorButton->setTitle("医生");
    m_doctorButton->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(10));
    m_doctorButton->setTitleColor(ui::Color::whiteColor());
    m_doctorButton->setBackgroundColor(ui::Color::rgb(58, 205, 141));
    m_doctorButton->setCornerRadius(2);
    m_doctorButton->setClipsToBounds(true);
    ui::Size title = calLabelFrameWithBoundSize(*m_doctorButton->titleLabel(), { 0, 0 });
    m_doctorButton->setSize({ title.width + 5, title.height + 3 });
    contentView().addSubview(m_doctorButton);

    contentView().addSubview(locationImageView());
    // Added after the count label and backed in white, so it covers the "0" that refresh() leaves
    // under it.
    m_replyButton->addSubview(noAnswerImageView());
}

ZAVOQuestionCell::~ZAVOQuestionCell() { setModel(nullptr); }

const std::shared_ptr<ui::View>& ZAVOQuestionCell::bgView()
{
    if (!m_bgView)
        m_bgView = makeCardView();
    return m_bgView;
}

const std::shared_ptr<ui::ImageView>& ZAVOQuestionCell::locationImageView()
{
    if (!m_locationImageView) {
        m_locationImageView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("地理位置灰色"));
    }
    return m_locationImageView;
}

const std::shared_ptr<ui::ImageView>& ZAVOQuestionCell::noAnswerImageView()
{
    if (!m_noAnswerImageView) {
        m_noAnswerImageView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("回答图标"));
        m_noAnswerImageView->setBackgroundColor(ui::Color::whiteColor());
    }
    return m_noAnswerImageView;
}

std::shared_ptr<Question> ZAVOQuestionCell::question() const { return std::dynamic_pointer_cast<Question>(model()); }

std::string ZAVOQuestionCell::cityShown(const std::optional<std::string>& city) { return ZAVORowCity::shown(city); }

std::vector<platform::Range> ZAVOQuestionCell::keywordRanges(const std::string& text,
    const std::vector<std::string>& words, const std::string& cellName)
{
    return ZAVOKeywordHighlight::keywordRanges(text, words, cellName);
}

std::string ZAVOQuestionCell::shownContent(const std::string& content)
{
    // The search stops at the first byte that is not '\n': "\n\nabc" starts at 2 and passes "abc"
    // on. An empty text, or one of line breaks alone, has no such byte and gives an empty string.
    size_t start = content.find_first_not_of('\n');
    return start == std::string::npos ? std::string() : ZAVORowText::shown(std::string_view(content).substr(start));
}

double ZAVOQuestionCell::heightForQuestionDetail(const std::string& content)
{
    // One label kept for measuring: the main loop measures every row.
    static const std::shared_ptr<MLLinkLabel> measure = [] {
        auto label = ui::View::make<MLLinkLabel>();
        styleContentLabel(*label);
        return label;
    }();
    // The label still holds the last text measured, so two calls must not overlap. The 0 as height
    // does not limit the result; the style's two lines do.
    measure->setFrame({ 0, 0, textWidth(), 0 });
    measure->setText(content);
    return measure->sizeThatFits({ textWidth(), 0 }).height;
}

double ZAVOQuestionCell::heightForModel(const platform::store::ObjectPtr& model)
{
    auto q = std::dynamic_pointer_cast<Question>(model);
    if (!q)
        return 0;
    return heightForQuestionDetail(shownContent(q->content())) + kQuestionRowExtra + cityLineHeight();
}

void ZAVOQuestionCell::refresh()
{
    auto q = question();
    if (!q)
        return;
    const double width = ZAVOScreen::width();
    const double rowHeight = heightForModel(q);

    // Author row, made anew unless the one shown shows the same.
    auto asker = q->account();
    const std::string asked = q->postTime() ? ZAVOAvatarNameTimeView::timeText(*q->postTime()) : std::string();
    ui::View* old = contentView().viewWithTag(kAuthorRowTag);
    // The order of the tests matters. Without a tagged view the first one settles it; once the
    // second has passed, m_avatarNameTimeView is known to be non-null and the third may use it. A
    // question without a post time compares, and is built, with an empty time text.
    if (!old || old != m_avatarNameTimeView.get() || !m_avatarNameTimeView->showsSameAs(asker.get(), asked)) {
        if (old)
            old->removeFromSuperview();
        m_avatarNameTimeView = q->postTime() ? ui::View::make<ZAVOAvatarNameTimeView>(asker, *q->postTime())
                                             : ui::View::make<ZAVOAvatarNameTimeView>(asker, std::string());
        m_avatarNameTimeView->setTag(kAuthorRowTag);
        m_avatarNameTimeView->setOrigin({ 15, 15 });
        contentView().addSubview(m_avatarNameTimeView);
    }
    // Set outside the branch so that a kept row also gets the current block. A block given to the
    // cell later reaches the row only at the next refresh().
    m_avatarNameTimeView->setAvatarBlock(m_avatarBlock);

    // Text, emoticons drawn by the label's expression.
    m_contentLabel->setFrame({ ZAVOAvatarNameTimeView::nameStartLeft() + kTextLeftPadding, 0, textWidth(), 0 });
    m_contentLabel->setAttributedText(ui::AttributedString(shownContent(q->content())));
    m_contentLabel->setSize(m_contentLabel->sizeThatFits({ textWidth(), 0 }));
    m_contentLabel->setTop(m_avatarNameTimeView->bottom() + 10);
    if (!m_keywordsArray.empty())
        checkAndRefreshKeywords();

    m_replyButton->setTop((rowHeight - m_replyButton->height()) * 0.5 + 7);

    // City and baby's age on one line below the text.
    const double lineTop = m_contentLabel->bottom() + 10;
    auto& pin = locationImageView();
    // Each piece on this line is sized before the next is placed, since its right edge gives the
    // next one's left: pin, 5, city, 10, age.
    pin->setSize(imageSize(pin->image()));
    pin->setOrigin({ 65, lineTop });
    m_locationLabel->setText(cityShown(q->cityOptional()));
    m_locationLabel->setSize(calLabelFrameWithBoundSize(*m_locationLabel, { 0, 0 }));
    m_locationLabel->setOrigin({ pin->right() + 5, lineTop });
    m_babyAgeLabel->setText(q->relativeBirthday());
    m_babyAgeLabel->setSize(calLabelFrameWithBoundSize(*m_babyAgeLabel, { 160, 15 }));
    m_babyAgeLabel->setOrigin({ m_locationLabel->right() + 10, lineTop });

    // Answers: the count, or the no-answer picture over it.
    auto& noAnswer = noAnswerImageView();
    // Zero and negative counts both take the no-answer branch. Positions here are in the button's
    // own coordinates, so its centre is 35 / 2 = 17.5.
    if (q->commentCount() > 0) {
        noAnswer->setHidden(true);
        m_answerQuantityLabel->setText(std::to_string(q->commentCount()));
        m_answerQuantityLabel->setSize(calLabelFrameWithBoundSize(*m_answerQuantityLabel, { 0, 0 }));
        m_answerQuantityLabel->setCenterX(m_replyButton->width() / 2);
        m_answerQuantityLabel->setTop(0);
    } else {
        m_answerQuantityLabel->setText("0");
        noAnswer->setHidden(false);
        noAnswer->setSize(imageSize(noAnswer->image()));
        noAnswer->setCenterX(m_replyButton->width() / 2);
        noAnswer->setTop(2);
    }

    placeTopRightMark(*q);

    m_doctorButton->setHidden(!q->isDoctorAnswer());
    if (q->isDoctorAnswer()) {
        m_doctorButton->setLeft(m_babyAgeLabel->right() + 5);
        m_doctorButton->setCenterY(m_babyAgeLabel->centerY());
    }

    // Starting at 5 with a height of rowHeight - 5, the card ends exactly at the row's bottom; the
    // space between two cards is the next row's 5 at the top.
    bgView()->setFrame({ 5, 5, width - 10, rowHeight - 5 });
}

void ZAVOQuestionCell::placeTopRightMark(const Question& q)
{
    const double width = ZAVOScreen::width();
    // A reused cell may still carry the last question's mark, so everything is reset first. The
    // view gets its width of 16 back before its right edge is set, because show() may have changed
    // the size: at 375 the left becomes 375 - 17.5 - 16 = 341.5.
    m_rewardButton->setHidden(true);
    m_topImageView->setFrame({ 0, 15, 16, 27.5 });
    m_topImageView->setRight(width - 17.5);
    m_topImageView->setHidden(false);
    auto show = [this](const char* name) {
        m_topImageView->setImage(ui::Image::imageNamed(name));
        m_topImageView->setSize(imageSize(m_topImageView->image()));
    };
    // The first match wins. A pinned question of type kReward skips the ribbon and is judged by
    // its reward, so with 20 it shows coins. A reward of 0 or -5 falls through to the photo test.
    if (q.type() != Question::kReward && q.isTop()) {
        show("置顶图标");
        m_topImageView->setTop(7.5);
    } else if (q.reward() >= 1) {
        m_rewardButton->setHidden(false);
        m_rewardButton->setTitle(std::to_string(q.reward()));
        // The number is sized before its right edge is fixed, at 355 on a width of 375; the coin
        // follows last, as it is placed from the number's left edge.
        m_rewardButton->setSize(calLabelFrameWithBoundSize(*m_rewardButton->titleLabel(), { 0, 0 }));
        m_rewardButton->setRight(width - 20);
        show("金币图标");
        m_topImageView->setTop(m_rewardButton->top());
        m_topImageView->setRight(m_rewardButton->left() - 5);
    } else if (!q.attachments().empty()) {
        // The picture mark stands clear of the card's top edge (the pinned
        // ribbon hangs from it).
        show("图片图标");
        m_topImageView->setTop(kPictureMarkTop);
    } else {
        m_topImageView->setHidden(true);
    }
}

void ZAVOQuestionCell::checkAndRefreshKeywords()
{
    auto q = question();
    if (!q || m_keywordsArray.empty())
        return;
    std::string shown = shownContent(q->content());
    // Weak pointers, so a pending match keeps neither cell nor question alive. weak_from_this() is
    // empty unless a shared_ptr owns the cell, and then no result would be applied.
    std::weak_ptr<ui::View> weak = weak_from_this();
    std::weak_ptr<Question> weakQuestion = q;
    ZAVOKeywordHighlight::matchInBackground(shown, m_keywordsArray, className(),
        [weak, weakQuestion, words = m_keywordsArray, shown](const std::vector<platform::Range>& ranges) {
            auto self = std::static_pointer_cast<ZAVOQuestionCell>(weak.lock());
            auto question = weakQuestion.lock();
            if (self && question)
                self->applyKeywordRanges(question, words, shown, ranges);
        });
}

void ZAVOQuestionCell::applyKeywordRanges(const std::shared_ptr<Question>& q, const std::vector<std::string>& words,
    const std::string& shown, const std::vector<platform::Range>& ranges)
{
    // A cell given another question (or other words, or a changed text)
    // since the work started keeps what it shows now.
    if (model() != q || m_keywordsArray != words || shownContent(q->content()) != shown) {
        platform::log::debug("search words: a result for a question no longer shown dropped");
        return;
    }
    // The ranges were found in this very string, so they fit it. Only the text is replaced; the
    // label keeps the frame refresh() gave it.
    m_contentLabel->setAttributedText(ZAVOKeywordHighlight::colouredText(shown, ranges));
}
