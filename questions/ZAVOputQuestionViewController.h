#pragma once
// ZAVOputQuestionViewController: the screen on which a question is written:
// a text of 6 to 600 characters, up to six photos in the photo grid, and the
// kind and coin reward chosen before it opened. Sending makes a `Question`
// with an id of its own, uploads every photo at once (each under a fresh
// UUID + ".jpg", which is also its attachment's id), creates the question
// on the service once the last upload is in and saves it; success clears
// the draft, posts "SEND_QUESTION_FINISH_NOTIFY", closes (the ask guide's
// presented stack, else a pop) and shows "提问成功".
//
// Every send is an attempt with its own number, carried by each of its
// upload results. A result of an attempt that is no longer current (one of
// its uploads failed, a newer one began, the composer was cancelled, closed
// or released) changes nothing: no attachment, no count, no create, no
// second message; one attempt makes at most one create call. A send after
// a failed create keeps the question and its id but first drops the
// earlier attempt's attachments, so the question carries exactly the
// grid's photos. The question keeps `seqId` 0, which the lists hide, until
// the create reply numbers it.
//
// The text is kept as a draft under "draft_quest_ask" on every change and
// put back on every appearance. It is put into the input before the base
// first focuses it, so the early focus finds text and removes nothing; only
// emptying the text or a successful send removes it. Failures keep the
// text, the draft and the grid's photos; a cancel keeps the draft.
//
// No action bar: photos come only through the grid's add cell.
#include "frame/base/ZAVOComposerSupport.h"
#include "frame/base/ZAVOSendPipeline.h"
#include "frame/base/ZAVOSendViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/images/ImagePickerController.h"
#include "platform/ui/images/PhotoLibraryPicker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class GridPhotoView;
class Question;
class ZAVOScreenArguments;

namespace ui {
class Image;
class Label;
} // namespace ui

class ZAVOputQuestionViewController : public ZAVOSendViewController,
                                      public ui::ImagePickerControllerDelegate,
                                      public ui::PhotoLibraryPickerDelegate {
public:
    static constexpr const char* kTitle = "提问";
    static constexpr const char* kDraftKey = "draft_quest_ask";
    static constexpr const char* kPlaceHolderText = "提问后请采纳认真回答的宝妈哦, 采纳后可以直接获得1金币～!";
    static constexpr const char* kSendingText = "发送中";
    static constexpr const char* kSuccessText = "提问成功";
    static constexpr const char* kSendFailedText = "发送失败";
    static constexpr const char* kFinishNotification = "SEND_QUESTION_FINISH_NOTIFY";
    static constexpr uint32_t kMinimumLength = 6;

    ZAVOputQuestionViewController();
    ~ZAVOputQuestionViewController() override;

    // "questionType", "coinsNubmer", and "questionInfo" (a JSON object) or
    // the texts "boardId", "city", "babyBirthday" (`zavo --open`).
    static std::shared_ptr<ZAVOputQuestionViewController> makeWithArguments(const ZAVOScreenArguments& arguments);

    int16_t questionType() const { return m_questionType; }
    void setQuestionType(int16_t type) { m_questionType = type; }
    int32_t coinsNubmer() const { return m_coinsNubmer; }
    void setCoinsNubmer(int32_t coins) { m_coinsNubmer = coins; }
    const std::optional<platform::Json>& questionInfo() const { return m_questionInfo; }
    void setQuestionInfo(std::optional<platform::Json> info) { m_questionInfo = std::move(info); }

    // The question being sent, made on first use; null before (peek).
    const std::shared_ptr<Question>& question();
    const std::shared_ptr<Question>& currentQuestion() const { return m_question; }
    const std::shared_ptr<ui::View>& backgroundView();
    const std::shared_ptr<ui::Label>& placeHolder();
    const std::shared_ptr<GridPhotoView>& gridPhotoView();
    const std::shared_ptr<ui::View>& coinsView();
    const std::shared_ptr<ui::Label>& coinsLabel();
    // An attempt's uploads or create call are under way.
    bool isSending() const { return m_attempts.isSending(); }

    void done() override;
    void deleteEntityAndDissmiss() override;
    // Offers the camera and the album (the album at once without a camera).
    void photo();

    void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
        const ui::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void photoLibraryPickerDidFinishPicking(ui::PhotoLibraryPicker& picker,
        const std::vector<std::shared_ptr<ui::Image>>& photos) override;

    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    bool textViewShouldEndEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;

    // "boardId" (0 when absent or no number), "city", and from
    // "babyBirthday": "1" -> bbStatus 1 and tomorrow, a readable date ->
    // bbStatus 0 and that date, anything else -> neither.
    static void applyQuestionInfo(Question& question, const platform::Json& info);

    std::string className() const override { return "ZAVOputQuestionViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void showPlaceHolder(bool show);
    void upload(uint64_t attempt, const std::vector<std::shared_ptr<ui::Image>>& photos);
    void uploadFailed(const platform::Error& error);
    void send(uint64_t attempt);
    void createSucceeded(uint64_t attempt);
    void createFailed(uint64_t attempt, const platform::Error& error);
    // Ends the asking; `then` runs once the screens have gone.
    void close(std::function<void()> then = {});

    int16_t m_questionType = 1;
    int32_t m_coinsNubmer = 0;
    std::optional<platform::Json> m_questionInfo;
    ZAVOComposerSupport::Draft m_draft;
    std::shared_ptr<Question> m_question;
    std::shared_ptr<ui::View> m_backgroundView;
    std::shared_ptr<ui::Label> m_placeHolder;
    std::shared_ptr<GridPhotoView> m_gridPhotoView;
    std::shared_ptr<ui::View> m_coinsView;
    std::shared_ptr<ui::Label> m_coinsLabel;
    ZAVOSendPipeline m_attempts;
    std::function<void()> m_afterDisappearing;
};
