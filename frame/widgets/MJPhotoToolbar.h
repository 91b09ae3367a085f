#pragma once
// MJPhotoToolbar: the bar along the bottom edge of every photo browser of
// the app (ui::PhotoBrowser makes it through the maker the frame sets at
// start-up). It shows the page as a "2 / 5" pill from two photos on, saves
// the photo on screen to the album, and, when the browser allows deletion,
// offers a delete button that calls the browser's deleteBlock.
//
// The browser feeds it whether deletion is shown, the photos, the delete
// callback and the current page; pieces are made by setPhotos and kept. The
// delete button follows setShowDelete whenever it changes, before or after
// the photos are given (made when first shown, hidden when turned off).
// Saving is possible for a
// photo whose image has loaded and that was not saved yet (its `save`
// flag, which only a successful write sets); while a write is under way the
// button waits for it.
//
// The delete button sits at x = 300 − the bar's height on every width: 20
// points from the right edge of a 320-point screen, at 256 on wider ones.
//
// Main loop only.
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MJPhotoToolbar : public ui::PhotoBrowser::Toolbar {
public:
    static constexpr const char* kSaveFailed = "保存失败";
    static constexpr const char* kSaved = "成功保存到相册";

    explicit MJPhotoToolbar(ui::Rect frame);

    void setShowDelete(bool showDelete) override;
    bool showDelete() const { return m_showDelete; }
    void setPhotos(const std::vector<ui::PhotoBrowser::PhotoPtr>& photos) override;
    const std::vector<ui::PhotoBrowser::PhotoPtr>& photos() const { return m_photos; }
    void setDeleteBlock(std::function<void()> deleteBlock) override { m_deleteBlock = std::move(deleteBlock); }
    void setCurrentPhotoIndex(size_t index) override;
    uint32_t currentPhotoIndex() const { return m_currentPhotoIndex; }

    // The save button: the photo on screen into the album.
    void saveImage();
    // The delete button.
    void deleteImage();

    // Made by setPhotos; null until then (the label: with fewer than two
    // photos; the delete button: until deletion is first shown).
    const std::shared_ptr<ui::Label>& indexLabel() const { return m_indexLabel; }
    const std::shared_ptr<ui::Button>& saveImageBtn() const { return m_saveImageBtn; }
    const std::shared_ptr<ui::Button>& deleteImageBtn() const { return m_deleteImageBtn; }

    std::string className() const override { return "MJPhotoToolbar"; }

private:
    std::shared_ptr<ui::Button> makeSquareButton(double x);
    void saveFinished(const ui::PhotoBrowser::PhotoPtr& photo);
    void updateSaveButton();
    void updateDeleteButton();

    std::vector<ui::PhotoBrowser::PhotoPtr> m_photos;
    uint32_t m_currentPhotoIndex = 0;
    bool m_showDelete = false;
    std::function<void()> m_deleteBlock;
    std::shared_ptr<ui::Label> m_indexLabel;
    std::shared_ptr<ui::Button> m_saveImageBtn;
    std::shared_ptr<ui::Button> m_deleteImageBtn;
    // The photo being written to the album, if any.
    ui::PhotoBrowser::PhotoPtr m_saving;
};
