/*
 * Sends a reply to a post in two stages: the upload pass first, then the create request. A tap on
 * the submit button inserts a TopicReply into the default store context, and the upload callbacks
 * add attachments to it before it is created. The attempt number taken from the pipeline ties both
 * stages to the same send. However a send ends, m_topicReply is released: success keeps the stored
 * object, while failure or closing deletes it.
 */
#include "community/compose/ZAVOTopicReplyViewController.h"

#include "frame/base/ZAVOComposerSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/community/TopicReceived.h"
#include "service/community/TopicReply.h"
#include "service/media/Attachment.h"
#include "service/support/additions/NSStringZAVOAddition.h"

namespace {

// The static lives as long as the process, so each composer of this kind shares one height. It is
// empty until a height is stored through the returned reference.
std::optional<double>& rememberedReplyInputHeight()
{
    static std::optional<double> height;
    return height;
}

// Serves both TopicReply and TopicReceived, which offer the same three getters. The strings are
// copied into the Quote, so the quote stays usable if the stored object is later deleted. A reply
// without an account gives an empty nickname.
template<typename Reply>
ZAVOTopicReplyViewController::Quote quoteOf(const Reply& reply)
{
    auto author = reply.account();
    return { reply.postId(), reply.content(), author ? author->nickname() : std::string() };
}

} // namespace

ZAVOTopicReplyViewController::ZAVOTopicReplyViewController()
    : ZAVOPhotoReplyViewController(kDraftKey)
{
}
ZAVOTopicReplyViewController::~ZAVOTopicReplyViewController() = default;

std::shared_ptr<ZAVOTopicReplyViewController> ZAVOTopicReplyViewController::makeWithArguments(const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOTopicReplyViewController>();
    screen->setTopicId(arguments.text(ZAVOArgumentKeys::kTopicId).value_or(""));
    platform::store::ObjectPtr refer = arguments.object<platform::store::ManagedObject>(ZAVOArgumentKeys::kReferTopicReply);
    // A quoted object wins over an id; the store is searched only when no object was passed. With
    // neither, refer stays null and the screen opens without a quote.
    if (!refer)
        if (auto postId = arguments.text("referPostId"); postId && !postId->empty())
            refer = TopicReply::findByPostId(*postId);
    // The quote has to be set before the view loads, because viewDidLoad reads it once for the
    // title. Setting it later changes what is sent but not the title.
    screen->setReferTopicReply(refer);
    return screen;
}

void ZAVOTopicReplyViewController::resetForTests() { rememberedReplyInputHeight().reset(); }

std::optional<double>& ZAVOTopicReplyViewController::rememberedInputHeight() { return rememberedReplyInputHeight(); }

void ZAVOTopicReplyViewController::setReferTopicReply(const platform::store::ObjectPtr& reply)
{
    // Cleared first, so null or an object of some other type removes an earlier quote instead of
    // leaving it in place.
    m_quote.reset();
    if (auto stored = std::dynamic_pointer_cast<TopicReply>(reply))
        m_quote = quoteOf(*stored);
    else if (auto received = std::dynamic_pointer_cast<TopicReceived>(reply))
        m_quote = quoteOf(*received);
}

void ZAVOTopicReplyViewController::viewDidLoad()
{
    ZAVOPhotoReplyViewController::viewDidLoad();
    std::string title = kTitle;
    if (m_quote) {
        title = kQuoteTitleFormat;
        // The result of find goes straight into replace, so kQuoteTitleFormat must contain "%@";
        // otherwise replace throws.
        title.replace(title.find("%@"), 2, NSStringZAVOAddition::isolated(m_quote->nickname));
    }
    titleView()->setTitle(title);
    // "发布" sends the reply instead of the base's action.
    auto& submit = submitButton();
    submit->removeTarget(nullptr);
    submit->addTarget(std::static_pointer_cast<ZAVOTopicReplyViewController>(shared_from_this()),
        &ZAVOTopicReplyViewController::sendReply, ui::ControlEvent::TouchUpInside);
}

void ZAVOTopicReplyViewController::sendReply()
{
    // The clear mask takes touches while sending; this also holds for a tap
    // that reaches "发布" some other way.
    if (m_pipeline.isSending() || !m_pipeline.authorSignedIn() || !checkWordWithMinLength(kMinimumLength))
        return;
    // Removes an object left from an earlier attempt, so this composer holds at most one unsent
    // reply in the store.
    discardReply();
    m_topicReply = platform::store::Context::defaultContext().insert<TopicReply>();
    auto& reply = *m_topicReply;
    reply.setIsTypeReplyDetail(true);
    reply.setTopicId(m_topicId);
    // Each attempt gets a new post id, so a retry after a failure does not reuse the former one.
    reply.setPostId(platform::makeUuid());
    reply.setAccount(Account::me());
    reply.setPostTime(platform::Date::now());
    reply.setContent(inputView()->text());
    reply.setType(2);
    // Only the quote's text and id travel with the reply; the nickname serves the title alone.
    if (m_quote) {
        reply.setReferPostContent(m_quote->content);
        reply.setReferPostId(m_quote->postId);
    }
    HUDZAVOAddition::showLoading(kSendingText, ui::HUDMaskType::Clear);

    // One id names both the uploaded file and the attachment made from it, which is how the two
    // are matched. Without a photo the list stays empty and the create request still goes out
    // through the completion below.
    std::vector<ZAVOSendPipeline::Upload> uploads;
    for (auto& image : photosToSend()) {
        std::string attId = platform::makeUuid();
        uploads.push_back({ attId, ZAVOSendPipeline::pictureFileName(attId), image, {} });
    }
    uint64_t attempt = m_pipeline.begin();
    // The callbacks hold the composer weakly, so a running upload does not keep a closed screen
    // alive.
    std::weak_ptr<ZAVOTopicReplyViewController> weak = std::static_pointer_cast<ZAVOTopicReplyViewController>(shared_from_this());
    m_pipeline.uploadPass(attempt, std::move(uploads),
        [weak](const ZAVOSendPipeline::Upload& upload, const ZAVOSendPipeline::Stored& stored) {
            auto composer = weak.lock();
            // Closing the screen discards the reply, so an upload that ends afterwards may find
            // nothing to attach to.
            if (!composer || !composer->m_topicReply)
                return;
            // The image size is in points and the attachment wants pixels: 320 by 240 points at
            // scale 2 gives 640 by 480.
            double scale = upload.image->scale();
            ui::Size pixels { upload.image->size().width * scale, upload.image->size().height * scale };
            composer->m_topicReply->addAttachmentsObject(
                ZAVOComposerSupport::uploadedAttachment(upload.attId, pixels, stored.url, stored.size));
        },
        [weak, attempt](const std::vector<ZAVOSendPipeline::Upload>& failedUploads, const std::optional<platform::Error>& error) {
            auto composer = weak.lock();
            if (!composer)
                return;
            // All or nothing: one failed upload is enough to drop the reply, and no create request
            // is made.
            if (failedUploads.empty()) {
                composer->sendTopyicReply(attempt);
                return;
            }
            composer->discardReply();
            composer->errorBlock()(error.value_or(platform::Error {}));
        });
}

void ZAVOTopicReplyViewController::sendTopyicReply(uint64_t attempt)
{
    if (!m_topicReply)
        return;
    std::weak_ptr<ZAVOTopicReplyViewController> weak = std::static_pointer_cast<ZAVOTopicReplyViewController>(shared_from_this());
    m_topicReply->syncCreateSuccess(
        m_pipeline.guarded(attempt, [weak](const std::optional<std::string>& message) {
            if (auto composer = weak.lock())
                composer->succeeded(message);
        }),
        m_pipeline.guarded(attempt, [weak](const platform::Error& error) {
            if (auto composer = weak.lock())
                composer->failed(error);
        }));
}

void ZAVOTopicReplyViewController::succeeded(const std::optional<std::string>& message)
{
    // The first save keeps the created reply whether or not its post is in the store; the second
    // keeps the raised comment count, for example 4 to 5.
    draft().remove();
    platform::store::Context::defaultContext().save();
    if (auto topic = Topic::findByTopicId(m_topicId))
        topic->setCommentCount(topic->commentCount() + 1);
    platform::store::Context::defaultContext().save();
    // Lets go of the pointer only. The stored reply remains, and a later discardReply finds
    // nothing to delete.
    m_topicReply.reset();
    HUDZAVOAddition::dismiss();
    // The text is copied into the closures, so they need nothing from the composer once it has
    // closed. The notification is posted even when the text is empty.
    std::string text = message.value_or("");
    close([text] {
        platform::DispatchQueue::main().after(kMessageDelay, [text] {
            if (!text.empty())
                HUDZAVOAddition::showResult(ui::HUDStyle::Success, text);
            platform::NotificationCenter::defaultCenter().post(kFinishNotification);
        });
    });
}

void ZAVOTopicReplyViewController::failed(const platform::Error& error)
{
    // No unsent reply is left behind, whatever the failure.
    discardReply();
    ZAVOComposerSupport::showCreateFailure(error, kSendFailedText);
}

// Can be called repeatedly, since it does nothing without a current reply. Attachments go first
// because they are reached through the reply, and the save makes the deletion last. An object
// already deleted elsewhere is merely released.
void ZAVOTopicReplyViewController::discardReply()
{
    if (!m_topicReply)
        return;
    if (!m_topicReply->isDeleted()) {
        ZAVOComposerSupport::dropAttachments(*m_topicReply);
        platform::store::Context::defaultContext().deleteObject(m_topicReply);
        platform::store::Context::defaultContext().save();
    }
    m_topicReply.reset();
}

void ZAVOTopicReplyViewController::deleteEntityAndDissmiss()
{
    // The send is cancelled before its reply is deleted, so the pipeline is not left working for
    // an object that is gone.
    m_pipeline.cancel();
    discardReply();
    endEditing();
    close();
}
