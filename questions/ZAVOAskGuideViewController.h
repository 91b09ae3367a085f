#pragma once
// ZAVOAskGuideViewController: "提问", the first screen of asking: how many
// mothers are online to answer, the user's coins, and the four kinds of
// question with their prices (free, a reward of 20 or 50 coins, the clinic
// at 100). The number online is loaded under the loading form; one that
// could not be had covers the page with the standard failure, whose
// "点击重试" (or a pull) asks again. Choosing a kind checks the coins and
// opens the question composer
// on the guide's own stack; the router presents the guide as the root of a
// navigation stack of its own, and its left button dismisses that stack.
//
// The number of mothers online is inflated on purpose, as the service's
// record asks: count C plus a random number below ⌊C·R⌋ (R the record's
// ratio). A negative count shows as 0; a ratio that is negative, not finite
// or makes C·R overflow counts as 0. The random source can be set (tests).
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/lists/TableView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Account;
class OnlineNumber;
class ZAVOScreenArguments;

namespace ui {
class Label;
class ImageView;
} // namespace ui

class ZAVOAskGuideViewController : public ZAVOBaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "提问";
    static constexpr const char* kTooFewCoinsFormat = "您拥有的金币少于%d";
    static constexpr int kRowCount = 4;

    struct Kind {
        const char* title; // also its icon's name
        const char* detail;
        int32_t price;
    };
    static const Kind kKinds[kRowCount];

    ZAVOAskGuideViewController();
    ~ZAVOAskGuideViewController() override;

    // "questionInfo" (a JSON object), else one made of "boardId", "city" and
    // "babyBirthday" texts (`zavo --open`), else none.
    static std::shared_ptr<ZAVOAskGuideViewController> makeWithArguments(const ZAVOScreenArguments& arguments);
    // The question information of screen arguments, as above (the composer
    // takes it the same way).
    static std::optional<platform::Json> questionInfoFromArguments(const ZAVOScreenArguments& arguments);

    const std::optional<platform::Json>& questionInfo() const { return m_questionInfo; }
    void setQuestionInfo(std::optional<platform::Json> info) { m_questionInfo = std::move(info); }
    const std::shared_ptr<ui::TableView>& tableView();
    const std::shared_ptr<ui::View>& headerView();
    // The label of the number online, null until a number came.
    const std::shared_ptr<ui::Label>& onlineLabel() const { return m_onlineLabel; }

    // Checks the coins for row `row` and opens the composer.
    void loadAskEditingViewController(int64_t row);

    // The price of a row (0 outside the table) and the question type a
    // price gives (0 -> 1, 20 and 50 -> 5, 100 -> 9).
    static int32_t priceForRow(int64_t row);
    static int16_t typeForPrice(int32_t price);
    // The question information made from a user: "boardId" 1, "city" as
    // province-city ("浙江省-杭州市" without a city), "babyBirthday" as
    // "yyyy-MM-dd" when the user has one.
    static platform::Json questionInfoFromUser(const Account* user);
    // The number shown for an online record.
    static int64_t onlineNumberShown(int64_t count, double ratio, uint32_t random);
    // Tests: the random numbers of the online count (null: the default).
    static void setRandomSource(std::function<uint32_t()> source);

    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOAskGuideViewController"; }

protected:
    void viewDidLoad() override;

private:
    void retrieveOnlineNumber();
    void onlineNumberCame(std::shared_ptr<OnlineNumber> number);
    void showOnlineNumber(int64_t number);

    std::optional<platform::Json> m_questionInfo;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::View> m_headerView;
    std::shared_ptr<ui::ImageView> m_onlineImage;
    std::shared_ptr<ui::Label> m_onlineLabel;
};
