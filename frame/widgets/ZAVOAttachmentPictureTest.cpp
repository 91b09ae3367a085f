#include "frame/widgets/ZAVOAttachmentPicture.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/Configuration.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Screen.h"
#include "service/media/Attachment.h"

#include <gtest/gtest.h>

namespace {

class ZAVOAttachmentPictureTest : public ZAVOWidgetTestFixture {};

// The address asked for a picture drawn w points wide covers w × the
// screen's scale in pixels: the thumbnail while it is wide enough, else
// the photo itself (a video: its poster).
TEST_F(ZAVOAttachmentPictureTest, TheAddressCoversTheDrawnWidth)
{
    platform::Configuration::shared().setOverride("legacy_file_host", "http://files.example.com/legacy/");
    const double scale = ui::Screen::main().scale();
    struct Case {
        std::string fileUrl;
        double points;
        std::string want;
    };
    const Case cases[] = {
        { "http://files.example.com/legacy/q/p1.jpg", 200 / scale, "http://files.example.com/legacy/q/p1_200.jpg" },
        { "http://files.example.com/legacy/q/p1.jpg", 200 / scale + 1, "http://files.example.com/legacy/q/p1.jpg" },
        { "http://a.file.example.com/x.jpg", 300 / scale, "http://a.image.example.com/x.jpg@300w" },
        { "http://a.file.example.com/x.jpg", 345, "http://a.file.example.com/x.jpg" },
        { "http://a.file.example.com/v.mp4", 40, "http://a.image.example.com/v.mp4@300w" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileUrl + " at " + std::to_string(c.points));
        auto a = platform::store::Context::defaultContext().insert<Attachment>();
        a->setFileUrl(c.fileUrl);
        EXPECT_EQ(ZAVOAttachmentPicture::urlForDrawnWidth(*a, c.points), c.want);
    }
    auto video = platform::store::Context::defaultContext().insert<Attachment>();
    video->setFileUrl("http://a.file.example.com/v.mp4");
    EXPECT_EQ(ZAVOAttachmentPicture::urlForDrawnWidth(*video, 345), video->middleFileUrl());
    platform::Configuration::shared().setOverride("legacy_file_host", std::nullopt);
}

} // namespace
