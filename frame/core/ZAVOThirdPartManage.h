#pragma once
// Sets up the outside libraries at start-up, in this order: the debug
// logger, the object store (a store file per app version), the Taobao trade
// kit, the WeChat registration, the speech library and the usage
// statistics; logs out of Taobao at the app's logout; hands the result of
// an Alipay payment to the shop's payment in flight (by name,
// ZAVOFeatureActions::kAlipayCallBack); uploads the photos and videos of
// posts to the media storage, which reports each stored file to the
// service's attachment call-back ("attachment_callback_url", by default
// Attachment::uploadCallbackUrl()).
//
// Differences from the design it follows: the call-back body percent-encodes
// its values (same fields, same order), so a file name or folder cannot add
// fields of its own.
//
// One shared instance, made (and set up) on first use.
#include "frame/core/ZAVOFeatureActions.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/TaeMediaEngine.h"

#include <array>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Image;
}

class ZAVOThirdPartManage {
public:
    static constexpr const char* kAttachmentCallbackUrlKey = "attachment_callback_url";
    static constexpr const char* kUploadSpace = "zavoupload";

    // Percent of the bytes sent.
    using ProgressBlock = std::function<void(unsigned long progress)>;
    // The library's upload object and the stored file's address.
    using SuccessBlock = std::function<void(const platform::sdk::TaeMediaEngine::UploadSession& upload,
        const std::string& url)>;
    using ErrorBlock = std::function<void(const platform::Error& error)>;

    // Made once; making it runs thirdPartInit().
    static ZAVOThirdPartManage& sharedInstance();
    // Tests: the next sharedInstance() is made (and sets up) again.
    static void resetForTests();

    ZAVOThirdPartManage();

    // The six set-up steps in order.
    void thirdPartInit();
    void initLogger();
    void initObjectStore();
    // The Taobao kit with callbacks that do nothing, then its session
    // handler (the Taobao user is kept in the settings).
    void initTaeEvents();
    void InitSharePart();
    void initIflySpeech();
    void initAnalytic();

    // Logs out of Taobao; the app's logout then runs initTaeEvents again.
    void logout();

    // The result of an Alipay payment {"resultStatus", "result"}, from the
    // app's call-back address: handed as "result" to the shop's payment in
    // flight (kAlipayCallBackAction; nothing when the shop is not there).
    static constexpr const char* kAlipayCallBackAction = ZAVOFeatureActions::kAlipayCallBack;
    void alipayCallBack(const platform::Json& result);

    // Uploads the image as JPEG (quality 1) into the current user's upload
    // folder under `fileName`, with the image call-back body.
    void uploadImage(const ui::Image& image, const std::string& fileName, ProgressBlock progressBlock,
        SuccessBlock successBlock, ErrorBlock errorBlock);
    // Uploads the video file likewise, with the video call-back body.
    void uploadVideo(const std::filesystem::path& path, const std::string& fileName, ProgressBlock progressBlock,
        SuccessBlock successBlock, ErrorBlock errorBlock);

    // The service's attachment call-back address.
    static std::string attachmentCallbackUrl();
    // "uid=…&dir=…&filename=…&type=…" (and "&width=…&height=…&filesize=…"
    // for an image), values percent-encoded.
    static std::string callbackBody(int64_t uid, const std::string& dir, const std::string& fileName,
        const std::string& type, const std::optional<std::array<int64_t, 3>>& imageFigures);

private:
    void upload(platform::sdk::TaeMediaEngine::UploadParameters parameters, const std::string& body,
        ProgressBlock progressBlock, SuccessBlock successBlock, ErrorBlock errorBlock);
};
