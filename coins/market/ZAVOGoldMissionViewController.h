#pragma once
// ZAVOGoldMissionViewController: "金币任务", how to earn gold coins beyond
// the check-in: share a knowledge article once a day (its status read anew
// at every appearance), answer questions. The share row opens a pop-up
// whose "立即分享" leads to the knowledge list; the answer row opens the
// questions tab page. The page sends no request of its own.
#include "coins/market/ZAVOGoldMissionCell.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/lists/TableView.h"

#include <memory>
#include <vector>

class ZAVOAlertView;

class ZAVOGoldMissionViewController : public ZAVOBaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 70.5;

    // Made on first read.
    const std::shared_ptr<ui::TableView>& tableView();
    // The mission of a row (0 share, 1 answer); the share status is read
    // now (and may start the share-reward request).
    static ZAVOGoldMissionCell::InfoDic mission(int64_t row);
    // Builds and shows the share pop-up over the page.
    std::shared_ptr<ZAVOAlertView> alertShareKnowledge();

    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOGoldMissionViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ui::TableView> m_tableView;
};
