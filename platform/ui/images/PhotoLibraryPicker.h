#pragma once
// ui::PhotoLibraryPicker: picks several photos of the photo library at once,
// as the multi-photo picker apps use on the phone platform. It shows the
// library (PhotoLibrary) as a grid: a tap picks a photo or, when picked,
// unpicks it; a tap beyond the maximum does nothing; picked photos show
// their pick number. "完成" closes the picker and then hands the picked
// photos, in pick order, to the delegate (none picked: an empty list);
// "取消" closes it and tells the delegate.
//
// Differences from the component it stands in for: photos only (there are
// no videos in the library), no albums, no preselection; the photos are the
// images themselves (full size, a point per pixel), not asset handles.
#include "platform/ui/core/ViewController.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace ui {

class Image;
class PhotoLibraryPicker;
class PhotoPickerView;

class PhotoLibraryPickerDelegate {
public:
    virtual ~PhotoLibraryPickerDelegate() = default;
    virtual void photoLibraryPickerDidFinishPicking(PhotoLibraryPicker& picker,
        const std::vector<std::shared_ptr<Image>>& photos) = 0;
    virtual void photoLibraryPickerDidCancel(PhotoLibraryPicker& picker) { (void)picker; }
};

class PhotoLibraryPicker : public ViewController {
public:
    PhotoLibraryPicker();
    ~PhotoLibraryPicker() override;

    // At most this many photos may be picked (at least 1).
    size_t maximumNumberOfSelection() const { return m_maximum; }
    void setMaximumNumberOfSelection(size_t maximum) { m_maximum = maximum < 1 ? 1 : maximum; }
    void setDelegate(std::weak_ptr<PhotoLibraryPickerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The library's photo files, listed when the view loads.
    const std::vector<std::filesystem::path>& photos() const { return m_photos; }
    // Indexes of the picked photos, in pick order.
    const std::vector<size_t>& pickedIndexes() const { return m_picked; }
    // What a tap on a thumbnail does (tests may call it directly).
    void togglePhoto(size_t index);
    // "完成" and "取消".
    void finish();
    void cancel();

    PhotoPickerView* pickerView() const { return m_pickerView.get(); }
    // The picker's bar is dark: white status-bar text over it.
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }
    std::string className() const override { return "PhotoLibraryPicker"; }

protected:
    void loadView() override;

private:
    void updateMarks();

    size_t m_maximum = 1;
    std::weak_ptr<PhotoLibraryPickerDelegate> m_delegate;
    std::vector<std::filesystem::path> m_photos;
    std::vector<size_t> m_picked;
    std::shared_ptr<PhotoPickerView> m_pickerView;
    bool m_closing = false;
};

} // namespace ui
