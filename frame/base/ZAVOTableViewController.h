#pragma once
// ZAVOTableViewController: the base of screens that are one table filled
// from the service page by page. It adds pull-to-refresh at the table's
// head, load-more at its foot, the four standard callbacks a screen hands
// to the entity operations for a first and a further page, and the cancel
// of a running load when the screen goes away.
//
// A subclass provides its table through tableView() (made on first read,
// as the base reads it in viewDidLoad; without one the base leaves the
// table alone), refresh and retrieveMore as hooks (ZAVOViewControllerProtocol.h)
// and checkNoContentView, which shows or hides its empty-list picture. The
// four callbacks hold the screen weakly.
//
// A failed first page without rows shows the standard failure with
// "点击重试" over the table, which refreshes with the loading HUD; a page
// that comes takes it away.
//
// Leaving the screen while a load animates stops the animations and
// cancels the requests of the request-type-1 client. The entity lists send
// through type 2, so in practice only the indicators stop; the load goes on
// and its callback finds the screen no longer waiting (or gone).
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOListSupport.h"
#include "platform/foundation/Date.h"
#include "platform/ui/lists/TableView.h"

#include <memory>
#include <optional>
#include <string>

// The hooks of a table screen that implements both, with its required
// empty-list check.
class ZAVORefreshAndRetrieveMoreProtocal : public virtual ZAVOViewControllerProtocol, public virtual ZAVORetrieveMoreProtocol {
public:
    virtual void checkNoContentView() = 0;
};

class ZAVOTableViewController : public ZAVOBaseViewController {
public:
    using Block = ZAVOListSupport::Block;
    using HasMoreBlock = ZAVOListSupport::HasMoreBlock;
    using FailureBlock = ZAVOListSupport::FailureBlock;

    static constexpr const char* kLastUpdateDateFormat = "yyyy/MM/dd HH:mm:ss";

    // Only true while the table also shows rows.
    bool hasMore() const { return m_hasMore; }
    // Stores the value and whether there are rows; load-more shows exactly
    // when both hold.
    virtual void setHasMore(bool hasMore);
    const std::optional<platform::Date>& lastUpdatedDate() const { return m_lastUpdatedDate; }
    void setLastUpdatedDate(std::optional<platform::Date> date) { m_lastUpdatedDate = date; }

    Block refreshSuccessBlock();
    FailureBlock refreshFailureBlock();
    HasMoreBlock retrieveMoreSuccessBlock();
    FailureBlock retrieveMoreFailureBlock();

    // The subclass's table (none in the base).
    virtual std::shared_ptr<ui::TableView> tableView() { return nullptr; }
    std::shared_ptr<ui::TableView> aTableView() { return tableView(); }
    virtual void configLoadMoreLabelForInfiniteScrollingView();
    virtual void cancelPreviousHttpRequest();
    bool hasData();
    // "yyyy/MM/dd HH:mm:ss" of the last successful first page, "" before.
    std::string lastUpdateDateString() const;
    // Stops load-more, then checkNoContentView.
    virtual void commonAction();
    virtual void checkNoContentView() = 0;

    std::string className() const override { return "ZAVOTableViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    // The screen behind a weak reference while it has its table.
    static std::shared_ptr<ZAVOTableViewController> lockScreen(const std::weak_ptr<ui::ViewController>& weak);

    bool m_hasMore = false;
    std::optional<platform::Date> m_lastUpdatedDate;
};
