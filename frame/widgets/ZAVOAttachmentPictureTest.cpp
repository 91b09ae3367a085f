#include "frame/widgets/ZAVOAttachmentPicture.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/Configuration.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "service/media/Attachment.h"

#include <gtest/gtest.h>

#include <string>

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

// A picture kept with an attachment is decoded once: showing the row again
// (a cell given it anew, another cell) puts in the same image; other bytes
// give their own picture, and bytes that are no picture leave the
// placeholder while the address loads.
TEST_F(ZAVOAttachmentPictureTest, AKeptPictureIsDecodedOnce)
{
    auto& store = platform::store::Context::defaultContext();
    auto pictureBytes = [](double red) {
        const std::string png = ui::Image::imageWithColor(red, 0.5, 0.2, 1, { 4, 3 }, 1)->pngData();
        return platform::store::Data(png.begin(), png.end());
    };
    auto first = store.insert<Attachment>();
    first->setImage(pictureBytes(0.9));
    auto same = store.insert<Attachment>();
    same->setImage(pictureBytes(0.9));
    auto other = store.insert<Attachment>();
    other->setImage(pictureBytes(0.1));
    auto broken = store.insert<Attachment>();
    broken->setImage(platform::store::Data { 'n', 'o', 't' });

    auto shown = [](const std::shared_ptr<Attachment>& a) {
        auto view = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 40, 30 });
        ZAVOAttachmentPicture::show(view, a, "", {});
        return view->image();
    };
    auto picture = shown(first);
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->pixelAt(0, 0).r, 200);
    EXPECT_EQ(shown(first), picture) << "shown again";
    EXPECT_EQ(shown(same), picture) << "the same bytes on another attachment";
    auto another = shown(other);
    ASSERT_TRUE(another);
    EXPECT_NE(another, picture);
    EXPECT_LT(another->pixelAt(0, 0).r, 50);
    EXPECT_EQ(shown(broken), ui::Image::imageNamed(ZAVOAttachmentPicture::Options {}.placeholder));
}

} // namespace
