#pragma once
// ZAVOTopicDetailTableView: the list of a post's page: the post as the
// table header (ZAVOTopicDetailHeadView), then its replies twenty to a
// page by posting time under "回复(n)", each with its floor number (row +
// choicePage × 20 − 19), more rows after the highest reply loaded, a jump
// to any page of replies ("输入页数"), and the share sheet with collecting,
// paging, WeChat and QQ.
//
// Only replies the service has numbered show: one written on this device
// keeps seqId 0 until the service accepts it and is never shown as sent.
//
// A jumped-to page that comes back empty (replies deleted on the service
// make the last pages empty) steps back once, to the page before the last
// one, never past the page before the jumped one nor below page 1; if that
// page is empty too, the list stays empty.
//
// The page number is read as the platform reads an integer (leading
// blanks, a sign, digits up to the first other character; "2.5" is 2;
// too many digits give the largest value) and must lie in 1 … totalPage.
//
// Everything on the main loop; callbacks and the sheet's actions hold the
// list weakly and do nothing once it is gone.
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/widgets/ZAVOFavouriteToggle.h"
#include "platform/store/Predicate.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Topic;
class TopicReply;
class ZAVOTopicDetailHeadView;

class ZAVOTopicDetailTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCellIdentifier = "topicReplyCell";
    static constexpr const char* kCacheName = "ReceivedReplyCell";
    static constexpr const char* kPageDialogTitle = "输入页数";
    static constexpr const char* kPageRefused = "输入页码错误";
    static constexpr int64_t kPageSize = 20;
    static constexpr double kSectionHeaderHeight = 35;
    static constexpr double kBottomInset = 64;
    static constexpr size_t kShareDescriptionLength = 100;

    // Made and set up: the header, the query, the notification.
    static std::shared_ptr<ZAVOTopicDetailTableView> make(ui::Rect frame, std::shared_ptr<Topic> topic);
    ZAVOTopicDetailTableView(ui::Rect frame, std::shared_ptr<Topic> topic);
    ~ZAVOTopicDetailTableView() override;

    // ⌈count ÷ 20⌉, 0 for no (or a negative number of) replies.
    static int64_t totalPageForCount(int64_t commentCount);
    // The text's integer as the platform reads it.
    static int64_t integerValueOfText(std::string_view text);
    // "当前第%d页 共%d页".
    static std::string pageMessage(int64_t currPage, int64_t totalPage);

    const std::shared_ptr<Topic>& topic() const { return m_topic; }
    const std::shared_ptr<ZAVOTopicDetailHeadView>& headerView() const { return m_headerView; }
    const std::shared_ptr<ui::Label>& replyCountlabel() const { return m_replyCountlabel; }
    int64_t totalPage() const { return m_totalPage; }
    int64_t choicePage() const { return m_choicePage; }
    // The floor of a row.
    int64_t floorOfRow(int64_t row) const { return row + m_choicePage * kPageSize - (kPageSize - 1); }
    // The floor a row shows: its place among the pages, or 0 (none) for a
    // reply the pages have not brought while replies it would follow are
    // not loaded.
    int64_t floorOfReply(const std::shared_ptr<TopicReply>& reply, int64_t row) const;

    void refresh() override;
    void retrieveMore() override;
    // The page currPage, as a jump asks for it.
    void retrievePaging();
    void showChangePageView();
    // What "确定" of the page dialog does with the typed text.
    void choosePageWithText(const std::string& text);
    void showShareView();
    // 0 a WeChat chat, 1 the moments.
    void wxshare(int scene);
    void refreshFollowStatus();
    void replyFinishNotification();
    void initfetchedResultsController() override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    // A reply the row shows cut opens whole: the floors are the one place
    // a reply shows.
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOTopicDetailTableView"; }

private:
    void setUp();
    // The rows the list shows: the post's numbered replies.
    platform::store::Predicate shownReplies() const;
    void loadPage(bool steppedBack);
    void pageCame(bool steppedBack);
    void toggleFavourite();
    void shareToQQ(int type);
    std::string replyCountText() const;

    std::shared_ptr<Topic> m_topic;
    std::shared_ptr<ZAVOTopicDetailHeadView> m_headerView;
    std::shared_ptr<ui::Label> m_replyCountlabel;
    int64_t m_totalPage = 0;
    int64_t m_choicePage = 1;
    ZAVOFavouriteToggle m_favourite;
};
