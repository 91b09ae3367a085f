#pragma once
// ZAVOSameAgeListView: the panel of the same-age board's circles, over the
// board page below its title bar (the host gives the frame). Three
// sections: "备孕圈"; the nine due-date circles ("yy年M月预产期圈", most
// distant first, the current month has none) and the 37 baby circles
// ("yy年M月宝宝圈", this month first, three years back), all worked out
// from today when the panel is made; nothing is fetched.
//
// Giving it the block slides the list up over a dimmed strip (0.25 s),
// with the page's current circle scrolled to the middle when it is one of
// the rows. A tapped circle goes to the block with its section (0
// preparing, 1 due date, 2 baby); the host closes the panel. A touch on the
// dimmed strip, or dismissView, slides it away, then calls the dismiss
// block.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOWeakRef.h"
#include "platform/foundation/Date.h"
#include "platform/ui/lists/TableView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZAVOSameAgeListView : public ZAVOBaseView, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    using SameAgeBlock = std::function<void(const std::string& circle, int64_t section)>;
    using DismissBlock = std::function<void()>;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr double kTableTop = 85;
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 45;
    static constexpr const char* kCellIdentifier = "SameAgeCellIdentifier";

    explicit ZAVOSameAgeListView(ui::Rect frame);

    // The circles of `today` (a day start in the device's zone).
    static std::vector<std::string> deliverCircles(platform::Date today);
    static std::vector<std::string> hadBabyCircles(platform::Date today);
    // The row of a date text among the circles: the due-date circle of its
    // month, else the baby circle; none for "1", no date, or a month out
    // of both lists.
    std::optional<ui::IndexPath> targetOf(const std::string& currentDateString) const;

    // Stores the block, scrolls to the current circle and slides in.
    void setSameAgeBlock(SameAgeBlock block, const std::string& currentDateString);
    void setDismissBlock(DismissBlock block) { m_dismissBlock = std::move(block); }
    void dismissView();

    const std::shared_ptr<ui::TableView>& tableView() const { return m_tableView; }
    const std::vector<std::string>& prepareArray() const { return m_prepareArray; }
    const std::vector<std::string>& deliverArray() const { return m_deliverArray; }
    const std::vector<std::string>& hadBabyArray() const { return m_hadBabyArray; }

    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    std::string className() const override { return "ZAVOSameAgeListView"; }

private:
    const std::vector<std::string>* circlesOf(int64_t section) const;

    ZAVOWeakRef<ZAVOSameAgeListView>::Token m_token = ZAVOWeakRef<ZAVOSameAgeListView>::makeToken();
    std::shared_ptr<ui::TableView> m_tableView;
    std::vector<std::string> m_prepareArray;
    std::vector<std::string> m_deliverArray;
    std::vector<std::string> m_hadBabyArray;
    SameAgeBlock m_sameAgeBlock;
    DismissBlock m_dismissBlock;
};
