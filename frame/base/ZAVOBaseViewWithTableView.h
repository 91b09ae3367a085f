#pragma once
// ZAVOBaseViewWithTableView: the base of every list view that shows entities
// of the object store. A list is a view, not a screen: screens host one or
// several. It owns a plain table fed by a fetched-results list, attaches
// pull-to-refresh and load-more as the subclass's hooks allow, counts
// pages, shows a picture when the list is empty, applies the store's
// changes to the table as animated updates, grows rows that appear at the
// bottom, and gives the standard callbacks that subclasses hand to the
// entity operations.
//
// A subclass derives from the hooks it implements (ZAVOViewControllerProtocol.h):
//   initfetchedResultsController  build the query, store it with
//       setFetchedResultsController (the list becomes its delegate) and
//       fetch, or all three with fetchWithRequest
//   refresh       ask for the first page with refreshSuccessBlock() (or
//       pagingRefreshSuccessBlock / refreshSuccessWithHasMoreBlock) and
//       refreshFailureBlock()
//   retrieveMore  ask for the next page with retrieveMoreSuccessBlock() and
//       retrieveMoreFailureBlock()
// and names its cell class with registerCellClass<Cell>() (another area's
// row by its registered name with registerCellNamed, or answers the
// table's data-source calls itself). Each row then gets its height from
// Cell::heightForModel and a dequeued cell given the entity by setModel,
// then refresh.
//
// The hooks are looked up on the list's first use after it is made (shown,
// laid out, its table read, a callback made), never in a constructor.
// Every callback reads build a new one that holds the list weakly: a
// callback that runs after the list has gone (or lost its table) does
// nothing to it. Main thread only.
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/base/ZAVOLoadFailureView.h"
#include "frame/base/ZAVOViewControllerProtocol.h"
#include "frame/base/ZAVOWeakRef.h"
#include "platform/foundation/Date.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The hooks of a list that implements all three.
class ZAVOBaseViewWithTableViewProtocol : public virtual ZAVOViewControllerProtocol,
                                          public virtual ZAVORetrieveMoreProtocol,
                                          public virtual ZAVOFetchedResultsProtocol {
};

class ZAVOBaseViewWithTableView : public ZAVOBaseView,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public platform::store::FetchedResultsControllerDelegate {
public:
    using Block = ZAVOListSupport::Block;
    using HasMoreBlock = ZAVOListSupport::HasMoreBlock;
    using FailureBlock = ZAVOListSupport::FailureBlock;
    using FetchedResultsControllerPtr = std::shared_ptr<platform::store::FetchedResultsController>;

    explicit ZAVOBaseViewWithTableView(ui::Rect frame);
    ~ZAVOBaseViewWithTableView() override;

    // Shows the loading HUD (yes) or dismisses it (no: only while the list
    // is in a window, so a list out of sight never takes away the shown
    // page's loading form, and one in sight with no rows yet keeps showing
    // it), then refreshes; a list without refresh only shows or dismisses.
    virtual void refreshWithShowLoading(bool showLoading);
    virtual void reloadDataTableView();
    // The empty-list picture as the table's footer, or none when there are
    // rows.
    virtual void checkNoContentView();
    virtual void setScrollToTop(bool scrollsToTop);
    // When pull-to-refresh or load-more is animating: stops both and
    // cancels the requests of the request-type-1 client (the entity lists
    // send through type 2, so their loads go on and their callbacks come
    // back to a list that is no longer waiting). Otherwise nothing.
    virtual void cancelPreviousHttpRequest();

    // Made on first read.
    const std::shared_ptr<ui::TableView>& tableview();
    void setTableview(std::shared_ptr<ui::TableView> table);
    bool hasData();
    bool hasMore() const { return m_hasMore; }
    // Shows load-more when true and hides it when false (lists without
    // retrieveMore have none).
    virtual void setHasMore(bool hasMore);
    virtual void configLoadMoreLabelForInfiniteScrollingView();

    // The stored query; made by initfetchedResultsController when there is
    // none and the list has that hook.
    FetchedResultsControllerPtr fetchedResultsController();
    // Stores the query and makes the list its delegate.
    void setFetchedResultsController(FetchedResultsControllerPtr controller);
    // What initfetchedResultsController usually does: the query of
    // `request` on the store's default context, stored and fetched.
    void fetchWithRequest(platform::store::FetchRequest request, std::string sectionNameKeyPath = {});

    Block refreshSuccessBlock();
    // As refreshSuccessBlock, leaving currPage alone.
    Block pagingRefreshSuccessBlock();
    HasMoreBlock refreshSuccessWithHasMoreBlock();
    FailureBlock refreshFailureBlock();
    HasMoreBlock retrieveMoreSuccessBlock();
    FailureBlock retrieveMoreFailureBlock();
    // Stops load-more, then checkNoContentView.
    virtual void commonAction();
    // A first page failed: without rows the table's footer is the standard
    // failure with "点击重试" (which refreshes with the loading HUD) in
    // place of the empty-list picture, until a first page comes or rows
    // show; with rows nothing changes here (the passing message says it).
    // A list without a pull of its own lets the failure be pulled instead.
    void showLoadFailure(const std::optional<platform::Error>& error);
    // What the failure's "点击重试" (or pull) does: refreshWithShowLoading(true);
    // a list that loads otherwise asks again its own way.
    virtual void retryFirstPage() { refreshWithShowLoading(true); }
    // A page came: the failure goes (the empty-list check then decides).
    void dropLoadFailure();
    // Null while no failure shows.
    const std::shared_ptr<ZAVOLoadFailureView>& loadFailureView() const { return m_loadFailureView; }

    int currPage() const { return m_currPage; }
    void setCurrPage(int page) { m_currPage = page; }
    const std::optional<platform::Date>& lastUpdatedDate() const { return m_lastUpdatedDate; }
    void setLastUpdatedDate(std::optional<platform::Date> date) { m_lastUpdatedDate = date; }
    const std::shared_ptr<ui::ImageView>& nocontentImgView() const { return m_nocontentImgView; }
    // The line the empty list shows under its picture ("暂无商品"); none by
    // default.
    const std::string& noContentText() const { return m_noContentText; }
    void setNoContentText(std::string text) { m_noContentText = std::move(text); }
    void setNocontentImgView(std::shared_ptr<ui::ImageView> view) { m_nocontentImgView = std::move(view); }

    // The rows' cell class, made under `reuseIdentifier`.
    template<class Cell>
    void registerCellClass(const std::string& reuseIdentifier)
    {
        m_reuseIdentifier = reuseIdentifier;
        m_heightForModel = [](const platform::store::ObjectPtr& model) { return Cell::heightForModel(model); };
        tableview()->registerCell(reuseIdentifier, [] { return std::make_shared<Cell>(); });
    }
    // The same for a cell another area registered by name in the screen
    // registry: cells made by name, heights from a kept cell's
    // rowHeightForModel (0, and no cells, while the name is not registered).
    void registerCellNamed(const std::string& viewName, const std::string& reuseIdentifier);
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    // The entity of a row, null outside the list.
    platform::store::ObjectPtr objectAtIndexPath(const ui::IndexPath& indexPath);

    // --- table ---
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath) override;

    // --- store changes ---
    void controllerWillChangeContent(platform::store::FetchedResultsController& controller) override;
    void controllerDidChangeSection(platform::store::FetchedResultsController& controller,
        const platform::store::SectionInfo& section, size_t sectionIndex, platform::store::ChangeType type) override;
    void controllerDidChangeObject(platform::store::FetchedResultsController& controller,
        const platform::store::ObjectPtr& object, std::optional<platform::store::IndexPath> indexPath,
        platform::store::ChangeType type, std::optional<platform::store::IndexPath> newIndexPath) override;
    void controllerDidChangeContent(platform::store::FetchedResultsController& controller) override;

    std::string className() const override { return "ZAVOBaseViewWithTableView"; }

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    // Attaches pull-to-refresh and load-more as the hooks allow, once, on
    // the first use after construction.
    void attachHooksIfNeeded();
    ZAVOWeakRef<ZAVOBaseViewWithTableView> weakSelf() const { return { const_cast<ZAVOBaseViewWithTableView*>(this), m_token }; }

private:
    std::shared_ptr<ui::TableView> makeTable();
    bool isGone() const { return !m_tableview; }
    void finishRefresh(std::optional<bool> hasMore, bool resetPage);
    void failRefresh(const std::optional<platform::Error>& error, bool stopPullToRefresh);

    ZAVOWeakRef<ZAVOBaseViewWithTableView>::Token m_token = ZAVOWeakRef<ZAVOBaseViewWithTableView>::makeToken();
    std::shared_ptr<ui::TableView> m_tableview;
    FetchedResultsControllerPtr m_fetchedResultsController;
    std::shared_ptr<ui::ImageView> m_nocontentImgView;
    std::shared_ptr<ZAVOLoadFailureView> m_loadFailureView;
    std::string m_noContentText;
    std::optional<platform::Date> m_lastUpdatedDate;
    int m_currPage = 1;
    bool m_hasMore = false;
    bool m_hooksAttached = false;
    std::string m_reuseIdentifier;
    std::function<double(const platform::store::ObjectPtr&)> m_heightForModel;
};
