/*
 * Runs a one-shot photo picker over a single PhotoPickerView, which is either a grid of library
 * files or a camera screen built from a still frame. The source has to be chosen before the view
 * loads, because loadView() builds the screen for it. A shutter press or a photo tap ends in
 * deliver(), the cancel button in cancel(); the two share m_done, so a picker reports one outcome
 * at most. Without a living delegate the picker dismisses itself.
 */
#include "platform/ui/images/ImagePickerController.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/PhotoLibrary.h"
#include "platform/ui/images/PhotoPickerView.h"
#include "platform/ui/text/Font.h"

#include <algorithm>

namespace ui {

namespace {

// One frame for the whole process, shared by all pickers. It is read when a camera view loads, so
// setting it later does not change a screen already built.
std::shared_ptr<Image>& cameraFrameSetting()
{
    static std::shared_ptr<Image> frame;
    return frame;
}

// The centred square of an image: what the platform's editing keeps by
// default.
std::shared_ptr<Image> centredSquare(const Image& image)
{
    Size size = image.size();
    double side = std::min(size.width, size.height);
    // For 1280 x 960 the side is 960 and the crop starts at x = 160, y = 0.
    return image.cropped({ (size.width - side) / 2, (size.height - side) / 2, side, side });
}

} // namespace

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

ImagePickerController::ImagePickerController() = default;
ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source)
{
    return source == ImagePickerSourceType::PhotoLibrary || platform::DeviceProfile::current().hasCamera;
}

void ImagePickerController::setCameraFrame(std::shared_ptr<Image> frame)
{
    cameraFrameSetting() = std::move(frame);
}

void ImagePickerController::setSourceType(ImagePickerSourceType source)
{
    m_source = isSourceTypeAvailable(source) ? source : ImagePickerSourceType::PhotoLibrary;
}

void ImagePickerController::loadView()
{
    auto& device = platform::DeviceProfile::current();
    Rect frame { 0, 0, device.screenWidth, device.screenHeight };
    // The blocks below are stored in views this controller owns, so a strong pointer in them would
    // form a cycle and neither would be freed. Each block locks the weak pointer when it runs.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<ImagePickerController>(weak.lock()); };
    if (m_source == ImagePickerSourceType::Camera) {
        loadCameraView(frame);
        m_shutter->addAction([self](Control&) {
            if (auto picker = self())
                picker->takePicture();
        },
            ControlEvent::TouchUpInside);
    } else {
        m_pickerView = View::make<PhotoPickerView>(frame, "照片", false);
        m_photos = PhotoLibrary::files();
        m_pickerView->setPhotoFiles(m_photos);
        m_pickerView->setTapBlock([self](size_t index) {
            if (auto picker = self())
                picker->pickPhoto(index);
        });
        setView(m_pickerView);
    }
    auto cancelBlock = [self] {
        if (auto picker = self())
            picker->cancel();
    };
    if (m_pickerView)
        m_pickerView->setCancelBlock(cancelBlock);
}

void ImagePickerController::loadCameraView(Rect frame)
{
    m_cameraFrame = cameraFrameSetting();
    // Falls back step by step: the set frame, then the first library photo, then plain grey when
    // the library is empty or that photo can't be read.
    if (!m_cameraFrame) {
        auto library = PhotoLibrary::files();
        if (!library.empty())
            m_cameraFrame = PhotoLibrary::readPhoto(library.front());
        if (!m_cameraFrame)
            m_cameraFrame = Image::imageWithColor(0.5, 0.5, 0.5, 1, { 1280, 960 });
    }
    // The camera screen is the picker view without photos: the bar gives
    // "取消", the viewfinder and the shutter lie over the empty grid.
    m_pickerView = View::make<PhotoPickerView>(frame, "拍照", false);
    m_pickerView->setBackgroundColor(Color::black());
    m_pickerView->emptyLabel()->setHidden(true);
    // Leaves 100 points free at the bottom; the 70-point shutter starts 85 above the edge, which
    // puts 15 points on either side of it.
    auto finder = View::make<ImageView>(Rect { 0, PhotoPickerView::kBarHeight, frame.width(),
        frame.height() - PhotoPickerView::kBarHeight - 100 });
    finder->setImage(m_cameraFrame);
    finder->setContentMode(ContentMode::ScaleAspectFit);
    m_pickerView->addSubview(finder);
    m_shutter = View::make<Button>(Rect { frame.width() / 2 - 35, frame.height() - 85, 70, 70 });
    m_shutter->setTitle("拍照");
    m_shutter->setTitleColor(Color::black());
    m_shutter->titleLabel()->setFont(Font::boldSystemFontOfSize(15));
    m_shutter->setBackgroundColor(Color::whiteColor());
    // Half of the 70-point side, which makes the button a circle.
    m_shutter->setCornerRadius(35);
    m_pickerView->addSubview(m_shutter);
    setView(m_pickerView);
}

void ImagePickerController::takePicture()
{
    if (m_source == ImagePickerSourceType::Camera && m_cameraFrame)
        deliver(m_cameraFrame);
}

void ImagePickerController::pickPhoto(size_t index)
{
    // A photo that can't be read falls through without setting m_done, so the picker stays open
    // for another tap.
    if (m_source != ImagePickerSourceType::PhotoLibrary || index >= m_photos.size())
        return;
    // The one photo chosen is decoded at full size.
    if (auto photo = PhotoLibrary::readPhoto(m_photos[index]))
        deliver(photo);
}

void ImagePickerController::deliver(const std::shared_ptr<Image>& original)
{
    if (m_done)
        return;
    // Set before the delegate is called, so a second tap or a cancel() from inside the callback
    // does nothing. It is never reset.
    m_done = true;
    ImagePickerMediaInfo info;
    info.originalImage = original;
    if (m_allowsEditing)
        info.editedImage = centredSquare(*original);
    // The delegate may drop the last owner of the picker while dismissing it; this keeps the
    // object alive until the call returns.
    auto keepAlive = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
    else
        dismissViewController(true);
}

void ImagePickerController::cancel()
{
    if (m_done)
        return;
    m_done = true;
    auto keepAlive = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->imagePickerControllerDidCancel(*this);
    else
        dismissViewController(true);
}

} // namespace ui
