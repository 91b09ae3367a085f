/*
 * Runs the screen that records a clip and posts it to a board. When recording ends, the camera
 * gives way to a looping preview, a description field and the send button. Sending goes in steps:
 * cover upload, clip upload, a cache record for the clip, then the post itself, each started from
 * the success of the one before and carrying the same attempt number. Once the clip is up its
 * address is kept, so a send after a refused post skips the uploads. Callbacks that can outlive
 * the screen hold it weakly.
 */
#include "community/compose/ZAVOSendVideoTopicViewController.h"

#include "community/compose/ZAVOSendTopicHeadView.h"
#include "community/compose/ZAVOTopicPackaging.h"
#include "frame/base/ZAVOComposerSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "frame/widgets/ZAVOPlayerView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/Context.h"
#include "platform/store/Predicate.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/community/Board.h"
#include "service/community/Topic.h"
#include "service/media/Attachment.h"
#include "service/media/VideoCache.h"
#include "service/media/ZAVODownloadHandler.h"

#include <climits>
#include <filesystem>

namespace {

// Tags tell cellViewTaped which of the two tappable areas was touched.
constexpr int64_t kBoardRowTag = 1;
constexpr int64_t kDescriptionTag = 2;

// The caller passes the overall percentage, already scaled for the cover or the clip.
std::string uploading(unsigned long percent) { return std::string("资源上传中:") + std::to_string(percent); }

} // namespace

ZAVOSendVideoTopicViewController::ZAVOSendVideoTopicViewController() = default;
ZAVOSendVideoTopicViewController::~ZAVOSendVideoTopicViewController() = default;

// Works just while a shared_ptr owns the screen, so it must not be called from the constructor.
std::shared_ptr<ZAVOSendVideoTopicViewController> ZAVOSendVideoTopicViewController::self()
{
    return std::static_pointer_cast<ZAVOSendVideoTopicViewController>(shared_from_this());
}

std::shared_ptr<ZAVOSendVideoTopicViewController> ZAVOSendVideoTopicViewController::makeWithArguments(
    const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOSendVideoTopicViewController>();
    int64_t boardId = arguments.integer(ZAVOArgumentKeys::kBoardId).value_or(-1);
    // An id that does not fit 32 bits becomes -1, which stands for no preset board. Cast directly,
    // 3000000000 would turn into some other number and could name a wrong board.
    screen->setBoardId(boardId < INT32_MIN || boardId > INT32_MAX ? -1 : int32_t(boardId));
    screen->setSameCityString(arguments.text(ZAVOArgumentKeys::kSameCityString).value_or(""));
    screen->setDateString(arguments.text(ZAVOArgumentKeys::kDateString).value_or(""));
    return screen;
}

std::string ZAVOSendVideoTopicViewController::titleOf(const std::string& description)
{
    // The placeholder is what the field holds before anything is typed, so it counts as no title.
    if (description == kDescPlaceHolder)
        return {};
    // The title is at most the first six UTF-16 units: 宝宝第一次翻身 has seven and becomes 宝宝第一次翻.
    return platform::utf16Length(description) > 6 ? platform::utf16Prefix(description, 6) : description;
}

// --- screen ------------------------------------------------------------------

void ZAVOSendVideoTopicViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::whiteColor());
    double width = ui::Screen::main().bounds().width();
    double top = titleView()->bottom();

    m_boardView = ui::View::make<ui::View>(ui::Rect { 0, top, width, 50 });
    m_boardView->setBackgroundColor(ui::Color::whiteColor());
    m_boardView->setTag(kBoardRowTag);
    m_boardView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { cellViewTaped(kBoardRowTag); }));
    m_boardLabel = ui::View::make<ui::Label>();
    m_boardLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_boardLabel->setText("选择板块");
    m_boardLabel->sizeToFit();
    m_boardLabel->setLeft(15);
    m_boardLabel->setCenterY(25);
    m_boardView->addSubview(m_boardLabel);
    auto arrow = UIButtonZAVOAdditions::gotoRightButton();
    // The arrow is decoration. Without this it would take the touch itself and a tap on it would
    // not open the sheet.
    arrow->setUserInteractionEnabled(false);
    arrow->setRight(width - 15);
    arrow->setCenterY(25);
    m_boardView->addSubview(arrow);
    m_selectedBoardLabel = ui::View::make<ui::Label>();
    m_selectedBoardLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_selectedBoardLabel->setTextColor(ui::Color(1.0, 0.3, 0.3, 1));
    m_selectedBoardLabel->setTag(3);
    m_boardView->addSubview(m_selectedBoardLabel);
    auto line = UIViewZAVOAddition::ZAVOLineView();
    line->setFrame({ 15, 49.5, width - 15, 0.5 });
    m_boardView->addSubview(line);
    view()->addSubview(m_boardView);

    // The blocks below are held by the camera view and the back button, which this screen owns in
    // turn. A strong pointer in them would keep the screen alive for good.
    std::weak_ptr<ZAVOSendVideoTopicViewController> weak = self();
    ZAVOScreenArguments arguments;
    arguments.setAny(ZAVOArgumentKeys::kFrame, ui::Rect { 0, top, width, view()->height() - top });
    arguments.setAny(ZAVOArgumentKeys::kShootFinishBlock,
        ShootFinishBlock([weak](const std::string& video, const std::string& cover, const std::shared_ptr<ui::Image>& image) {
            if (auto composer = weak.lock())
                composer->shootFinished(video, cover, image);
        }));
    // The camera belongs to the music and video part: until it is there the
    // registry logs its name and only the board row shows.
    m_videoShootView = ZAVOScreenRegistry::shared().makeView(kCameraName, arguments);
    if (m_videoShootView)
        view()->addSubview(m_videoShootView);

    auto& back = titleView()->leftButton();
    if (back) {
        // The button's earlier action is removed first, so that leaving always passes through the
        // block below, which stops a running send and lets go of the camera before the screen
        // closes.
        back->removeTarget(nullptr);
        back->addAction([weak](ui::Control&) {
            if (auto composer = weak.lock()) {
                composer->m_pipeline.cancel();
                composer->releaseCamera();
                ZAVOComposerSupport::closeComposer(*composer);
            }
        }, ui::ControlEvent::TouchUpInside);
    }
}

void ZAVOSendVideoTopicViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // Boards are loaded once. Filling them again on a later appearance would replace the board the
    // user picked by the preset or the first one.
    if (!m_sortedBoardsArray.empty())
        return;
    std::weak_ptr<ZAVOSendVideoTopicViewController> weak = self();
    auto fill = [weak] {
        if (auto composer = weak.lock())
            composer->setAllBoard();
    };
    // Success and failure both fill from the store, so a failed request still offers the boards
    // saved earlier. If there are none, the list stays empty and the next appearance asks again.
    Board::retrieveAllSuccess(fill, [fill](const platform::Error&) { fill(); });
}

void ZAVOSendVideoTopicViewController::viewWillDisappear(bool animated)
{
    ZAVOBaseViewController::viewWillDisappear(animated);
    releaseCamera();
}

// Reached from the back button, from leaving the screen and from the start of the preview, in
// varying order. The null check makes a repeated call do nothing.
void ZAVOSendVideoTopicViewController::releaseCamera()
{
    if (!m_videoShootView)
        return;
    // The superview holds a reference too, so resetting the member alone would leave the view on
    // screen.
    m_videoShootView->removeFromSuperview();
    m_videoShootView.reset();
}

void ZAVOSendVideoTopicViewController::setAllBoard()
{
    m_sortedBoardsArray = ZAVOSendTopicHeadView::boardsToPostIn();
    // Without a preset board the first offered one is selected. A preset board is looked up by id
    // in the store, so it need not be among those offered, and one that is not found clears the
    // selection.
    if (m_boardId == -1) {
        if (!m_sortedBoardsArray.empty())
            setSelectBoard(m_sortedBoardsArray.front());
    } else {
        setSelectBoard(
            platform::store::Context::defaultContext().findFirst<Board>(platform::store::key("boardId") == int64_t(m_boardId)));
    }
}

void ZAVOSendVideoTopicViewController::setSelectBoard(const std::shared_ptr<Board>& board)
{
    m_selectBoard = board;
    // Without a board the id is 0 and the label is empty. Both follow m_selectBoard and are
    // changed here together.
    m_selectBoardId = board ? board->boardId() : 0;
    m_selectedBoardLabel->setText(board ? board->boardName() : std::string());
    // The label is resized before it is placed, because its right edge is fixed and its left one
    // follows from the width. On a row 375 wide it ends at 340, which leaves room for the arrow.
    m_selectedBoardLabel->sizeToFit();
    m_selectedBoardLabel->setRight(m_boardView->width() - 15 - 20);
    m_selectedBoardLabel->setCenterY(25);
}

void ZAVOSendVideoTopicViewController::cellViewTaped(int64_t tag)
{
    if (tag == kBoardRowTag) {
        std::weak_ptr<ZAVOSendVideoTopicViewController> weak = self();
        ZAVOSendTopicHeadView::showBoardSheet(
            m_sortedBoardsArray,
            [weak](const std::shared_ptr<Board>& board) {
                if (auto composer = weak.lock())
                    composer->setSelectBoard(board);
            },
            m_selectBoard ? m_selectBoard->boardId() : -1);
    } else if (tag == kDescriptionTag && m_descTextView) {
        auto window = ui::Window::keyWindow();
        if (!window)
            return;
        // The entry sheet sits in the window and may outlast this screen, so it holds the text
        // field weakly.
        std::weak_ptr<ui::TextView> weakText = m_descTextView;
        auto box = ui::View::make<ZAVOEnterView>("视频描述", kDescPlaceHolder, m_descTextView->text(), 60, 0,
            [weakText](const std::string& text) {
                if (auto t = weakText.lock())
                    t->setText(text);
            });
        // A tap beside the sheet (on 发布, say) keeps what was typed.
        box->setTapOutsideKeepsText(true);
        window->addSubview(box);
    }
}

// --- recording ---------------------------------------------------------------

void ZAVOSendVideoTopicViewController::shootFinished(const std::string& videoPath, const std::string& coverPath,
    const std::shared_ptr<ui::Image>& cover)
{
    // Paths and cover are stored first because the preview is built from m_videourl. The write
    // view has to exist before the animation, which flies the cover to the player's frame.
    m_videourl = videoPath;
    m_corverimgurl = coverPath;
    m_corverimg = cover;
    addRightButton();
    addWriteView();
    animation(cover);
}

void ZAVOSendVideoTopicViewController::addRightButton()
{
    // Recording can finish more than once, but the title bar gets a single send button.
    if (m_rightbutton)
        return;
    m_rightbutton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_rightbutton->setFrame({ ui::Screen::main().bounds().width() - 65, 0, 60, 44 });
    m_rightbutton->setTitle("发布");
    m_rightbutton->setTitleColor(ui::Color::whiteColor());
    m_rightbutton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    m_rightbutton->addTarget(self(), &ZAVOSendVideoTopicViewController::publicTopic, ui::ControlEvent::TouchUpInside);
    titleView()->addSubview(m_rightbutton);
}

void ZAVOSendVideoTopicViewController::addWriteView()
{
    if (m_playerview)
        return;
    double top = titleView()->bottom() + 65;
    // On a view 375 wide the player covers 245 to 360, leaving a margin of 15. The text field then
    // gets 375 - 30 - 115 = 230 and fills 15 to 245, right up to the player.
    m_playerview = ui::View::make<ZAVOPlayerView>(ui::Rect { view()->width() - 130, top, 115, 90 }, m_videourl, "", true);
    view()->addSubview(m_playerview);
    m_descTextView = ui::View::make<ui::TextView>(
        ui::Rect { 15, top, ui::Screen::main().bounds().width() - 30 - m_playerview->width(), m_playerview->height() });
    m_descTextView->setTag(kDescriptionTag);
    m_descTextView->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_descTextView->setTextColor(ui::Color::black());
    m_descTextView->setText(kDescPlaceHolder);
    // The field itself is read-only. Typing happens in the entry sheet that a tap on it opens.
    m_descTextView->setEditable(false);
    m_descTextView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { cellViewTaped(kDescriptionTag); }));
    view()->addSubview(m_descTextView);
}

void ZAVOSendVideoTopicViewController::animation(const std::shared_ptr<ui::Image>& cover)
{
    // The start frame is read before releaseCamera below takes the camera view away. Without a
    // camera the cover starts as a square as wide as the view.
    ui::Rect from = m_videoShootView ? m_videoShootView->frame() : ui::Rect { 0, titleView()->bottom(), view()->width(), view()->width() };
    from.origin = { 0, titleView()->bottom() };
    m_imvcorver = ui::View::make<ui::ImageView>(from);
    m_imvcorver->setImage(cover);
    m_imvcorver->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_imvcorver->setClipsToBounds(true);
    view()->addSubview(m_imvcorver);
    releaseCamera();
    ui::Rect to = m_playerview->frame();
    std::weak_ptr<ZAVOSendVideoTopicViewController> weak = self();
    // Held weakly, so the animation does not keep the cover alive once the screen has dropped it.
    std::weak_ptr<ui::View> flying = m_imvcorver;
    ui::Animator::animate(1.0, [flying, to] {
        if (auto v = flying.lock())
            v->setFrame(to);
    }, [weak](bool finished) {
        auto composer = weak.lock();
        if (!composer || !finished)
            return;
        // The preview has no cover: it loops.
        composer->m_playerview->play();
        if (composer->m_imvcorver) {
            composer->m_imvcorver->removeFromSuperview();
            composer->m_imvcorver.reset();
        }
    });
}

// --- publishing ----------------------------------------------------------------

std::string ZAVOSendVideoTopicViewController::description() const { return m_descTextView ? m_descTextView->text() : std::string(); }

void ZAVOSendVideoTopicViewController::publicTopic()
{
    // The "发送中..." mask keeps a second "发布" away; so does this.
    if (m_pipeline.isSending() || m_videourl.empty() || !m_pipeline.authorSignedIn())
        return;
    // An untouched field holds the placeholder and so is not empty. Such a post goes out with an
    // empty title and just the video tag as its body.
    if (description().empty()) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kNoContentText);
        return;
    }
    if (m_playerview)
        m_playerview->pause();
    endEditing();
    // The number names this attempt and is handed through each later step to the pipeline, which
    // ties their callbacks to it.
    uint64_t attempt = m_pipeline.begin();
    if (!m_serverVideoSaveUrl.empty()) {
        // Clip, cover and cache record are up from the refused send.
        syncSendTopic(attempt);
        return;
    }
    // One base name serves both files, as .jpg for the cover and .mp4 for the clip. A full upload
    // makes a new one, while a resend of the post alone keeps the old one.
    m_baseName = platform::makeUuid();
    HUDZAVOAddition::showLoading(kUploadingText);
    uploadCover(attempt);
}

void ZAVOSendVideoTopicViewController::uploadCover(uint64_t attempt)
{
    std::weak_ptr<ZAVOSendVideoTopicViewController> weak = self();
    // The cover is passed as an image with an empty path. The clip further down does the opposite,
    // with no image and a file path.
    ZAVOSendPipeline::Upload cover { m_baseName, m_baseName + ".jpg", m_corverimg, {} };
    m_pipeline.uploadPass(attempt, { cover },
        [weak](const ZAVOSendPipeline::Upload&, const ZAVOSendPipeline::Stored& stored) {
            if (auto composer = weak.lock())
                composer->m_serverImgSaveUrl = stored.url;
        },
        [weak, attempt](const std::vector<ZAVOSendPipeline::Upload>& failed, const std::optional<platform::Error>&) {
            auto composer = weak.lock();
            if (!composer)
                return;
            // The clip is not started when the cover fails, so a failed send ends here with one
            // message.
            if (!failed.empty()) {
                composer->uploadFailed();
                return;
            }
            HUDZAVOAddition::showLoading(kPictureDoneText);
            composer->uploadClip(attempt);
        },
        [](const ZAVOSendPipeline::Upload&, unsigned long percent) { HUDZAVOAddition::showLoading(uploading(percent / 2)); });
}

void ZAVOSendVideoTopicViewController::uploadClip(uint64_t attempt)
{
    std::weak_ptr<ZAVOSendVideoTopicViewController> weak = self();
    ZAVOSendPipeline::Upload clip { m_baseName, m_baseName + ".mp4", nullptr, m_videourl };
    // Carries the result from the stored callback to the finishing one. Both hold a reference, so
    // it lives as long as either of them may run.
    auto stored = std::make_shared<ZAVOSendPipeline::Stored>();
    m_pipeline.uploadPass(attempt, { clip },
        [stored](const ZAVOSendPipeline::Upload&, const ZAVOSendPipeline::Stored& s) { *stored = s; },
        [weak, attempt, stored](const std::vector<ZAVOSendPipeline::Upload>& failed, const std::optional<platform::Error>&) {
            auto composer = weak.lock();
            if (!composer)
                return;
            if (!failed.empty()) {
                composer->uploadFailed();
                return;
            }
            // Must run before the post is made, which needs the clip's address, its size and the
            // attachment id set there.
            composer->clipIsUp(stored->url, stored->size);
            composer->syncSendTopic(attempt);
        },
        [](const ZAVOSendPipeline::Upload&, unsigned long percent) { HUDZAVOAddition::showLoading(uploading(50 + percent / 2)); });
}

// The clip's address is still empty at this point, so a later send runs both uploads again under a
// new base name, even if the cover had already arrived.
void ZAVOSendVideoTopicViewController::uploadFailed()
{
    // Nothing was made: the next "发布" starts again from the recorded file.
    HUDZAVOAddition::showResult(ui::HUDStyle::Error, kUploadFailedText);
}

void ZAVOSendVideoTopicViewController::clipIsUp(const std::string& url, int64_t size)
{
    // From here on the address is not empty, and that is what makes publicTopic go straight to the
    // post on a later try.
    m_serverVideoSaveUrl = url;
    m_videoSize = size;
    HUDZAVOAddition::showLoading(kUploadsDoneText);
    m_videoCache = platform::store::Context::defaultContext().insert<VideoCache>();
    m_videoCache->setWeburl(url);
    // The cache folder is made on first use.
    std::error_code ec;
    // An error here is not reported. If the folder is missing, the outcome of the move decides
    // which path is recorded.
    std::filesystem::create_directories(ZAVODownloadHandler::getLocalVideoDirectory(), ec);
    // A successful move changes where the clip lies, so the cache record and m_videourl both take
    // the new path. Otherwise both keep pointing at the recorded file.
    if (auto moved = ZAVODownloadHandler::MoveTempFileToCache(m_videourl, 1)) {
        m_videoCache->setLocalpath(*moved);
        m_videourl = *moved;
    } else {
        m_videoCache->setLocalpath(m_videourl);
    }
    platform::store::Context::defaultContext().save();
    // Made once per uploaded clip and not per post, so a resend refers to the clip by the same
    // attachment id.
    m_attachmentId = platform::makeUuid();
}

void ZAVOSendVideoTopicViewController::syncSendTopic(uint64_t attempt)
{
    HUDZAVOAddition::showLoading(kSendingText, ui::HUDMaskType::Clear);
    // Clears a post left from an earlier try, so that at most one unsent post is held at a time.
    dropTopic();
    m_topic = platform::store::Context::defaultContext().insert<Topic>();
    auto attachment = platform::store::Context::defaultContext().insert<Attachment>();
    attachment->setAttId(m_attachmentId);
    attachment->setFileName(m_baseName + ".mp4");
    attachment->setFileUrl(m_serverVideoSaveUrl);
    // Held within 32 bits: a size of 3000000000 is stored as 2147483647 and a negative one as 0.
    attachment->setAttSize(int32_t(std::clamp<int64_t>(m_videoSize, 0, INT32_MAX)));
    attachment->setType(1);
    m_topic->addAttachmentsObject(attachment);

    std::string desc = description();
    std::string body = desc == kDescPlaceHolder ? std::string() : desc;
    // The video tag comes after the text and carries the id of the attachment added above, which
    // ties the clip to its place in the body.
    body += ZAVOTopicPackaging::mediaTag(ZAVOTopicPackaging::kVideoTagOpening, m_attachmentId);
    // Made on the first try and kept, so sending again after a refusal uses the same post id.
    if (m_topicId.empty())
        m_topicId = platform::makeUuid();
    // The title is taken from the description alone, before the tag is added. A board id outside
    // 32 bits is passed as 0, the same value as for no selection.
    ZAVOTopicPackaging::fill(*m_topic, titleOf(desc), body, m_topicId,
        m_selectBoardId < INT32_MIN || m_selectBoardId > INT32_MAX ? 0 : int32_t(m_selectBoardId), m_sameCityString,
        m_dateString);

    std::weak_ptr<ZAVOSendVideoTopicViewController> weak = self();
    ZAVOTopicPackaging::create(*m_topic, m_pipeline, attempt,
        [weak](const std::optional<std::string>& message) {
            if (auto composer = weak.lock())
                composer->sent(message);
        },
        [weak](const platform::Error& error) {
            if (auto composer = weak.lock()) {
                // The refused post is removed before the error is shown. The upload results stay
                // in place, so the next send builds a new post from them.
                composer->dropTopic();
                composer->errorBlock()(error);
            }
        });
}

void ZAVOSendVideoTopicViewController::dropTopic() { ZAVOTopicPackaging::discard(m_topic); }

void ZAVOSendVideoTopicViewController::sent(const std::optional<std::string>& message)
{
    // Saved before the announcement, so that whoever reacts to it finds the finished post in the
    // store.
    platform::store::Context::defaultContext().save();
    ZAVOTopicPackaging::announceSent(message);
    // The user may leave during the delay. The weak pointer then finds nothing, and no second
    // close is tried on a screen that is gone.
    std::weak_ptr<ZAVOSendVideoTopicViewController> weak = self();
    platform::DispatchQueue::main().after(kCloseDelay, [weak] {
        if (auto composer = weak.lock())
            ZAVOComposerSupport::closeComposer(*composer);
    });
}
