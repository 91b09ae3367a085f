#include "questions/ZAVOReplyViewController.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/core/ZAVOThirdPartManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOSmallButton.h"
#include "frame/widgets/ZAVOTextViewPlaceholder.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"
#include "service/questions/Answer.h"
#include "service/questions/Question.h"
#include "service/support/additions/NSStringZAVOAddition.h"

#include <algorithm>

namespace {

platform::store::Context& context() { return platform::store::Context::defaultContext(); }

// The input's height when the action bar sits on the keyboard, remembered
// by the first answer composer of the run.
std::optional<double>& rememberedAnswerInputHeight()
{
    static std::optional<double> height;
    return height;
}

// "%@" of a format filled with a text.
std::string filled(const char* format, const std::string& text)
{
    std::string out = format;
    if (auto at = out.find("%@"); at != std::string::npos)
        out.replace(at, 2, text);
    return out;
}

} // namespace

ZAVOReplyViewController::ZAVOReplyViewController()
    : ZAVOPhotoReplyViewController(kDraftKey)
{
}
ZAVOReplyViewController::~ZAVOReplyViewController() = default;

std::shared_ptr<ZAVOReplyViewController> ZAVOReplyViewController::self()
{
    return std::static_pointer_cast<ZAVOReplyViewController>(shared_from_this());
}

std::shared_ptr<ZAVOReplyViewController> ZAVOReplyViewController::makeWithArguments(const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOReplyViewController>();
    screen->setQuestionId(arguments.text(ZAVOArgumentKeys::kQuestionId).value_or(""));
    auto refer = arguments.object<Answer>(ZAVOArgumentKeys::kReferAnswer);
    if (!refer)
        if (auto referId = arguments.text("referAnswerId"); referId && !referId->empty())
            refer = Answer::findByAnswerId(*referId);
    screen->setReferAnswer(std::move(refer));
    return screen;
}

void ZAVOReplyViewController::resetForTests() { rememberedAnswerInputHeight().reset(); }

std::optional<double>& ZAVOReplyViewController::rememberedInputHeight() { return rememberedAnswerInputHeight(); }

const std::shared_ptr<ui::Label>& ZAVOReplyViewController::placeHolder()
{
    if (!m_placeHolder) {
        m_placeHolder
            = ZAVOTextViewPlaceholder::makeHint(ui::Font::fontWithName("HiraginoSansGB-W3", 16), kPlaceHolderText);
        // Fitted to its own text once, whatever it shows later.
        m_placeHolder->sizeToFit();
        m_placeHolder->setOrigin({ 10, 10 });
    }
    return m_placeHolder;
}

void ZAVOReplyViewController::showPlaceHolder(bool show) { placeHolder()->setText(show ? kPlaceHolderText : ""); }

void ZAVOReplyViewController::viewDidLoad()
{
    ZAVOPhotoReplyViewController::viewDidLoad();
    std::string title = kAnswerTitle;
    if (m_referAnswer) {
        auto author = m_referAnswer->account();
        title = filled(kReplyTitleFormat, NSStringZAVOAddition::isolated(author ? author->nickname() : ""));
    }
    titleView()->setTitle(title);
    inputView()->addSubview(placeHolder());
    showPlaceHolder(inputView()->text().empty());
}

// --- sending -----------------------------------------------------------------

void ZAVOReplyViewController::done()
{
    // The clear mask takes touches while sending; this also holds for a tap
    // that reaches "发布" some other way.
    if (m_attempts.isSending())
        return;
    if (!m_attempts.authorSignedIn() || !checkWordWithMinLength(kMinimumLength))
        return;

    if (m_answer && m_answer->isDeleted()) {
        // The unsent answer of a failed create was removed under the
        // composer (a first page of detail answers replaces them all): it
        // goes again under its id.
        m_answer = context().insert<Answer>();
        m_answer->setAnswerId(m_answerId);
    } else if (m_answer) {
        // The answer of a failed create goes again, with this attempt's photo only.
        ZAVOComposerSupport::dropAttachments(*m_answer);
    } else {
        m_answerId = platform::makeUuid();
        m_answer = context().insert<Answer>();
        m_answer->setAnswerId(m_answerId);
    }
    auto& a = *m_answer;
    a.setIsTypeQuestionDetail(true);
    a.setQuestionId(m_questionId);
    a.setAccount(Account::me());
    a.setPostTime(platform::Date::now());
    a.setContent(inputView()->text());
    if (m_referAnswer) {
        a.setReferAnswerContent(m_referAnswer->content());
        a.setReferAnswerId(m_referAnswer->answerId());
    }
    HUDZAVOAddition::showLoading(kSendingText, ui::HUDMaskType::Clear);

    auto photos = photosToSend();
    upload(m_attempts.begin(), photos);
}

void ZAVOReplyViewController::upload(uint64_t attempt, const std::vector<std::shared_ptr<ui::Image>>& photos)
{
    std::vector<ZAVOSendPipeline::Upload> uploads;
    for (auto& image : photos) {
        std::string attId = platform::makeUuid();
        uploads.push_back({ attId, ZAVOSendPipeline::pictureFileName(attId), image, {} });
    }
    // The upload's callbacks keep the composer until they have run.
    auto composer = self();
    m_attempts.uploadPass(attempt, std::move(uploads),
        [composer](const ZAVOSendPipeline::Upload& upload, const ZAVOSendPipeline::Stored& stored) {
            if (!composer->m_answer)
                return;
            composer->m_answer->addAttachmentsObject(
                ZAVOComposerSupport::uploadedAttachment(upload.attId, upload.image->size(), stored.url, stored.size));
        },
        [composer, attempt](const std::vector<ZAVOSendPipeline::Upload>& failed, const std::optional<platform::Error>& error) {
            if (!failed.empty())
                composer->uploadFailed(error.value_or(platform::Error {}));
            else
                composer->send(attempt);
        });
}

void ZAVOReplyViewController::uploadFailed(const platform::Error& error)
{
    // The pass ended the attempt: its other results change nothing.
    errorBlock()(error);
    discardAnswer();
}

void ZAVOReplyViewController::discardAnswer()
{
    if (!m_answer)
        return;
    if (!m_answer->isDeleted()) {
        ZAVOComposerSupport::dropAttachments(*m_answer);
        context().deleteObject(m_answer);
    }
    m_answer.reset();
    // It may have been saved by a failed create.
    context().save();
}

void ZAVOReplyViewController::send(uint64_t attempt)
{
    if (!m_attempts.isCurrent(attempt) || !m_answer)
        return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_answer->syncCreateSuccess(
        [weak, attempt](const std::optional<std::string>& noticeMsg) {
            if (auto composer = std::static_pointer_cast<ZAVOReplyViewController>(weak.lock()))
                composer->createSucceeded(attempt, noticeMsg);
        },
        [weak, attempt](const platform::Error& error) {
            if (auto composer = std::static_pointer_cast<ZAVOReplyViewController>(weak.lock()))
                composer->createFailed(attempt, error);
        });
    context().save();
}

void ZAVOReplyViewController::createSucceeded(uint64_t attempt, const std::optional<std::string>& noticeMsg)
{
    if (!m_attempts.end(attempt))
        return;
    draft().remove();
    if (auto question = Question::findByQuestionId(m_questionId)) {
        // Answered: no longer waiting for a first answer.
        if (question->type() == 3)
            question->setType(-1);
        question->setCommentCount(question->commentCount() + 1);
    }
    context().save();
    HUDZAVOAddition::dismissAfterDelay(0.5);
    platform::NotificationCenter::defaultCenter().post(kFinishNotification);
    close();
    // The HUD's label shows the service's notice as it is, plain text.
    std::string message = noticeMsg && !noticeMsg->empty() ? *noticeMsg : std::string(kSuccessText);
    platform::DispatchQueue::main().after(kSuccessMessageDelay, [message] { HUDZAVOAddition::showResult(ui::HUDStyle::Success, message); });
}

void ZAVOReplyViewController::createFailed(uint64_t attempt, const platform::Error& error)
{
    if (!m_attempts.end(attempt))
        return;
    ZAVOComposerSupport::showCreateFailure(error, kSendFailedText);
}

void ZAVOReplyViewController::deleteEntityAndDissmiss()
{
    // Results of an attempt still under way change nothing from now on.
    m_attempts.cancel();
    discardAnswer();
    endEditing();
    close();
}
