#pragma once
// ZAVOSearchTopicResultTableView: the posts found for a keyword, the second
// segment of the home search. Pinned posts come first (then by seqId,
// highest first), each a 35-high row on one white card laid behind them;
// the others are post cards with the keyword's split words coloured in
// their titles. Both cells belong to the community part and are made by
// name through the screen registry ("ZAVOTopicCell", "ZAVOTopTopicCell");
// a made cell serves its row until the rows or the words change.
//
// Before a search the hint "请输入帖子搜索关键字" shows; it goes with the
// first answered or failed search and comes back when a no-result view
// fades out. A
// row opens the post (list type 8). Making the list's query deletes the
// tag-8 posts, so a list opened anew shows no old results. Main loop only.
#include "home/search/ZAVOSearchResultList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Topic;

class ZAVOSearchTopicResultTableView : public ZAVOSearchResultList,
                                       public virtual ZAVORetrieveMoreProtocol,
                                       public virtual ZAVOFetchedResultsProtocol {
public:
    static constexpr const char* kTips = "请输入帖子搜索关键字";
    static constexpr const char* kSectionTitle = "   搜索到的帖子";
    static constexpr const char* kNoneResultText = "没有找到相关帖子\n请重新输入关键字";
    static constexpr const char* kTopicCell = "ZAVOTopicCell";
    static constexpr const char* kTopTopicCell = "ZAVOTopTopicCell";
    static constexpr double kTopRowHeight = 35;

    explicit ZAVOSearchTopicResultTableView(ui::Rect frame);
    ~ZAVOSearchTopicResultTableView() override;

    const std::vector<std::string>& keywordsArray() const { return m_keywordsArray; }
    const std::shared_ptr<ui::Label>& tipsLabel() const { return m_tipsLabel; }
    const std::shared_ptr<ui::View>& topCellBgView() const { return m_topCellBgView; }
    int64_t topCount() const { return m_topCount; }

    void retrieveMore() override;
    void initfetchedResultsController() override;
    void checkNoContentView() override;
    void reloadDataTableView() override;

    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void controllerWillChangeContent(platform::store::FetchedResultsController& controller) override;
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOSearchTopicResultTableView"; }

protected:
    void didShowSearchFailure() override { m_tipsLabel->setHidden(true); }
    void sendSearch(uint64_t number) override;
    void didDismissNoneResultView() override;

private:
    std::shared_ptr<Topic> topicAt(const ui::IndexPath& indexPath);
    // The row's cell, made by name on first need.
    std::shared_ptr<ui::TableViewCell> rowCell(const std::shared_ptr<Topic>& topic);

    std::vector<std::string> m_keywordsArray;
    std::shared_ptr<ui::Label> m_tipsLabel;
    std::shared_ptr<ui::View> m_topCellBgView;
    int64_t m_topCount = 0;
    std::map<const Topic*, std::shared_ptr<ui::TableViewCell>> m_cells;
};
