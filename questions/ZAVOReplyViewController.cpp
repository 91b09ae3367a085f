#include "questions/ZAVOReplyViewController.h"

#include "frame/router/ZAVOScreenArguments.h"
#include "frame/startup/ZAVOThirdPartManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/widgets/ZAVOSmallButton.h"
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

#include <algorithm>

namespace {

platform::store::Context& context() { return platform::store::Context::defaultContext(); }

// The input's height when the action bar sits on the keyboard, remembered
// by the first answer composer of the run.
std::optional<double>& rememberedInputHeight()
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
    : m_draft(kDraftKey, [this](bool show) { showPlaceHolder(show); })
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
    screen->setQuestionId(arguments.text("questionId").value_or(""));
    auto refer = arguments.object<Answer>("referAnswer");
    if (!refer)
        if (auto referId = arguments.text("referAnswerId"); referId && !referId->empty())
            refer = Answer::findByAnswerId(*referId);
    screen->setReferAnswer(std::move(refer));
    return screen;
}

void ZAVOReplyViewController::resetForTests() { rememberedInputHeight().reset(); }

const std::shared_ptr<ui::Label>& ZAVOReplyViewController::placeHolder()
{
    if (!m_placeHolder) {
        m_placeHolder = ui::View::make<ui::Label>();
        m_placeHolder->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 16));
        m_placeHolder->setTextColor(ui::Color::rgb(204, 204, 204));
        m_placeHolder->setEnabled(false);
        m_placeHolder->setBackgroundColor(ui::Color::clear());
        // Fitted to its own text once, whatever it shows later.
        m_placeHolder->setText(kPlaceHolderText);
        m_placeHolder->sizeToFit();
        m_placeHolder->setOrigin({ 10, 10 });
    }
    return m_placeHolder;
}

void ZAVOReplyViewController::showPlaceHolder(bool show) { placeHolder()->setText(show ? kPlaceHolderText : ""); }

void ZAVOReplyViewController::viewDidLoad()
{
    // Before the base focuses the input: the focus then finds the draft and
    // keeps it.
    m_draft.restoreInto(*inputView());
    ZAVOSendViewController::viewDidLoad();
    // Made before the title bar was there: under it now.
    inputView()->setTop(titleView()->bottom());
    std::string title = kAnswerTitle;
    if (m_referAnswer) {
        auto author = m_referAnswer->account();
        title = filled(kReplyTitleFormat, author ? author->nickname() : "");
    }
    titleView()->setTitle(title);
    view()->setBackgroundColor(ui::Color::whiteColor());
    inputView()->addSubview(placeHolder());
    showPlaceHolder(inputView()->text().empty());
}

void ZAVOReplyViewController::viewWillAppear(bool animated)
{
    ZAVOSendViewController::viewWillAppear(animated);
    // Also back from a picker; text not kept as a draft stays as it is.
    m_draft.restoreInto(*inputView());
}

void ZAVOReplyViewController::viewDidAppear(bool animated)
{
    ZAVOSendViewController::viewDidAppear(animated);
    auto& input = inputView();
    auto& height = rememberedInputHeight();
    if (!height && actionBar()) {
        height = actionBar()->top() - 64;
        input->setHeight(*height);
    }
    double full = height.value_or(input->height());
    // Read as a list of photos from here on (an empty one the first time).
    if (!m_imagesArray)
        m_imagesArray.emplace();
    if (!m_imagesArray->empty()) {
        // Room for the thumbnail above the text.
        std::weak_ptr<ui::View> weakInput = input;
        double top = titleView()->bottom() + 60;
        ui::Animator::animate(0.25, [weakInput, full, top] {
            if (auto in = weakInput.lock()) {
                in->setHeight(full - 60);
                in->setTop(top);
            }
        });
    } else {
        input->setHeight(full);
    }
}

// --- action bar --------------------------------------------------------------

void ZAVOReplyViewController::addactinBar()
{
    double width = ui::Screen::main().bounds().width();
    auto bar = ui::View::make<ui::View>(ui::Rect { 0, view()->bottom(), width, kActionBarHeight });
    bar->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    auto line = UIViewZAVOAddition::ZAVOLineView();
    line->setWidth(width);
    bar->addSubview(line);

    m_photoButton = ui::View::make<ZAVOSmallButton>(ui::Rect { 20, 0, 30, 30 });
    m_photoButton->setCenterY(kActionBarHeight / 2);
    m_photoButton->setBackgroundImage(ui::Image::imageNamed(kPhotoButtonImage));
    m_photoButton->addTarget(self(), &ZAVOReplyViewController::photo, ui::ControlEvent::TouchUpInside);
    bar->addSubview(m_photoButton);

    auto voice = ui::View::make<ZAVOSmallButton>(ui::Rect { m_photoButton->right() + 20, 0, 30, 30 });
    voice->setCenterY(m_photoButton->centerY());
    voice->setBackgroundImage(ui::Image::imageNamed(kVoiceButtonImage));
    bar->addSubview(voice);
    setVoiceButton(voice);

    setActionBar(bar);
    view()->addSubview(bar);
}

// --- draft and hint ----------------------------------------------------------

void ZAVOReplyViewController::textViewDidChange(ui::TextView& textView) { m_draft.textDidChange(textView.text()); }

bool ZAVOReplyViewController::textViewShouldBeginEditing(ui::TextView& textView)
{
    m_draft.shouldBeginOrEndEditing(textView.text());
    return true;
}

bool ZAVOReplyViewController::textViewShouldEndEditing(ui::TextView& textView)
{
    m_draft.shouldBeginOrEndEditing(textView.text());
    return true;
}

void ZAVOReplyViewController::onResult(const platform::Json& resultArray, bool isLast)
{
    ZAVOSendViewController::onResult(resultArray, isLast);
    m_draft.textDidChange(inputView()->text());
}

// --- photo -------------------------------------------------------------------

std::shared_ptr<ui::Image> ZAVOReplyViewController::thumbnailImage(const ui::Image& image)
{
    ui::Size size = image.size();
    if (!(size.width > 0) || !(size.height > 0))
        return nullptr;
    double scale = std::min({ 1.0, 80 / size.width, 60 / size.height });
    // Drawn at the screen's scale: the photo itself is one pixel a point.
    return image.resized({ size.width * scale, size.height * scale }, ui::Screen::main().scale());
}

void ZAVOReplyViewController::photo()
{
    if (m_imagesArray && m_imagesArray->size() >= kMaximumPhotos) {
        ui::HUD::showErrorWithStatus(kOnePhotoOnlyText);
        return;
    }
    endEditing();
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
        openPicker(ui::ImagePickerSourceType::PhotoLibrary);
        return;
    }
    std::weak_ptr<ZAVOReplyViewController> weak = self();
    ZAVOComposerSupport::offerCameraOrAlbum(*this, [weak](ui::ImagePickerSourceType source) {
        if (auto composer = weak.lock())
            composer->openPicker(source);
    });
}

void ZAVOReplyViewController::openPicker(ui::ImagePickerSourceType source)
{
    if (source == ui::ImagePickerSourceType::Camera && !ui::ImagePickerController::isSourceTypeAvailable(source)) {
        ui::HUD::showErrorWithStatus(kNoCameraText);
        source = ui::ImagePickerSourceType::PhotoLibrary;
    }
    auto picker = ui::ViewController::make<ui::ImagePickerController>();
    picker->setSourceType(source);
    picker->setDelegate(std::shared_ptr<ui::ImagePickerControllerDelegate>(self(), this));
    presentViewController(picker, true);
}

void ZAVOReplyViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
    const ui::ImagePickerMediaInfo& info)
{
    picker.dismissViewController(true);
    if (info.originalImage)
        if (auto redrawn = ZAVOComposerSupport::redrawnForUpload(*info.originalImage))
            addPhoto(redrawn);
    inputView()->becomeFirstResponder();
}

void ZAVOReplyViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker)
{
    picker.dismissViewController(true);
    inputView()->becomeFirstResponder();
}

void ZAVOReplyViewController::addPhoto(const std::shared_ptr<ui::Image>& image)
{
    if (!image || (m_imagesArray && m_imagesArray->size() >= kMaximumPhotos))
        return;
    std::weak_ptr<ui::View> weakInput = inputView();
    if (!m_imagesArray) {
        m_imagesArray.emplace();
        ui::Animator::animate(0.5, [weakInput] {
            if (auto in = weakInput.lock()) {
                in->setTop(in->top() + 65);
                in->setHeight(in->height() - 65);
            }
        });
    }
    m_imagesArray->push_back(image);
    double count = double(m_imagesArray->size());
    auto thumbnail = ui::View::make<ZAVOSmallButton>(ui::Rect { 80 * count - 70, 65, 80, 60 });
    thumbnail->setImage(thumbnailImage(*image));
    std::weak_ptr<ZAVOReplyViewController> weak = self();
    const ZAVOSmallButton* key = thumbnail.get();
    thumbnail->addAction([weak, key](ui::Control&) {
        if (auto composer = weak.lock())
            composer->removePhoto(key);
    }, ui::ControlEvent::TouchUpInside);
    m_thumbnails.push_back(thumbnail);
    view()->addSubview(thumbnail);
    inputView()->becomeFirstResponder();
}

void ZAVOReplyViewController::removePhoto(const ZAVOSmallButton* thumbnail)
{
    auto it = std::find_if(m_thumbnails.begin(), m_thumbnails.end(), [thumbnail](const auto& b) { return b.get() == thumbnail; });
    if (it == m_thumbnails.end() || !m_imagesArray)
        return;
    size_t index = size_t(it - m_thumbnails.begin());
    (*it)->removeFromSuperview();
    m_thumbnails.erase(it);
    if (index < m_imagesArray->size())
        m_imagesArray->erase(m_imagesArray->begin() + long(index));
    if (!m_imagesArray->empty())
        return;
    m_imagesArray.reset();
    std::weak_ptr<ui::View> weakInput = inputView();
    ui::Animator::animate(0.5, [weakInput] {
        if (auto in = weakInput.lock()) {
            in->setTop(in->top() - 60);
            in->setHeight(in->height() + 60);
        }
    });
}

// --- sending -----------------------------------------------------------------

void ZAVOReplyViewController::done()
{
    // The clear mask takes touches while sending; this also holds for a tap
    // that reaches "发布" some other way.
    if (m_attempts.isSending())
        return;
    if (!checkWordWithMinLength(kMinimumLength))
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
    ui::HUD::showWithStatus(kSendingText, ui::HUDMaskType::Clear);

    auto photos = m_imagesArray.value_or(std::vector<std::shared_ptr<ui::Image>> {});
    uint64_t attempt = m_attempts.begin(photos.size());
    if (photos.empty()) {
        send(attempt);
        return;
    }
    for (auto& image : photos)
        upload(attempt, image);
}

void ZAVOReplyViewController::upload(uint64_t attempt, const std::shared_ptr<ui::Image>& image)
{
    std::string attId = platform::makeUuid();
    ui::Size size = image->size();
    // The upload's callbacks keep the composer until they have run.
    auto composer = self();
    ZAVOThirdPartManage::sharedInstance().uploadImage(*image, attId + ".jpg", {},
        [composer, attempt, attId, size](const platform::sdk::TaeMediaEngine::UploadSession& upload, const std::string& url) {
            if (!composer->m_attempts.isCurrent(attempt) || !composer->m_answer)
                return;
            composer->m_answer->addAttachmentsObject(ZAVOComposerSupport::uploadedAttachment(attId, size, url, upload.size));
            if (composer->m_attempts.uploaded(attempt))
                composer->send(attempt);
        },
        [composer, attempt](const platform::Error& error) { composer->uploadFailed(attempt, error); });
}

void ZAVOReplyViewController::uploadFailed(uint64_t attempt, const platform::Error& error)
{
    if (!m_attempts.end(attempt))
        return;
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
    m_draft.remove();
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
    platform::DispatchQueue::main().after(kSuccessMessageDelay, [message] { ui::HUD::showSuccessWithStatus(message); });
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

void ZAVOReplyViewController::close()
{
    // Presented by the router; `zavo --open` pushes it instead.
    auto* nav = navigationController();
    if (!presentingViewController() && nav && nav->topViewController().get() == this && nav->viewControllers().size() > 1)
        nav->popViewController(true);
    else
        dismissViewController(true);
}
