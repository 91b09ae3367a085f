/*
 * A reply composer that adds a photo and a kept draft to the text input of its base screen. Text
 * changes and editing events go to the draft, which is put back into the input on load and on each
 * appearance. A photo goes from the photo button through the picker and a redraw to addPhoto(),
 * which stores it with a thumbnail button that removes it when tapped. The images and thumbnails
 * are parallel lists, and the optional around the images also tells whether the input has yet to
 * make room.
 */
#include "frame/base/ZAVOPhotoReplyViewController.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOSmallButton.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"

#include <algorithm>

// The callback holds a plain `this`, which works because the draft is a member and goes with the
// screen.
ZAVOPhotoReplyViewController::ZAVOPhotoReplyViewController(std::string draftKey)
    : m_draft(std::move(draftKey), [this](bool show) { showHint(show); })
{
}
ZAVOPhotoReplyViewController::~ZAVOPhotoReplyViewController() = default;

std::shared_ptr<ZAVOPhotoReplyViewController> ZAVOPhotoReplyViewController::self()
{
    return std::static_pointer_cast<ZAVOPhotoReplyViewController>(shared_from_this());
}

void ZAVOPhotoReplyViewController::viewDidLoad()
{
    // Before the base focuses the input: the focus then finds the draft and
    // keeps it.
    m_draft.restoreInto(*inputView());
    ZAVOSendViewController::viewDidLoad();
    // Made before the title bar was there: under it now.
    inputView()->setTop(titleView()->bottom());
    view()->setBackgroundColor(ui::Color::whiteColor());
}

std::vector<std::shared_ptr<ui::Image>> ZAVOPhotoReplyViewController::photosToSend() const
{
    // No list and an empty list look the same to the sender.
    return m_imagesArray.value_or(std::vector<std::shared_ptr<ui::Image>> {});
}

void ZAVOPhotoReplyViewController::viewWillAppear(bool animated)
{
    ZAVOSendViewController::viewWillAppear(animated);
    // Also back from a picker; text not kept as a draft stays as it is.
    m_draft.restoreInto(*inputView());
}

void ZAVOPhotoReplyViewController::viewDidAppear(bool animated)
{
    ZAVOSendViewController::viewDidAppear(animated);
    auto& input = inputView();
    auto& height = rememberedInputHeight();
    // Worked out once and written through the reference, so later appearances reuse it even if the
    // bar has moved. A bar with its top at 300 gives 236.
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
        // Absolute values, so appearing again does not add up: with a full height of 236 the input
        // is 176 high and starts 60 below the title bar.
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

void ZAVOPhotoReplyViewController::addactinBar()
{
    double width = ui::Screen::main().bounds().width();
    // Starts with its top at the view's bottom edge, out of sight.
    auto bar = ui::View::make<ui::View>(ui::Rect { 0, view()->bottom(), width, kActionBarHeight });
    bar->setBackgroundColor(ZAVOColor::lightGrey());
    auto line = UIViewZAVOAddition::ZAVOLineView();
    line->setWidth(width);
    bar->addSubview(line);

    m_photoButton = ui::View::make<ZAVOSmallButton>(ui::Rect { 20, 0, 30, 30 });
    m_photoButton->setCenterY(kActionBarHeight / 2);
    m_photoButton->setBackgroundImage(ui::Image::imageNamed(kPhotoButtonImage));
    m_photoButton->addTarget(self(), &ZAVOPhotoReplyViewController::photo, ui::ControlEvent::TouchUpInside);
    bar->addSubview(m_photoButton);

    auto voice = ui::View::make<ZAVOSmallButton>(ui::Rect { m_photoButton->right() + 20, 0, 30, 30 });
    voice->setCenterY(m_photoButton->centerY());
    voice->setBackgroundImage(ui::Image::imageNamed(kVoiceButtonImage));
    bar->addSubview(voice);
    setVoiceButton(voice);

    // viewDidAppear() reads the bar back through actionBar() to work out the input's height.
    setActionBar(bar);
    view()->addSubview(bar);
}

// --- draft -------------------------------------------------------------------

void ZAVOPhotoReplyViewController::textViewDidChange(ui::TextView& textView) { m_draft.textDidChange(textView.text()); }

bool ZAVOPhotoReplyViewController::textViewShouldBeginEditing(ui::TextView& textView)
{
    // Only tells the draft; editing is allowed whatever the draft does with the text.
    m_draft.shouldBeginOrEndEditing(textView.text());
    return true;
}

bool ZAVOPhotoReplyViewController::textViewShouldEndEditing(ui::TextView& textView)
{
    m_draft.shouldBeginOrEndEditing(textView.text());
    return true;
}

void ZAVOPhotoReplyViewController::onResult(const platform::Json& resultArray, bool isLast)
{
    ZAVOSendViewController::onResult(resultArray, isLast);
    // Read after the base has handled the result, so the draft gets the text as it then stands.
    m_draft.textDidChange(inputView()->text());
}

// --- photo -------------------------------------------------------------------

std::shared_ptr<ui::Image> ZAVOPhotoReplyViewController::thumbnailImage(const ui::Image& image)
{
    ui::Size size = image.size();
    // Written as a negated test so that NaN is turned away along with zero and negative sizes,
    // before the divisions below.
    if (!(size.width > 0) || !(size.height > 0))
        return nullptr;
    // The tighter side decides: 1000 x 500 gives min(1, 0.08, 0.12) = 0.08, so 80 x 40. The 1.0
    // keeps a small picture from being enlarged.
    double scale = std::min({ 1.0, 80 / size.width, 60 / size.height });
    // Drawn at the screen's scale: the photo itself is one pixel a point.
    return image.resized({ size.width * scale, size.height * scale }, ui::Screen::main().scale());
}

void ZAVOPhotoReplyViewController::photo()
{
    // Checked before the picker opens, so that the user does not choose a photo that addPhoto()
    // would then drop.
    if (m_imagesArray && m_imagesArray->size() >= kMaximumPhotos) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kOnePhotoOnlyText);
        return;
    }
    endEditing();
    // Without a camera there is nothing to choose between, so the album opens directly.
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
        openPicker(ui::ImagePickerSourceType::PhotoLibrary);
        return;
    }
    std::weak_ptr<ZAVOPhotoReplyViewController> weak = self();
    ZAVOComposerSupport::offerCameraOrAlbum(*this, [weak](ui::ImagePickerSourceType source) {
        if (auto composer = weak.lock())
            composer->openPicker(source);
    });
}

void ZAVOPhotoReplyViewController::openPicker(ui::ImagePickerSourceType source)
{
    // A camera asked for but not available ends in the album, after a message, instead of a picker
    // that cannot work.
    if (source == ui::ImagePickerSourceType::Camera && !ui::ImagePickerController::isSourceTypeAvailable(source)) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kNoCameraText);
        source = ui::ImagePickerSourceType::PhotoLibrary;
    }
    auto picker = ui::ViewController::make<ui::ImagePickerController>();
    picker->setSourceType(source);
    // Shares ownership with the screen while pointing at its delegate part.
    picker->setDelegate(std::shared_ptr<ui::ImagePickerControllerDelegate>(self(), this));
    presentViewController(picker, true);
}

void ZAVOPhotoReplyViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
    const ui::ImagePickerMediaInfo& info)
{
    picker.dismissViewController(true);
    // A missing image or a failed redraw adds nothing, but the input still gets the focus back.
    if (info.originalImage)
        if (auto redrawn = ZAVOComposerSupport::redrawnForUpload(*info.originalImage))
            addPhoto(redrawn);
    inputView()->becomeFirstResponder();
}

void ZAVOPhotoReplyViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker)
{
    picker.dismissViewController(true);
    inputView()->becomeFirstResponder();
}

void ZAVOPhotoReplyViewController::addPhoto(const std::shared_ptr<ui::Image>& image)
{
    if (!image || (m_imagesArray && m_imagesArray->size() >= kMaximumPhotos))
        return;
    std::weak_ptr<ui::View> weakInput = inputView();
    // Without a list yet, the input moves down here. When the screen next appears, viewDidAppear()
    // sets the final offset of 60, which is the amount removePhoto() takes back. With a list
    // already there, the move is left to viewDidAppear().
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
    // Thumbnails stand side by side, 80 apart: the first at 80 - 70 = 10, a second would be at 90.
    auto thumbnail = ui::View::make<ZAVOSmallButton>(ui::Rect { 80 * count - 70, 65, 80, 60 });
    thumbnail->setImage(thumbnailImage(*image));
    std::weak_ptr<ZAVOPhotoReplyViewController> weak = self();
    // Used only to compare addresses, never followed; a shared pointer here would have the
    // button's action keep the button alive.
    const ZAVOSmallButton* key = thumbnail.get();
    thumbnail->addAction([weak, key](ui::Control&) {
        if (auto composer = weak.lock())
            composer->removePhoto(key);
    }, ui::ControlEvent::TouchUpInside);
    m_thumbnails.push_back(thumbnail);
    view()->addSubview(thumbnail);
    inputView()->becomeFirstResponder();
}

void ZAVOPhotoReplyViewController::removePhoto(const ZAVOSmallButton* thumbnail)
{
    auto it = std::find_if(m_thumbnails.begin(), m_thumbnails.end(), [thumbnail](const auto& b) { return b.get() == thumbnail; });
    if (it == m_thumbnails.end() || !m_imagesArray)
        return;
    // Taken before the erase. addPhoto() appends to both lists together, so the same index finds
    // the image.
    size_t index = size_t(it - m_thumbnails.begin());
    (*it)->removeFromSuperview();
    m_thumbnails.erase(it);
    if (index < m_imagesArray->size())
        m_imagesArray->erase(m_imagesArray->begin() + long(index));
    if (!m_imagesArray->empty())
        return;
    // Back to no list, not an empty one, so that the next addPhoto() moves the input down again.
    m_imagesArray.reset();
    std::weak_ptr<ui::View> weakInput = inputView();
    ui::Animator::animate(0.5, [weakInput] {
        if (auto in = weakInput.lock()) {
            in->setTop(in->top() - 60);
            in->setHeight(in->height() + 60);
        }
    });
}

// --- leaving -----------------------------------------------------------------

void ZAVOPhotoReplyViewController::close(std::function<void()> then)
{
    ZAVOComposerSupport::closeComposer(*this, std::move(then));
}
