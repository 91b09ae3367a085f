#pragma once
// ZAVOTipsListWithTipsGroupViewController: the tips of one keyword, titled
// with the keyword's "name" ("知识锦囊" without a keyword, whose list is
// then that of keyword 0). The keyword object is the catalogue's
// dictionary or a day's keyword turned into one ("name", "keyId").
#include "frame/base/ZAVOBaseViewController.h"
#include "knowledge/ZAVOTipsListTableView.h"
#include "platform/foundation/Json.h"

#include <memory>
#include <optional>

class ZAVOTipsListWithTipsGroupViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kDefaultTitle = "知识锦囊";

    ZAVOTipsListWithTipsGroupViewController();

    const std::optional<platform::Json>& tipsGroup() const { return m_tipsGroup; }
    void setTipsGroup(std::optional<platform::Json> group) { m_tipsGroup = std::move(group); }
    // Made on first use, showing the loading HUD and fetching at once.
    const std::shared_ptr<ZAVOTipsListTableView>& tipsListTableView();

    std::string className() const override { return "ZAVOTipsListWithTipsGroupViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::optional<platform::Json> m_tipsGroup;
    std::shared_ptr<ZAVOTipsListTableView> m_tipsListTableView;
};
