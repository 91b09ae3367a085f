/*
 * Keeps a composer's unsent text, prepares its photo and handles the end of an attempt. Draft
 * writes each change of the text to the settings store and reads it back when an input is filled
 * again. A photo passes through redrawnForUpload before it is sent, and the result of the upload
 * becomes an Attachment in the default store context.
 */
#include "frame/base/ZAVOComposerSupport.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/TextView.h"

#include <algorithm>
#include <climits>

namespace ZAVOComposerSupport {

std::shared_ptr<ui::Image> redrawnForUpload(const ui::Image& image)
{
    ui::Size size = image.size();
    // The negated tests also turn away NaN, and the width must pass before it divides. A photo of
    // 1200 by 900 becomes 640 by 480, and a smaller one of 320 by 240 is enlarged to the same
    // size.
    if (!(size.width > 0) || !(size.height > 0))
        return nullptr;
    return image.resized({ kPhotoWidth, kPhotoWidth * size.height / size.width }, 1.0);
}

namespace {

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

} // namespace

std::optional<std::string> Draft::stored() const
{
    auto value = defaults().objectForKey(m_key);
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

void Draft::remove() const
{
    defaults().removeObjectForKey(m_key);
    defaults().synchronize();
}

void Draft::restoreInto(ui::TextView& input) const
{
    // Without a stored draft the hint is left as it is too.
    if (auto draft = stored()) {
        input.setText(*draft);
        m_showHint(draft->empty());
    }
}

void Draft::textDidChange(const std::string& text) const
{
    if (!text.empty()) {
        m_showHint(false);
        defaults().setString(m_key, text);
        defaults().synchronize();
    } else {
        m_showHint(true);
        remove();
    }
}

// Stores nothing for non-empty text; saving is left to textDidChange.
void Draft::shouldBeginOrEndEditing(const std::string& text) const
{
    if (!text.empty()) {
        m_showHint(false);
    } else {
        m_showHint(true);
        remove();
    }
}

void offerCameraOrAlbum(ui::ViewController& presenter, std::function<void(ui::ImagePickerSourceType)> choose)
{
    auto sheet = ui::AlertController::alertControllerWithTitle(std::nullopt, std::nullopt, ui::AlertControllerStyle::ActionSheet);
    // Cancel has no handler, so `choose` is not called for it.
    sheet->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    sheet->addAction(ui::AlertAction::make("拍照", ui::AlertActionStyle::Default,
        [choose](ui::AlertAction&) { choose(ui::ImagePickerSourceType::Camera); }));
    sheet->addAction(ui::AlertAction::make("相册", ui::AlertActionStyle::Default,
        [choose](ui::AlertAction&) { choose(ui::ImagePickerSourceType::PhotoLibrary); }));
    presenter.presentViewController(sheet, true);
}

std::shared_ptr<Attachment> uploadedAttachment(const std::string& attId, ui::Size size, const std::string& url,
    int64_t uploadSize)
{
    auto attachment = platform::store::Context::defaultContext().insert<Attachment>();
    attachment->setAttId(attId);
    attachment->setFileName(attId + ".jpg");
    // The clamp comes before the cast because converting a double outside the int32_t range is
    // undefined. Fractions are cut off: 853.3 is kept as 853.
    attachment->setWidth(int32_t(std::clamp(size.width, 0.0, double(INT32_MAX))));
    attachment->setHeight(int32_t(std::clamp(size.height, 0.0, double(INT32_MAX))));
    attachment->setFileUrl(url);
    attachment->setAttSize(int32_t(std::clamp<int64_t>(uploadSize, 0, INT32_MAX)));
    attachment->setType(0);
    return attachment;
}

void closeComposer(ui::ViewController& composer, std::function<void()> then)
{
    auto* nav = composer.navigationController();
    // A composer at the root of its stack has nothing beneath it to return to, so it takes the
    // dismiss branch.
    if (!composer.presentingViewController() && nav && nav->topViewController().get() == &composer
        && nav->viewControllers().size() > 1) {
        nav->popViewController(true);
        // `then` is this function's own copy, so it can run even if the pop released the composer.
        if (then)
            then();
    } else {
        composer.dismissViewController(true, std::move(then));
    }
}

void showCreateFailure(const platform::Error& error, const std::string& fixedText)
{
    std::string message = error.localizedDescription();
    // The text is tested first, so a cancelled request ends quietly only when its error has no
    // description.
    if (!message.empty())
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, message);
    else if (error.code == platform::Error::kCancelled)
        HUDZAVOAddition::dismiss();
    else
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, fixedText);
}

} // namespace ZAVOComposerSupport
