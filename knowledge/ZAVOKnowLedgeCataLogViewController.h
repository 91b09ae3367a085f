#pragma once
// ZAVOKnowLedgeCataLogViewController: "全部分类", every tip group of the
// service with the buttons of its keywords; a keyword opens its tips
// through the router. The groups live in memory for the page's lifetime:
// fetched when the page appears while it has none (so a failed fetch is
// asked again on the next appearance), never stored. While there are none
// the page shows the empty-page picture; after a failed fetch, the standard
// failure, whose "点击重试" (or a pull) asks again.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/lists/TableView.h"

#include <memory>
#include <vector>

class ZAVOKnowLedgeCataLogViewController : public ZAVOBaseViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "全部分类";
    static constexpr int64_t kNoContentTag = 1405201149;
    static constexpr const char* kNoContentImageName = "任何地方空白页面";

    ZAVOKnowLedgeCataLogViewController();
    ~ZAVOKnowLedgeCataLogViewController() override;

    // Made on first use.
    const std::shared_ptr<ui::TableView>& tableView();
    const std::vector<platform::Json>& tipsGroupArray() const { return m_tipsGroupArray; }

    // A reply's result: an array or an object of groups replaces the
    // groups; anything else changes nothing. Then the table reloads.
    void handleReriveDataWithObject(const platform::Json& result);
    void checkNoContentView();

    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOKnowLedgeCataLogViewController"; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void loadGroups();

    std::shared_ptr<ui::TableView> m_tableView;
    std::vector<platform::Json> m_tipsGroupArray;
};
