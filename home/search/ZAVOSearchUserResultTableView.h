#pragma once
// ZAVOSearchUserResultTableView: the third segment of the home search, one
// user by uid. A user found opens the profile page at once (pushed on the
// search's own navigation controller) and stays listed under
// "   搜索到的用户" as one row (avatar, name, uid) that opens it again, so
// the search keeps its result when she comes back; none leaves the
// message "您输入的用户uid不存在,请重新输入" on the list. The uid asked for is
// the keyword's integer prefix (queryUidFromText). The hint
// "请输入准确的用户uid" stays shown, but for a failed search, whose failure
// takes its place until a search is answered. Main loop only.
#include "home/search/ZAVOSearchResultList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Account;

class ZAVOSearchUserResultTableView : public ZAVOSearchResultList {
public:
    static constexpr const char* kTips = "请输入准确的用户uid";
    static constexpr const char* kTitle = "   搜索到的用户";
    static constexpr const char* kNoneResultText = "您输入的用户uid不存在,请重新输入";

    explicit ZAVOSearchUserResultTableView(ui::Rect frame);
    ~ZAVOSearchUserResultTableView() override;

    // The uid a text asks for: after leading blanks an optional sign and
    // the decimal digits that follow, saturating at the 64-bit bounds; 0
    // when there are none ("abc" → 0, "123abc" → 123).
    static int64_t queryUidFromText(std::string_view text);

    const std::shared_ptr<Account>& resultAccount() const { return m_resultAccount; }
    const std::shared_ptr<ui::Label>& tipsLabel() const { return m_tipsLabel; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }

    void checkNoContentView() override;
    void reloadDataTableView() override;

    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOSearchUserResultTableView"; }

protected:
    void didShowSearchFailure() override { m_tipsLabel->setHidden(true); }
    void sendSearch(uint64_t number) override;
    // The store keeps no result of this list.
    bool resendsAfterStaleReply() const override { return false; }

private:
    std::shared_ptr<Account> m_resultAccount;
    std::shared_ptr<ui::Label> m_tipsLabel;
    std::shared_ptr<ui::Label> m_titleLabel;
};
