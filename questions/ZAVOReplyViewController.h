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
#include "frame/base/ZAVOComposerSupport.h"
#include "frame/base/ZAVOPhotoReplyViewController.h"
#include "frame/base/ZAVOSendPipeline.h"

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

class ZAVOReplyViewController : public ZAVOPhotoReplyViewController {
public:
    static constexpr const char* kAnswerTitle = "回答";
    static constexpr const char* kReplyTitleFormat = "回复: %@";
    static constexpr const char* kDraftKey = "draft_question_answer";
    static constexpr const char* kPlaceHolderText = "回答问题可获1金币～!";
    static constexpr const char* kSendingText = "发送中";
    static constexpr const char* kSuccessText = "发送成功";
    static constexpr const char* kSendFailedText = "发送失败";
    static constexpr const char* kFinishNotification = "ANSWER_FINISH_NOTIFY";
    static constexpr uint32_t kMinimumLength = 2;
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

    // The answer being sent: made by the first send, kept after a failed
    // create call, gone after a failed upload or a cancel.
    const std::shared_ptr<Answer>& answer() const { return m_answer; }
    const std::shared_ptr<ui::Label>& placeHolder();
    // An attempt's upload or create call is under way.
    bool isSending() const { return m_attempts.isSending(); }

    void done() override;
    void deleteEntityAndDissmiss() override;

    std::string className() const override { return "ZAVOReplyViewController"; }

protected:
    void viewDidLoad() override;
    void showHint(bool show) override { showPlaceHolder(show); }
    std::optional<double>& rememberedInputHeight() override;

private:
    std::shared_ptr<ZAVOReplyViewController> self();
    void showPlaceHolder(bool show);
    void upload(uint64_t attempt, const std::vector<std::shared_ptr<ui::Image>>& photos);
    void uploadFailed(const platform::Error& error);
    void send(uint64_t attempt);
    void createSucceeded(uint64_t attempt, const std::optional<std::string>& noticeMsg);
    void createFailed(uint64_t attempt, const platform::Error& error);
    void discardAnswer();

    std::string m_questionId;
    std::shared_ptr<Answer> m_referAnswer;
    std::shared_ptr<Answer> m_answer;
    std::string m_answerId; // of m_answer, kept should it be deleted under us
    std::shared_ptr<ui::Label> m_placeHolder;
    ZAVOSendPipeline m_attempts;
};
