#pragma once
// ZAVOAnswerCell: the row of one answer on a question's page: a white card
// with the author row, the answer text with links and emoticons, one image
// area, the quoted answer this one replies to, the author's baby age and,
// for an accepted answer, the best-answer badge. A small button at the
// bottom right (popReplyButton) slides out a dark bar with accept, like and
// reply; the page attaches what those three do, and closes the bar of the
// cell that was active before through buttonActionBlock.
//
// Pictures: up to three image views share one frame, view 9999 + i showing
// attachment i of the attachments ordered by attId descending, the first on
// top; a tap opens the photo browser over every attachment on the one seen.
//
// heightForModel gives the row's height from the answer alone, measured
// with the same label style the cell draws with.
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/viewadditions/ZAVOSmallButton.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "frame/widgets/ZAVOReplyView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Answer;
class Attachment;

namespace ui {
class GestureRecognizer;
}

class ZAVOAnswerCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "answerCell";
    static constexpr int64_t kAuthorRowTag = 2;
    static constexpr int64_t kImageTagBase = 9999;
    static constexpr size_t kMaximumImageViews = 3;
    // The open bar: three buttons of 70 and four gaps of 2.5 on one's own
    // question, else two buttons and three gaps.
    static constexpr double kOwnQuestionBarWidth = 220;
    static constexpr double kOtherQuestionBarWidth = 147.5;
    static constexpr double kBarAnimationDuration = 0.25;
    static constexpr double kImageAreaHeight = 220;
    static constexpr double kQuoteHeight = 30;
    static constexpr const char* kQuoteFormat = "回复: ";

    using AvatarBlock = std::function<void(int64_t uid)>;
    using ButtonActionBlock = std::function<void(const std::shared_ptr<ZAVOAnswerCell>& cell)>;

    explicit ZAVOAnswerCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOAnswerCell() override;

    // The row height for an answer (0 for anything else).
    static double heightForModel(const platform::store::ObjectPtr& model);
    // The height of an answer's text in the answer label's style.
    static double heightForContent(const std::string& content);
    // The text width, W - 80 for the screen width W.
    static double textWidth();

    void refresh() override;
    // Closes the bar when it is open; the button ends unselected.
    void hidenPopView();
    // A tap on one of the image views.
    void showImageFullScreen(ui::GestureRecognizer& tap);
    // What a tap on popReplyButton does (tests of the bar call it too).
    void popReplyButtonTapped();

    std::shared_ptr<Answer> answer() const;

    // Kept for the list page; a tap on the avatar is the author row's own.
    const AvatarBlock& avatarBlock() const { return m_avatarBlock; }
    void setAvatarBlock(AvatarBlock block) { m_avatarBlock = std::move(block); }
    const ButtonActionBlock& buttonActionBlock() const { return m_buttonActionBlock; }
    void setButtonActionBlock(ButtonActionBlock block) { m_buttonActionBlock = std::move(block); }

    // The bar and its buttons are made on first use.
    const std::shared_ptr<ui::View>& popView();
    const std::shared_ptr<ui::Button>& acceptButton();
    const std::shared_ptr<ui::Button>& appreciationButton();
    const std::shared_ptr<ui::Button>& replyButton();
    const std::shared_ptr<ZAVOAvatarNameTimeView>& avatarNameTimeView() const { return m_avatarNameTimeView; }
    const std::shared_ptr<ui::Label>& babyAgeLabel() const { return m_babyAgeLabel; }
    const std::shared_ptr<MLLinkLabel>& answerLabel() const { return m_answerLabel; }
    const std::vector<std::shared_ptr<Attachment>>& attachmentsArray() const { return m_attachmentsArray; }
    const std::shared_ptr<ZAVOReplyView>& replyView();
    const std::shared_ptr<ui::View>& bgView();
    const std::shared_ptr<ZAVOSmallButton>& popReplyButton();
    const std::shared_ptr<ui::ImageView>& acceptedIcon();
    // 220 on a question of the current user (the accept button shown),
    // else 147.5 (hidden); recomputed on every call.
    double popViewWidth();
    // The image view of attachment i (tag 9999 + i), null without one.
    ui::ImageView* imageViewAt(size_t index);

    std::string className() const override { return "ZAVOAnswerCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> makeBarButton(const char* imageName, const char* title);
    void addImageViews(double top);

    AvatarBlock m_avatarBlock;
    ButtonActionBlock m_buttonActionBlock;
    std::shared_ptr<ui::View> m_popView;
    std::shared_ptr<ui::Button> m_acceptButton;
    std::shared_ptr<ui::Button> m_appreciationButton;
    std::shared_ptr<ui::Button> m_replyButton;
    std::shared_ptr<ZAVOAvatarNameTimeView> m_avatarNameTimeView;
    std::shared_ptr<ui::Label> m_babyAgeLabel;
    std::shared_ptr<MLLinkLabel> m_answerLabel;
    std::vector<std::shared_ptr<Attachment>> m_attachmentsArray;
    std::shared_ptr<ZAVOReplyView> m_replyView;
    std::shared_ptr<ui::View> m_bgView;
    std::shared_ptr<ZAVOSmallButton> m_popReplyButton;
    std::shared_ptr<ui::ImageView> m_acceptedIcon;
};
