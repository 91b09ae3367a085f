// The vendor summary as the goods list and the order page show it: its
// height by photos and type, its photos opening the browser, its phone
// button and its address opening the map page with the vendor's pin.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/merchant/ZAVOAnnotation.h"
#include "shop/merchant/ZAVOVendorAbstractView.h"

#include "platform/ui/controls/AlertController.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "service/media/Attachment.h"
#include "service/shop/Vendor.h"

#include <limits>

namespace {

using platform::Json;

// Every test here builds a vendor from JSON, hangs its summary in the window through summary(),
// and then reads the laid-out frames or taps a part of it. What a tap leads to is read from the
// browser found in the window, from the shared application's opened addresses, or from the screens
// the fixture has recorded.
class ZAVOVendorAbstractViewTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOShopScreenTestFixture::SetUp();
        // The map page is recorded by name, so the address test can read its arguments and can
        // also tell that a tap made no page.
        recordScreens({ "ZAVOMapForLocationViewController" });
    }
    static Json vendorObject(int type, int photos)
    {
        // With no photos the loop adds nothing and `shopPics` stays an empty array. Otherwise the
        // ids run from 11 and the file names from shop1.
        Json pics = Json::array();
        for (int i = 1; i <= photos; ++i)
            pics.push_back({ { "attId", std::to_string(10 + i) }, { "fileName", "s.png" },
                { "fileUrl", "http://127.0.0.1:1/shop" + std::to_string(i) + ".png" }, { "type", 0 } });
        // The location text puts longitude before latitude. The distance of 850 is what the photo
        // test expects to read as "0.85km".
        return { { "vendorId", "V9" }, { "uid", 20101 }, { "shopName", "滨江母婴会馆" }, { "distance", 850 },
            { "vendorDesc", "专业产后修复，二十年经验。" }, { "type", type }, { "province", "浙江省" },
            { "city", "杭州市" }, { "district", "滨江区" }, { "location", "113.26,23.13" },
            { "phoneNumber", "13800138000" }, { "tel", "0571-88888888" }, { "shopPics", pics } };
    }
    // The layout runs before the view is handed back, because the tests read heights and edges
    // straight away.
    std::shared_ptr<ZAVOVendorAbstractView> summary(const Json& object)
    {
        auto view = ui::View::make<ZAVOVendorAbstractView>(Vendor::importVendor(object));
        view->setTop(64);
        window->addSubview(view);
        window->layoutForDisplay();
        return view;
    }
    // Searches depth first, starting with the given view itself, and returns null when no browser
    // is anywhere below it.
    static std::shared_ptr<ui::PhotoBrowser> browser(const std::shared_ptr<ui::View>& view)
    {
        if (auto found = std::dynamic_pointer_cast<ui::PhotoBrowser>(view))
            return found;
        for (auto& child : view->subviews())
            if (auto found = browser(child))
                return found;
        return nullptr;
    }
};

// The height is the description's bottom plus `extra` plus 5. Photos add 95 (185 against 90, 125
// against 30) and a type other than 0 adds 60 (90 against 30). Type 7 is expected to behave as
// type 1 does.
TEST_F(ZAVOVendorAbstractViewTest, ItsHeightFollowsPhotosAndType)
{
    struct Case {
        int type, photos;
        double extra;
        bool strip;
    };
    const Case cases[] = { { 1, 5, 185, true }, { 0, 5, 125, false }, { 1, 0, 90, true }, { 0, 0, 30, false },
        { 7, 0, 90, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.photos));
        auto view = summary(vendorObject(c.type, c.photos));
        EXPECT_EQ(view->width(), 375);
        EXPECT_DOUBLE_EQ(view->height(), view->descLabel()->bottom() + c.extra + 5);
        EXPECT_EQ(view->placeBackView()->isHidden(), !c.strip);
        EXPECT_EQ(view->distanceLabel()->isHidden(), c.type == 0);
        // Type 0 hides the distance, so the description sits 5 points under the name.
        if (c.type == 0) {
            EXPECT_EQ(view->descLabel()->top(), view->nameLabel()->bottom() + 5);
        }
        // The photo count is checked first, since back() on an empty list is undefined.
        if (c.strip && c.photos) {
            EXPECT_EQ(view->placeBackView()->top(), view->photoViews().back()->bottom() + 15);
        }
        // Each summary leaves the window before the next one is put at the same place.
        view->removeFromSuperview();
    }
}

TEST_F(ZAVOVendorAbstractViewTest, ALongDescriptionShowsEveryLine)
{
    const char* descriptions[] = {
        "专业产后修复，二十年经验。",
        "专业产后修复与月子护理，二十年经验，资深营养师定制月子餐，24小时护士值守，全程一对一服务，出院接送。",
        // One description, written over two lines.
        ("专业产后修复与月子护理，二十年经验，资深营养师定制月子餐，24小时护士值守，全程一对一服务，出院接送，"
         "新生儿游泳抚触每日一次，产后瑜伽、形体恢复课程，妈妈课堂每周两次，满月发汗、满月照一套。"),
    };
    for (const char* desc : descriptions) {
        SCOPED_TRACE(desc);
        Json object = vendorObject(1, 0);
        object["vendorDesc"] = desc;
        auto view = summary(object);
        auto& label = *view->descLabel();
        // The label holds what its lines need as they are drawn, spacing
        // between them included.
        EXPECT_GE(label.height() + 0.5, label.sizeThatFits({ label.width(), 0 }).height);
        EXPECT_EQ(label.numberOfLines(), 0);
        view->removeFromSuperview();
    }
}

// Five photos give three thumbnails, but the browser gets all five and starts at the one tapped:
// the middle thumbnail gives index 1.
TEST_F(ZAVOVendorAbstractViewTest, ThreePhotosShowTheCountOfAllAndOpenTheBrowser)
{
    auto view = summary(vendorObject(1, 5));
    EXPECT_EQ(view->distanceLabel()->text(), "0.85km");
    EXPECT_EQ(view->placeLabel()->text(), "浙江省杭州市滨江区");
    ASSERT_EQ(view->photoViews().size(), 3u);
    ASSERT_TRUE(view->countLabel());
    EXPECT_EQ(view->countLabel()->text(), "共5张");
    // The first thumbnail starts at 15 and each further one 85 to the right, so the second is at
    // 100.
    EXPECT_EQ(view->photoViews()[1]->left(), 15 + 85);
    expectScreenshot("vendor-summary");
    tapView(*view->photoViews()[1]);
    settle();
    auto shown = browser(window);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->photos().size(), 5u);
    EXPECT_EQ(shown->currentPhotoIndex(), 1u);
    // A photo with a thumbnail names it as its source view. The fourth and fifth have none, so
    // their weak pointers lock to null.
    EXPECT_EQ(shown->photos()[1]->sourceView.lock(), view->photoViews()[1]);
    EXPECT_FALSE(shown->photos()[3]->sourceView.lock());
    EXPECT_FALSE(shown->photos()[4]->sourceView.lock());
    shown->dismiss();
    settle();
}

// Two numbers bring up a sheet to choose from, a single one is dialled at once, and none brings an
// alert instead of a call.
TEST_F(ZAVOVendorAbstractViewTest, ThePhoneOffersTheNumbersThereAre)
{
    Json both = vendorObject(1, 0);
    Json one = both;
    one.erase("tel");
    // Each variant has its own `vendorId`, so it stands for a vendor separate from the one with
    // both numbers.
    one["vendorId"] = "V10";
    Json none = one;
    none.erase("phoneNumber");
    none["vendorId"] = "V11";
    auto& app = ui::Application::shared();
    {
        // Every block starts from a reset application, so the addresses it checks come from its
        // own tap and not from the block before.
        app.reset();
        app.setCanOpenScheme("telprompt", true);
        auto view = summary(both);
        tapView(*view->phoneButton());
        auto sheet = std::dynamic_pointer_cast<ui::AlertController>(nav->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->alertTitle(), std::optional<std::string>("联系商家"));
        // The sheet is closed before the next block, which taps another summary in the same
        // window.
        sheet->dismissViewController(false);
        settle();
        view->removeFromSuperview();
    }
    {
        app.reset();
        app.setCanOpenScheme("telprompt", true);
        auto view = summary(one);
        tapView(*view->phoneButton());
        EXPECT_EQ(app.openedURLs(), std::vector<std::string> { "telprompt://13800138000" });
        view->removeFromSuperview();
    }
    {
        app.reset();
        app.setCanOpenScheme("telprompt", true);
        auto view = summary(none);
        tapView(*view->phoneButton());
        EXPECT_TRUE(app.openedURLs().empty());
        auto alert = styledAlert();
        ASSERT_TRUE(alert);
        closeAlert();
    }
}

TEST_F(ZAVOVendorAbstractViewTest, TheAddressOpensTheMapAtAValidPlaceOnly)
{
    auto view = summary(vendorObject(1, 0));
    tapView(*view->placeLabel());
    auto map = lastMade("ZAVOMapForLocationViewController");
    ASSERT_TRUE(map);
    auto annotation = map->arguments().any<ZAVOAnnotation>("firstAnnotation");
    ASSERT_TRUE(annotation);
    ASSERT_TRUE(annotation->coordinate());
    // For "113.26,23.13" the second number becomes the latitude and the first the longitude.
    EXPECT_NEAR(annotation->coordinate()->latitude, 23.13, 1e-5);
    EXPECT_NEAR(annotation->coordinate()->longitude, 113.26, 1e-5);
    EXPECT_EQ(annotation->title(), "滨江母婴会馆");
    nav->popViewController(false);
    settle();

    // These fail by having too few or too many parts, by not being finite numbers, or by range:
    // "1,95" has a latitude above 90 and "181,0" a longitude above 180.
    for (const char* location : { "", "1", "a,b", "1,95", "nan,1", "181,0", "1,2,3", "inf,1" }) {
        SCOPED_TRACE(location);
        // Clears the page recorded for the good address, so an empty list afterwards means that
        // this tap opened nothing.
        made.clear();
        Json object = vendorObject(1, 0);
        object["location"] = location;
        auto bad = summary(object);
        tapView(*bad->placeLabel());
        EXPECT_TRUE(made.empty());
        EXPECT_FALSE(ZAVOAnnotation::coordinateFromLocation(location));
        bad->removeFromSuperview();
    }
    // The limits themselves are valid and spaces around the numbers are ignored. ZAVOCoordinate
    // takes latitude first, hence 90 before -180.
    EXPECT_EQ(ZAVOAnnotation::coordinateFromLocation(" -180 , 90 "), (ZAVOCoordinate { 90, -180 }));
}

} // namespace
