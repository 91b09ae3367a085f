#pragma once
// ZAVOQuestionDetailHeadView: the table header of a question's page: the
// asker's author row with a follow button (none on one's own question),
// the text with emoticons and links of the allowed hosts, the baby's age,
// up to six photos one under another (a tap opens the browser over all of
// them) and, for a reward question, the coins offered. heightForQuestion
// sizes it before it is laid out, with the same text layout it draws with.
//
// The follow button shows the asker's stored follow status: 0 not
// followed, 1 "已关注", 2 "互相关注"; any other value leaves it as it is.
#include "frame/base/ZAVOBaseView.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Attachment;
class Question;

class ZAVOQuestionDetailHeadView : public ZAVOBaseView {
public:
    using AvatarBlock = std::function<void(int32_t uid)>;

    static constexpr int64_t kAuthorRowTag = 7456;
    static constexpr int64_t kPhotoTagBase = 9999;
    static constexpr size_t kMaxPhotos = 6;
    static constexpr double kPhotoHeight = 175;
    static constexpr double kPhotoStep = 185;
    static constexpr double kExtraHeight = 120;
    static constexpr const char* kCoinsImageName = "金币图标";

    ZAVOQuestionDetailHeadView(ui::Rect frame, std::shared_ptr<Question> question);
    ~ZAVOQuestionDetailHeadView() override;

    // Lays the header out for the question.
    void refresh();
    // The asker's stored follow status on the button.
    void setFollowStatus();
    // Follows or unfollows the asker as the button shows her (a guest goes
    // to login; one request at a time, ZAVOFollowAction).
    void updateFollowStatus();
    // Opens the browser over every photo, on the one of the tapped view.
    void showImageFullScreen(int64_t tag);

    // The text's height at the header's width, emoticons included.
    static double heightForContent(const std::string& content);
    static double heightForQuestion(const Question& question);

    const AvatarBlock& avatarBlock() const { return m_avatarBlock; }
    void setAvatarBlock(AvatarBlock block) { m_avatarBlock = std::move(block); }
    const std::shared_ptr<Question>& question() const { return m_question; }
    const std::shared_ptr<ZAVOAvatarNameTimeView>& avatarNameTimeView() const { return m_avatarNameTimeView; }
    const std::shared_ptr<MLLinkLabel>& detailLael() const { return m_detailLael; }
    const std::shared_ptr<ui::Label>& babyAgeLabel() const { return m_babyAgeLabel; }
    const std::vector<std::shared_ptr<Attachment>>& attachmentsArray() const { return m_attachmentsArray; }
    // Made on first use; only added when the question is not the user's.
    const std::shared_ptr<ui::Button>& followButton();
    bool hasFollowButton() const { return m_followButton && m_followButton->superview(); }
    const std::shared_ptr<ui::Button>& coinsView() const { return m_coinsView; }

    std::string className() const override { return "ZAVOQuestionDetailHeadView"; }

private:
    void addPhoto(size_t index, double top);

    AvatarBlock m_avatarBlock;
    std::shared_ptr<Question> m_question;
    std::shared_ptr<ZAVOAvatarNameTimeView> m_avatarNameTimeView;
    std::shared_ptr<MLLinkLabel> m_detailLael;
    std::shared_ptr<ui::Label> m_babyAgeLabel;
    std::vector<std::shared_ptr<Attachment>> m_attachmentsArray;
    std::shared_ptr<ui::Button> m_followButton;
    std::shared_ptr<ui::Button> m_coinsView;
};
