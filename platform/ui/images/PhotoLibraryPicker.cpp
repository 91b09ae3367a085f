/*
 * Connects the thumbnail grid to an ordered list of picked indexes. loadView() lists the files and
 * routes the grid's three callbacks here; a tap edits m_picked and then renumbers the marks, and
 * finish() turns the picks into images. finish() and cancel() share m_closing, which is never
 * reset, so at most one of them reaches the delegate and later taps change nothing.
 */
#include "platform/ui/images/PhotoLibraryPicker.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/images/PhotoLibrary.h"
#include "platform/ui/images/PhotoPickerView.h"

#include <algorithm>

namespace ui {

PhotoLibraryPicker::PhotoLibraryPicker() = default;
PhotoLibraryPicker::~PhotoLibraryPicker() = default;

void PhotoLibraryPicker::loadView()
{
    auto& device = platform::DeviceProfile::current();
    m_pickerView = View::make<PhotoPickerView>(Rect { 0, 0, device.screenWidth, device.screenHeight }, "照片", true);
    m_photos = PhotoLibrary::files();
    // The grid gets the same list as m_photos, so the index a tap reports is valid for both.
    m_pickerView->setPhotoFiles(m_photos);
    // The picker owns the view that is given these callbacks; a strong pointer in them could keep
    // both alive for good.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<PhotoLibraryPicker>(weak.lock()); };
    m_pickerView->setTapBlock([self](size_t index) {
        if (auto picker = self())
            picker->togglePhoto(index);
    });
    m_pickerView->setDoneBlock([self] {
        if (auto picker = self())
            picker->finish();
    });
    m_pickerView->setCancelBlock([self] {
        if (auto picker = self())
            picker->cancel();
    });
    setView(m_pickerView);
}

void PhotoLibraryPicker::togglePhoto(size_t index)
{
    if (index >= m_photos.size() || m_closing)
        return;
    auto found = std::find(m_picked.begin(), m_picked.end(), index);
    // Unpicking closes the gap: with 4, 7, 2 picked, removing 7 moves photo 2 from mark 3 to mark
    // 2, which is why all marks are set again.
    if (found != m_picked.end())
        m_picked.erase(found);
    else if (m_picked.size() < m_maximum)
        m_picked.push_back(index);
    updateMarks();
}

void PhotoLibraryPicker::updateMarks()
{
    if (!m_pickerView)
        return;
    for (size_t i = 0; i < m_photos.size(); ++i) {
        auto found = std::find(m_picked.begin(), m_picked.end(), i);
        // Marks count from 1, as 0 stands for a photo that is not picked.
        m_pickerView->setMark(i, found == m_picked.end() ? 0 : int(found - m_picked.begin()) + 1);
    }
}

void PhotoLibraryPicker::finish()
{
    if (m_closing)
        return;
    m_closing = true;
    std::vector<std::shared_ptr<Image>> picked;
    // Only the photos chosen are decoded at full size.
    for (size_t index : m_picked)
        if (auto photo = PhotoLibrary::readPhoto(m_photos[index]))
            picked.push_back(std::move(photo));
    // Closing may release the last other owner; this keeps `*this` valid until the delegate has
    // returned.
    auto keepAlive = shared_from_this();
    dismissViewController(true);
    if (auto delegate = m_delegate.lock())
        delegate->photoLibraryPickerDidFinishPicking(*this, picked);
}

void PhotoLibraryPicker::cancel()
{
    if (m_closing)
        return;
    m_closing = true;
    auto keepAlive = shared_from_this();
    dismissViewController(true);
    if (auto delegate = m_delegate.lock())
        delegate->photoLibraryPickerDidCancel(*this);
}

} // namespace ui
