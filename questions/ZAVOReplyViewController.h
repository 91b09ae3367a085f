#pragma once
// ZAVOReplyViewController: the screen on which a question is answered, or
// one of its answers replied to, with a text of 2 to 600 characters and at
// most one photo. The action bar over the keyboard holds the photo button
// (camera or album, one photo) and dictation. Sending makes an `Answer`,
// uploads the photo (a fresh UUID + ".jpg", also its attachment's id),
// creates the answer on the service once the upload is in and saves it.
// Success removes the draft, takes the question out of the list of
// questions waiting for a first answer (tag 3 -> -1), counts the answer on
// it, posts "ANSWER_FINISH_NOTIFY", closes, and 1.5 s later shows the
// service's notice (coins granted) or "发送成功".
//
// Every send is an attempt with its own number, carried by its upload
// results: a result of an attempt that is no longer current (the upload
// failed, the composer was cancelled or has gone) changes nothing, so an
// attempt makes at most one create call. An answer whose create call
// failed is never shown as sent (it keeps `seqId` 0); the next send sends
// that same answer again (same `answerId`, the input's text, the earlier
// attempt's attachments deleted) instead of storing a second one. Cancel
// deletes it; so does a failed upload.
//
// The text is kept as a draft under "draft_question_answer" on every change
// (dictation included) and put into the input before the base first
// focuses it, so the early focus finds text and removes nothing. The key is
// shared by every question: a draft written for one question shows up when
// answering another. Failures keep the text, the draft and the photo.
#include "frame/base/ZAVOSendViewController.h"
#include "platform/ui/images/ImagePickerController.h"
#include "questions/ZAVOComposerSupport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Answer;
class ZAVOScreenArguments;
class ZAVOSmallButton;

namespace ui {
class Image;
class Label;
} // namespace ui

class ZAVOReplyViewController : public ZAVOSendViewController, public ui::ImagePickerControllerDelegate {
public:
    static constexpr const char* kAnswerTitle = "回答";
    static constexpr const char* kReplyTitleFormat = "回复: %@";
    static constexpr const char* kDraftKey = "draft_question_answer";
    static constexpr const char* kPlaceHolderText = "回答问题可获1金币～!";
    static constexpr const char* kSendingText = "发送中";
    static constexpr const char* kSuccessText = "发送成功";
    static constexpr const char* kSendFailedText = "发送失败";
    static constexpr const char* kOnePhotoOnlyText = "只能发1张图片";
    static constexpr const char* kNoCameraText = "相机不可用";
    static constexpr const char* kFinishNotification = "ANSWER_FINISH_NOTIFY";
    static constexpr const char* kPhotoButtonImage = "输入框拍照";
    static constexpr const char* kVoiceButtonImage = "输入框语音";
    static constexpr uint32_t kMinimumLength = 2;
    static constexpr size_t kMaximumPhotos = 1;
    static constexpr double kActionBarHeight = 50;
    static constexpr double kSuccessMessageDelay = 1.5;

    ZAVOReplyViewController();
    ~ZAVOReplyViewController() override;

    // "questionId"; the answer replied to as the object "referAnswer", or by
    // its id "referAnswerId" looked up in the store (`zavo --open`).
    static std::shared_ptr<ZAVOReplyViewController> makeWithArguments(const ZAVOScreenArguments& arguments);
    // The input height remembered by the first composer of the run.
    static void resetForTests();

    const std::string& questionId() const { return m_questionId; }
    void setQuestionId(std::string questionId) { m_questionId = std::move(questionId); }
    const std::shared_ptr<Answer>& referAnswer() const { return m_referAnswer; }
    void setReferAnswer(std::shared_ptr<Answer> answer) { m_referAnswer = std::move(answer); }

    // The chosen photos (at most one); absent until the first use and again
    // after the last photo was removed.
    const std::optional<std::vector<std::shared_ptr<ui::Image>>>& imagesArray() const { return m_imagesArray; }
    // The answer being sent: made by the first send, kept after a failed
    // create call, gone after a failed upload or a cancel.
    const std::shared_ptr<Answer>& answer() const { return m_answer; }
    const std::shared_ptr<ui::Label>& placeHolder();
    const std::shared_ptr<ZAVOSmallButton>& photoButton() const { return m_photoButton; }
    // The thumbnails shown, one per chosen photo; a tap removes its photo.
    const std::vector<std::shared_ptr<ZAVOSmallButton>>& thumbnailButtons() const { return m_thumbnails; }
    // An attempt's upload or create call is under way.
    bool isSending() const { return m_attempts.isSending(); }

    void addactinBar() override;
    void done() override;
    void deleteEntityAndDissmiss() override;
    // The photo button: one photo at most; camera or album.
    void photo();
    // Keeps a chosen photo (already redrawn) and shows its thumbnail.
    void addPhoto(const std::shared_ptr<ui::Image>& image);

    void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
        const ui::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;

    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    bool textViewShouldEndEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    // Dictated text is kept in the draft like typed text.
    void onResult(const platform::Json& resultArray, bool isLast) override;

    // A photo reduced to fit 80 x 60 points, never enlarged.
    static std::shared_ptr<ui::Image> thumbnailImage(const ui::Image& image);

    std::string className() const override { return "ZAVOReplyViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<ZAVOReplyViewController> self();
    void showPlaceHolder(bool show);
    void openPicker(ui::ImagePickerSourceType source);
    void removePhoto(const ZAVOSmallButton* thumbnail);
    void upload(uint64_t attempt, const std::shared_ptr<ui::Image>& image);
    void uploadFailed(uint64_t attempt, const platform::Error& error);
    void send(uint64_t attempt);
    void createSucceeded(uint64_t attempt, const std::optional<std::string>& noticeMsg);
    void createFailed(uint64_t attempt, const platform::Error& error);
    void discardAnswer();
    void close();

    ZAVOComposerSupport::Draft m_draft;
    std::string m_questionId;
    std::shared_ptr<Answer> m_referAnswer;
    std::optional<std::vector<std::shared_ptr<ui::Image>>> m_imagesArray;
    std::shared_ptr<Answer> m_answer;
    std::string m_answerId; // of m_answer, kept should it be deleted under us
    std::shared_ptr<ui::Label> m_placeHolder;
    std::shared_ptr<ZAVOSmallButton> m_photoButton;
    std::vector<std::shared_ptr<ZAVOSmallButton>> m_thumbnails;
    ZAVOComposerSupport::Attempts m_attempts;
};
