/*
 * Drives the picker through a test window with real drags and taps, and checks the wheels' titles
 * and the callbacks. Each test picks its data first, by the small database, an empty folder or the
 * shipped resources, because the view reads it while being built. open() then shows a picker whose
 * callbacks record into chosen and dismissed, turn() drags a wheel, and confirm() taps the sure
 * button and waits out the slide.
 */
#include "frame/widgets/ZAVOCityPickerView.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Folders.h"
#include "service/support/ZAVOCityDatabaseTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class ZAVOCityPickerViewTest : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        // Kept so that TearDown can restore it: the resource path belongs to the shared main
        // bundle, and a changed one would leak into later tests.
        shipped = platform::Bundle::main().resourcePath();
        folder = platform::Folders::tmp() / "picker-resources";
        // Clears what an interrupted run may have left, so a test that writes no database really
        // finds an empty folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        picker.reset();
        platform::Bundle::main().setResourcePath(shipped);
        fs::remove_all(folder);
        ZAVOWidgetTestFixture::TearDown();
    }
    // A small database: 浙江省 with two cities, 北京市 its own single city.
    void useFixture()
    {
        // Each row is code, name and parent code, with "0" as the parent of a province: 330106
        // belongs to 330100, which belongs to 330000. A failed write leaves this function before
        // the resource path is switched.
        ASSERT_TRUE(citytest::writeCityDatabase(folder / "City.db", {
            { "330000", "浙江省", "0" }, { "110000", "北京市", "0" },
            { "330100", "杭州市", "330000" }, { "330200", "宁波市", "330000" },
            { "330106", "西湖区", "330100" }, { "330110", "余杭区", "330100" },
            { "330203", "海曙区", "330200" },
            { "110100", "北京市", "110000" },
            { "110101", "东城区", "110100" }, { "110102", "西城区", "110100" }, { "110105", "朝阳区", "110100" },
        }));
        platform::Bundle::main().setResourcePath(folder);
    }
    void open()
    {
        picker = ui::View::make<ZAVOCityPickerView>(window->bounds());
        // Set before the picker is shown, so no dismissal can go uncounted.
        picker->setDismissBlock([this] { ++dismissed; });
        window->addSubview(picker);
        picker->setCitySelectedBlock([this](const std::string& city) { chosen.push_back(city); });
        settle();
    }
    // Drags from the middle of a wheel, in window coordinates. A positive count moves the finger
    // up and brings later rows in: 1 goes from row 0 to row 1, and -1 goes back.
    void turn(int component, int rows)
    {
        auto& wheel = picker->cityPicker();
        ui::Rect area = wheel->convertRectTo(wheel->rectForComponent(component), nullptr);
        ui::Point from { area.midX(), area.midY() };
        window->drag(from, { from.x, from.y - rows * ui::PickerView::kRowHeight });
        settle(0.1);
    }
    // Reads the row from the picker and its title from the view, so a wheel and its data that
    // disagree show up as a wrong name.
    std::string selected(int component)
    {
        return picker->titleForRow(picker->cityPicker()->selectedRowInComponent(component), component);
    }
    void confirm()
    {
        // The result is delivered only after the slide down, hence the settle() that follows.
        tapView(*picker->sureButton());
        settle();
    }

    fs::path shipped, folder;
    std::shared_ptr<ZAVOCityPickerView> picker;
    std::vector<std::string> chosen;
    int dismissed = 0;
};

TEST_F(ZAVOCityPickerViewTest, WheelsFollowEachOtherOnTheFixture)
{
    useFixture();
    open();
    EXPECT_EQ(picker->cityPicker()->top(), window->height() - 216);
    EXPECT_EQ(picker->toolbar()->top(), picker->cityPicker()->top());
    EXPECT_FALSE(picker->toolbar()->isTranslucent()) << "the rows under it do not show through";
    EXPECT_EQ(selected(0), "浙江省");
    EXPECT_EQ(selected(1), "杭州市");
    EXPECT_EQ(selected(2), "西湖区");

    // Leaves the district wheel on row 1, so the next step can tell a kept row from one reset to
    // 0.
    turn(2, 1);
    EXPECT_EQ(selected(2), "余杭区");
    // One city: the district wheel is reloaded but stays where it was.
    turn(0, 1);
    EXPECT_EQ(selected(1), "北京市");
    EXPECT_EQ(picker->cityPicker()->selectedRowInComponent(2), 1);
    EXPECT_EQ(selected(2), "西城区");
    // Two cities: both wheels go back to their first rows.
    turn(0, -1);
    EXPECT_EQ(selected(1), "杭州市");
    EXPECT_EQ(selected(2), "西湖区");
    turn(1, 1);
    EXPECT_EQ(selected(2), "海曙区");

    // The district "海曙区" is selected but must not appear in the result.
    confirm();
    EXPECT_EQ(chosen, (std::vector<std::string> { "浙江省-宁波市" }));
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(picker->isPickerHidden());
    EXPECT_EQ(picker->backgroundColor().a, 0);

    // Closing a hidden picker calls the dismiss callback at once.
    picker->dismiss();
    EXPECT_EQ(dismissed, 1);
    // Even a confirming call counts as a dismissal once the wheel is hidden, and chosen keeps its
    // single entry.
    picker->hidePickView(true);
    EXPECT_EQ(dismissed, 2);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(ZAVOCityPickerViewTest, ResultsAndWaysOut)
{
    useFixture();
    struct Case {
        const char* name;
        int provinceTurn;
        const char* way; // "确定", "取消", "veil"
        std::vector<std::string> chosen;
        int dismissed;
    };
    // Each case expects exactly one callback: a result for the sure button, or one dismissal for
    // the other two ways. The municipality turns one row to "北京市", whose only city has the same
    // name, so the name comes out once.
    const Case cases[] = {
        { "untouched", 0, "确定", { "浙江省-杭州市" }, 0 },
        { "municipality", 1, "确定", { "北京市" }, 0 },
        { "cancel", 1, "取消", {}, 1 },
        { "veil", 0, "veil", {}, 1 },
    };
    for (const auto& c : cases) {
        chosen.clear();
        dismissed = 0;
        open();
        if (c.provinceTurn)
            turn(0, c.provinceTurn);
        if (std::string(c.way) == "确定")
            confirm();
        else if (std::string(c.way) == "取消")
            tapView(*picker->cancelButton()), settle();
        else
            window->tap({ 100, 100 }), settle();
        EXPECT_EQ(chosen, c.chosen) << c.name;
        EXPECT_EQ(dismissed, c.dismissed) << c.name;
        // Takes the finished picker out of the window, so the next case's touches meet only the
        // new one.
        picker->removeFromSuperview();
    }
}

TEST_F(ZAVOCityPickerViewTest, ThePlaceShownIsWhereTheWheelsOpen)
{
    useFixture();
    struct Case {
        const char* place;
        const char* province;
        const char* city;
        const char* district;
        const char* confirmed;
    };
    // The place may stop at the city, go on to a district, or skip the city: "北京市-朝阳区" still finds
    // the district under the city "北京市". The last column never holds a district.
    const Case cases[] = {
        { "浙江省-宁波市", "浙江省", "宁波市", "海曙区", "浙江省-宁波市" },
        { "浙江省-杭州市-余杭区", "浙江省", "杭州市", "余杭区", "浙江省-杭州市" },
        { "北京市-北京市", "北京市", "北京市", "东城区", "北京市" },
        { "北京市-朝阳区", "北京市", "北京市", "朝阳区", "北京市" },
        { "江苏省-南京市", "浙江省", "杭州市", "西湖区", "浙江省-杭州市" }, // unknown: the first rows
        { "", "浙江省", "杭州市", "西湖区", "浙江省-杭州市" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        chosen.clear();
        if (picker)
            picker->removeFromSuperview();
        picker = ui::View::make<ZAVOCityPickerView>(window->bounds());
        // Called before the picker is in the window or shown, so the wheels already stand on the
        // place when they slide up.
        picker->selectPlace(c.place);
        window->addSubview(picker);
        picker->setCitySelectedBlock([this](const std::string& city) { chosen.push_back(city); });
        settle();
        EXPECT_EQ(selected(0), c.province);
        EXPECT_EQ(selected(1), c.city);
        EXPECT_EQ(selected(2), c.district);
        confirm();
        EXPECT_EQ(chosen, (std::vector<std::string> { c.confirmed }));
    }
}

TEST_F(ZAVOCityPickerViewTest, MissingDatabaseGivesEmptyWheels)
{
    // SetUp left this folder empty, so there is no database to load.
    platform::Bundle::main().setResourcePath(folder);
    open();
    // Runs to 3, one past the last wheel, to check that an unknown component also gives no rows
    // and an empty title.
    for (int component = 0; component < 4; ++component) {
        EXPECT_EQ(picker->numberOfRowsInComponent(component), 0);
        EXPECT_EQ(picker->titleForRow(0, component), "");
    }
    // Dragging a wheel without rows must change nothing; confirming then gives the fallback text.
    turn(0, 1);
    confirm();
    EXPECT_EQ(chosen, (std::vector<std::string> { "浙江省-杭州市" }));
}

TEST_F(ZAVOCityPickerViewTest, ShippedDatabase)
{
    // Without useFixture() the bundle still points at the shipped resources, so the counts and
    // names below depend on that database's content and order.
    open();
    EXPECT_EQ(picker->proviceArray().size(), 34u);
    EXPECT_EQ(selected(0), "北京市");
    EXPECT_EQ(selected(2), "东城区");
    turn(0, 10); // 浙江省, the eleventh
    EXPECT_EQ(selected(0), "浙江省");
    EXPECT_EQ(selected(2), "上城区");
    // Two rows on from "上城区", the first district, is the third one.
    turn(2, 2);
    EXPECT_EQ(selected(2), "西湖区");
    confirm();
    EXPECT_EQ(chosen, (std::vector<std::string> { "浙江省-杭州市" }));

    // A new picker starts on the first rows again; the earlier choice of "浙江省" does not carry
    // over.
    chosen.clear();
    picker->removeFromSuperview();
    open();
    confirm();
    EXPECT_EQ(chosen, (std::vector<std::string> { "北京市" }));
}

} // namespace
