#pragma once
// ui::ImagePickerController: takes one photo with the camera or picks one
// from the photo library, as the platform's image picker. The result goes
// to the delegate as the original image and, when editing is allowed, an
// edited one (the centred square of the original); the delegate dismisses
// the picker. "取消" tells the delegate, whose default dismisses the picker.
//
// The camera is there only when the device profile says so (hasCamera, off
// by default). What it sees is the frame set with setCameraFrame, else the
// library's first photo, else a grey 1280 x 960 picture; "拍照" takes it.
// The library source shows the library (PhotoLibrary) as a grid, a tap
// picks the photo.
//
// Differences from the platform: no editing screen (the square is taken at
// once), no videos, no flash or front camera.
#include "platform/ui/core/ViewController.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class Image;
class ImagePickerController;
class ImageView;
class PhotoPickerView;

enum class ImagePickerSourceType { PhotoLibrary, Camera };

struct ImagePickerMediaInfo {
    std::shared_ptr<Image> originalImage;
    std::shared_ptr<Image> editedImage; // only when editing is allowed
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
        const ImagePickerMediaInfo& info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public ViewController {
public:
    ImagePickerController();
    ~ImagePickerController() override;

    static bool isSourceTypeAvailable(ImagePickerSourceType source);
    // What the camera sees (null: the default).
    static void setCameraFrame(std::shared_ptr<Image> frame);

    ImagePickerSourceType sourceType() const { return m_source; }
    // A source that is not available leaves the library.
    void setSourceType(ImagePickerSourceType source);
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // "拍照" (camera), a tap on a library photo, "取消".
    void takePicture();
    void pickPhoto(size_t index);
    void cancel();

    const std::shared_ptr<Button>& shutterButton() const { return m_shutter; }
    PhotoPickerView* pickerView() const { return m_pickerView.get(); }
    // The picker's bar is dark: white status-bar text over it.
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }
    std::string className() const override { return "ImagePickerController"; }

protected:
    void loadView() override;

private:
    void deliver(const std::shared_ptr<Image>& original);
    void loadCameraView(Rect frame);

    ImagePickerSourceType m_source = ImagePickerSourceType::PhotoLibrary;
    bool m_allowsEditing = false;
    bool m_done = false;
    std::weak_ptr<ImagePickerControllerDelegate> m_delegate;
    std::vector<std::filesystem::path> m_photos;
    std::shared_ptr<Image> m_cameraFrame;
    std::shared_ptr<PhotoPickerView> m_pickerView;
    std::shared_ptr<Button> m_shutter;
};

} // namespace ui
