#pragma once
// ZAVOBaseViewWithCollcetionView: the grid counterpart of the base list view.
// A view that hosts a collection view with a flow layout, attaches
// pull-to-refresh and load-more as the subclass's hooks allow, counts pages,
// shows the empty-list picture over the grid and gives the standard
// callbacks. Its items come not from a store query but from `objsArray`,
// which the subclass fills from the object store after each request (the
// refreshObj hook) with setObjsArray().
//
// Differences from the table list: currPage is 0 until the first
// successful refresh; setHasMore only stores; load-more stays visible after
// a further page reports no more, until the next refresh success hides it;
// pagingRefreshSuccessBlock is absent unless a subclass sets one (an entity
// operation skips an absent callback); the picture lies over the grid as a
// sibling. A failed first load without items shows the standard failure
// with "点击重试" in the grid (it refreshes with the loading HUD) until
// items or a first page come. As there, the hooks are looked up on the first use after the
// grid is made, and every standard callback holds the grid weakly.
#include "frame/base/ZAVOBaseCollectionViewCell.h"
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/base/ZAVOLoadFailureView.h"
#include "frame/base/ZAVOViewControllerProtocol.h"
#include "frame/base/ZAVOWeakRef.h"
#include "platform/store/Forward.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/CollectionView.h"

#include <memory>
#include <string>
#include <vector>

// The hooks of a grid that implements all three.
class ZAVOBaseViewWithCollectionViewProtocol : public virtual ZAVOViewControllerProtocol,
                                               public virtual ZAVORetrieveMoreProtocol,
                                               public virtual ZAVORefreshObjProtocol {
};

class ZAVOBaseViewWithCollcetionView : public ZAVOBaseView,
                                       public ui::CollectionViewDataSource,
                                       public ui::CollectionViewDelegate {
public:
    using Block = ZAVOListSupport::Block;
    using HasMoreBlock = ZAVOListSupport::HasMoreBlock;
    using FailureBlock = ZAVOListSupport::FailureBlock;

    ZAVOBaseViewWithCollcetionView(ui::Rect frame, std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout);
    ~ZAVOBaseViewWithCollcetionView() override;

    Block refreshSuccessBlock();
    HasMoreBlock refreshSuccessWithHasMoreBlock();
    FailureBlock refreshFailureBlock();
    HasMoreBlock retrieveMoreSuccessBlock();
    FailureBlock retrieveMoreFailureBlock();
    const Block& pagingRefreshSuccessBlock() const { return m_pagingRefreshSuccessBlock; }
    void setPagingRefreshSuccessBlock(Block block) { m_pagingRefreshSuccessBlock = std::move(block); }

    virtual void configLoadMoreLabelForInfiniteScrollingView();
    // Stops load-more, then checkNoContentView.
    virtual void commonAction();
    virtual void setScrollToTop(bool scrollsToTop);
    // Only with yes, and only for a grid with refresh: the loading HUD, then
    // refresh.
    virtual void refreshWithShowLoading(bool showLoading);
    virtual void reloadData();
    // One picture over the grid when objsArray is empty, none otherwise.
    virtual void checkNoContentView();

    const std::vector<platform::store::ObjectPtr>& objsArray() const { return m_objsArray; }
    // Stores the objects, reloads the grid, then checkNoContentView.
    void setObjsArray(std::vector<platform::store::ObjectPtr> objects);

    bool hasMore() const { return m_hasMore; }
    void setHasMore(bool hasMore) { m_hasMore = hasMore; }
    int currPage() const { return m_currPage; }
    void setCurrPage(int page) { m_currPage = page; }
    const std::shared_ptr<ui::CollectionView>& collcetionView();
    void setCollcetionView(std::shared_ptr<ui::CollectionView> view);
    const std::shared_ptr<ui::ImageView>& nocontentImgView() const { return m_nocontentImgView; }
    // The line the empty list shows under its picture ("暂无商品"); none by
    // default.
    const std::string& noContentText() const { return m_noContentText; }
    // A first load failed: without items the standard failure shows in the
    // grid. Null while none shows.
    void showLoadFailure(const std::optional<platform::Error>& error);
    const std::shared_ptr<ZAVOLoadFailureView>& loadFailureView() const { return m_loadFailureView; }
    void setNoContentText(std::string text) { m_noContentText = std::move(text); }
    void setNocontentImgView(std::shared_ptr<ui::ImageView> view) { m_nocontentImgView = std::move(view); }

    // The items' cell class, made under `reuseIdentifier`; each item's cell
    // is given its object with setModel.
    template<class Cell>
    void registerCellClass(const std::string& reuseIdentifier)
    {
        m_reuseIdentifier = reuseIdentifier;
        if (m_collcetionView)
            m_collcetionView->registerCell(reuseIdentifier, [] { return std::make_shared<Cell>(); });
    }

    // --- collection ---
    int64_t numberOfSectionsInCollectionView(ui::CollectionView& cv) override;
    int64_t numberOfItemsInSection(ui::CollectionView& cv, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::CollectionView& cv, ui::CollectionViewCell& cell, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOBaseViewWithCollcetionView"; }

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void attachHooksIfNeeded();
    ZAVOWeakRef<ZAVOBaseViewWithCollcetionView> weakSelf() const
    {
        return { const_cast<ZAVOBaseViewWithCollcetionView*>(this), m_token };
    }

private:
    bool isGone() const { return !m_collcetionView; }
    void finishRefresh(bool hasMore);
    void fail(const std::optional<platform::Error>& error, bool stopPullToRefresh);
    void dropLoadFailure();

    ZAVOWeakRef<ZAVOBaseViewWithCollcetionView>::Token m_token = ZAVOWeakRef<ZAVOBaseViewWithCollcetionView>::makeToken();
    std::shared_ptr<ui::CollectionView> m_collcetionView;
    std::shared_ptr<ui::ImageView> m_nocontentImgView;
    std::string m_noContentText;
    std::shared_ptr<ZAVOLoadFailureView> m_loadFailureView;
    std::vector<platform::store::ObjectPtr> m_objsArray;
    Block m_pagingRefreshSuccessBlock;
    std::string m_reuseIdentifier;
    int m_currPage = 0;
    bool m_hasMore = false;
    bool m_hooksAttached = false;
};
