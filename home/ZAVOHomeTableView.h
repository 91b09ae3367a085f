#pragma once
// ZAVOHomeTableView: the home feed, a mixed list of followed users' news,
// questions, posts, subjects and outside links stored as Feed rows in
// the service's order (seqId), with the home header above them, pull to
// refresh and load more ("feed/list/v2.json", paged by the first feedId of
// the last page). A tap hands the row to cellSelectBlock.
//
// Only rows that can show and open something are listed: types 1 and 6,
// and 2, 3, 5 when they refer to something. An empty feed shows the grey
// footer with the empty-page picture under the header; a feed the service
// said has no more pages ends with the footer "没有更多了", so the end of
// the list does not read as a page still to come. At the end of the list
// the table keeps 49 points free under the tab bar. Question rows are
// the questions area's row, made by name ("ZAVOQuestionCell").
//
// Row heights are kept per row and table width: a reload or a scroll
// measures no text and converts no entry again. A row's height is dropped
// when the store reports the row changed (its texts, pictures or kind) and
// all of them when the list is fetched anew.
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "home/ZAVOHomeTableViewHeadView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class Feed;

class ZAVOHomeTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "FeedCaChe";
    static constexpr size_t kFetchLimit = 25;
    static constexpr int64_t kNoContentPictureTag = 1;
    static constexpr double kTabBarInset = 49;
    static constexpr const char* kEndText = "没有更多了";
    static constexpr double kEndFooterHeight = 44;
    using CellSelectBlock = std::function<void(const std::shared_ptr<Feed>&)>;

    explicit ZAVOHomeTableView(ui::Rect frame);
    ~ZAVOHomeTableView() override;

    // Whether a row of this type and reference has a cell and a route.
    static bool isShown(const Feed& feed);

    const CellSelectBlock& cellSelectBlock() const { return m_cellSelectBlock; }
    void setCellSelectBlock(CellSelectBlock block) { m_cellSelectBlock = std::move(block); }
    const std::shared_ptr<ZAVOHomeTableViewHeadView>& headView();
    const std::shared_ptr<ui::View>& nocontentView() const { return m_nocontentView; }
    int64_t maxSeqId() const { return m_maxSeqId; }
    // Whether the first load has ended (rows, the empty page or a failure
    // shown), and what runs once when it does.
    bool contentShown() const { return m_contentShown; }
    void setContentShownBlock(std::function<void()> block) { m_contentShownBlock = std::move(block); }
    // What runs each time a refresh has brought the feed.
    void setFeedLoadedBlock(std::function<void()> block) { m_feedLoadedBlock = std::move(block); }

    void refreshHeadInfo();

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void checkNoContentView() override;
    void setHasMore(bool hasMore) override;
    void commonAction() override;

    std::shared_ptr<Feed> feedAt(const ui::IndexPath& indexPath);
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void controllerDidChangeObject(platform::store::FetchedResultsController& controller,
        const platform::store::ObjectPtr& object, std::optional<platform::store::IndexPath> indexPath,
        platform::store::ChangeType type, std::optional<platform::store::IndexPath> newIndexPath) override;
    // How many row heights are kept (for tests).
    size_t keptRowHeights() const { return m_rowHeights.size(); }

    std::string className() const override { return "ZAVOHomeTableView"; }

    // The pink above the header that a pull-down uncovers.
    const std::shared_ptr<ui::ImageView>& pullBand() const { return m_pullBand; }
    // The footer under the last row once the service said there is no
    // more; made on first use.
    const std::shared_ptr<ui::Label>& endFooter();

private:
    double measureRowHeight(const std::shared_ptr<Feed>& feed);

    struct KeptHeight {
        std::weak_ptr<platform::store::ManagedObject> row; // the key is this row while it lives
        double width = 0;
        double height = 0;
    };
    std::unordered_map<const platform::store::ManagedObject*, KeptHeight> m_rowHeights;
    CellSelectBlock m_cellSelectBlock;
    std::shared_ptr<ZAVOHomeTableViewHeadView> m_headView;
    std::shared_ptr<ui::ImageView> m_pullBand;
    std::shared_ptr<ui::View> m_nocontentView;
    std::shared_ptr<ui::Label> m_endFooter;
    int64_t m_maxSeqId = 0;
    // The question row is the questions area's, made by name; this one
    // only measures.
    std::shared_ptr<ZAVOBaseTableCell> m_questionMeasure;
    // A reply said the feed has no more pages (rows kept from the store
    // before any reply do not end the list).
    bool m_endReached = false;
    bool m_contentShown = false;
    std::function<void()> m_contentShownBlock;
    std::function<void()> m_feedLoadedBlock;
};
