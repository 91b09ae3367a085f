#pragma once
// ZAVOPhotoReplyViewController: the composer frame of the two reply
// screens that take a text and at most one photo (an answer to a question,
// a reply to a post). Beside the base composer it has the action bar over
// the keyboard with the photo button (camera or album, one photo: "只能发1张
// 图片") and dictation, the photo's 80 x 60 thumbnail (a tap removes it), the
// text area that makes room for it, and the draft kept in the settings
// store under the subclass's key on every change (dictation included),
// put into the input before the base first focuses it.
//
// The subclass sends (`done`) and says what its hint over the empty input
// shows. `close()` leaves as the screen was opened: dismissed when the
// router presented it, popped when `zavo --open` pushed it.
#include "frame/base/ZAVOComposerSupport.h"
#include "frame/base/ZAVOSendViewController.h"
#include "frame/viewadditions/ZAVOSmallButton.h"
#include "platform/ui/images/ImagePickerController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Image;
}

class ZAVOPhotoReplyViewController : public ZAVOSendViewController, public ui::ImagePickerControllerDelegate {
public:
    static constexpr const char* kOnePhotoOnlyText = "只能发1张图片";
    static constexpr const char* kNoCameraText = "相机不可用";
    static constexpr const char* kPhotoButtonImage = "输入框拍照";
    static constexpr const char* kVoiceButtonImage = "输入框语音";
    static constexpr size_t kMaximumPhotos = 1;
    static constexpr double kActionBarHeight = 50;

    explicit ZAVOPhotoReplyViewController(std::string draftKey);
    ~ZAVOPhotoReplyViewController() override;

    // The chosen photos (at most one); absent until the first use and again
    // after the last photo was removed.
    const std::optional<std::vector<std::shared_ptr<ui::Image>>>& imagesArray() const { return m_imagesArray; }
    const std::shared_ptr<ZAVOSmallButton>& photoButton() const { return m_photoButton; }
    // The thumbnails shown, one per chosen photo; a tap removes its photo.
    const std::vector<std::shared_ptr<ZAVOSmallButton>>& thumbnailButtons() const { return m_thumbnails; }

    void addactinBar() override;
    // The photo button: one photo at most; camera or album.
    void photo();
    // Keeps a chosen photo (already redrawn) and shows its thumbnail.
    void addPhoto(const std::shared_ptr<ui::Image>& image);

    void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
        const ui::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;

    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    bool textViewShouldEndEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    // Dictated text is kept in the draft like typed text.
    void onResult(const platform::Json& resultArray, bool isLast) override;

    // A photo reduced to fit 80 x 60 points, never enlarged.
    static std::shared_ptr<ui::Image> thumbnailImage(const ui::Image& image);

    std::string className() const override { return "ZAVOPhotoReplyViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The hint over the empty input: shown or not (none by default).
    virtual void showHint(bool show) { (void)show; }
    // Where the input height of the first composer of its kind in the run
    // is kept.
    virtual std::optional<double>& rememberedInputHeight() = 0;

    const ZAVOComposerSupport::Draft& draft() const { return m_draft; }
    // The photos to send (none: an empty list).
    std::vector<std::shared_ptr<ui::Image>> photosToSend() const;
    void close(std::function<void()> then = {});

private:
    std::shared_ptr<ZAVOPhotoReplyViewController> self();
    void openPicker(ui::ImagePickerSourceType source);
    void removePhoto(const ZAVOSmallButton* thumbnail);

    ZAVOComposerSupport::Draft m_draft;
    std::optional<std::vector<std::shared_ptr<ui::Image>>> m_imagesArray;
    std::shared_ptr<ZAVOSmallButton> m_photoButton;
    std::vector<std::shared_ptr<ZAVOSmallButton>> m_thumbnails;
};
