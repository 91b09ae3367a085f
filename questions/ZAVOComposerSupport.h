#pragma once
// What the question and answer composers share: the draft kept in the
// settings store with the hint over the empty input, the camera-or-album
// chooser, the attachment of an uploaded photo, dropping an attempt's
// attachments, and the message of a failed create call.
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

// The sends of one composer. Each is an attempt with its own number, which
// its upload results carry; a result of an attempt that is no longer
// current (it ended, a newer one began, the composer was cancelled) changes
// nothing, so one attempt makes at most one create call.
class Attempts {
public:
    // A new attempt that waits for `uploads` uploads; its number.
    uint64_t begin(size_t uploads)
    {
        m_sending = true;
        m_outstanding = uploads;
        return ++m_current;
    }
    bool isSending() const { return m_sending; }
    bool isCurrent(uint64_t attempt) const { return m_sending && attempt == m_current; }
    // One upload of the attempt is in; true when it was the last one.
    bool uploaded(uint64_t attempt) { return isCurrent(attempt) && m_outstanding > 0 && --m_outstanding == 0; }
    // Ends the attempt (its create call answered, an upload failed); false
    // when it was not current, and nothing is to be done.
    bool end(uint64_t attempt)
    {
        if (!isCurrent(attempt))
            return false;
        m_sending = false;
        return true;
    }
    // Whatever is under way changes nothing from now on.
    void cancel()
    {
        ++m_current;
        m_sending = false;
    }

private:
    uint64_t m_current = 0;
    bool m_sending = false;
    size_t m_outstanding = 0;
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

// A failed create call: the error's message, nothing for a cancelled
// request, else `fixedText`.
void showCreateFailure(const platform::Error& error, const std::string& fixedText);

} // namespace ZAVOComposerSupport
