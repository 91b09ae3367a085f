#pragma once
// What the composers share besides the send steps (ZAVOSendPipeline): the
// draft kept in the settings store with the hint over the empty input, the
// camera-or-album chooser, the photo redrawn for upload, the attachment of
// an uploaded photo, dropping an attempt's attachments, and the message of
// a failed create call.
#include "platform/foundation/Error.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/images/ImagePickerController.h"
#include "service/media/Attachment.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class TextView;
class ViewController;
} // namespace ui

namespace ZAVOComposerSupport {

// Photos go up 640 points wide, their height keeping the aspect ratio.
inline constexpr double kPhotoWidth = 640;
// A photo redrawn at a width of 640 points, its height in proportion, at
// one pixel a point; null for an image with a zero side.
std::shared_ptr<ui::Image> redrawnForUpload(const ui::Image& image);

// The unsent text under one settings key, and the hint that shows while the
// input is empty. Non-empty text hides the hint (and a change stores it);
// empty text shows the hint and removes the key. Every write synchronises
// the store.
class Draft {
public:
    using ShowHint = std::function<void(bool show)>;
    Draft(std::string key, ShowHint showHint) : m_key(std::move(key)), m_showHint(std::move(showHint)) {}

    // The stored text; a value that is not text is no draft.
    std::optional<std::string> stored() const;
    void remove() const;
    // A stored draft becomes the input's text, the hint following it; text
    // not kept as a draft (none stored) stays as it is.
    void restoreInto(ui::TextView& input) const;
    // textViewDidChange, textViewShouldBeginEditing, textViewShouldEndEditing.
    void textDidChange(const std::string& text) const;
    void shouldBeginOrEndEditing(const std::string& text) const;

private:
    std::string m_key;
    ShowHint m_showHint;
};

// System 9.0 with a camera: an action sheet "取消", "拍照", "相册" presented by
// `presenter`; the chosen source goes to `choose`.
void offerCameraOrAlbum(ui::ViewController& presenter, std::function<void(ui::ImagePickerSourceType)> choose);

// The attachment of a photo of `size` points uploaded as attId + ".jpg" to
// `url`, `uploadSize` as the storage reports it; made in the default context.
std::shared_ptr<Attachment> uploadedAttachment(const std::string& attId, ui::Size size, const std::string& url,
    int64_t uploadSize);

// Deletes the attachments an earlier attempt left on a question or answer.
template<typename Entity>
void dropAttachments(Entity& entity)
{
    auto earlier = entity.attachments();
    if (earlier.empty())
        return;
    entity.setAttachments(std::vector<std::shared_ptr<Attachment>> {});
    for (auto& attachment : earlier)
        platform::store::Context::defaultContext().deleteObject(attachment);
}

// Leaves a composer as it was opened: dismissed when presented (the
// router), popped when pushed (`zavo --open`); `then` runs once it is gone
// (at once after a pop).
void closeComposer(ui::ViewController& composer, std::function<void()> then = {});

// A failed create call: the error's message, nothing for a cancelled
// request, else `fixedText`.
void showCreateFailure(const platform::Error& error, const std::string& fixedText);

} // namespace ZAVOComposerSupport
