#pragma once
// ZAVOBoardTopicListTableView: one paged list of posts, drawn by
// ZAVOTopicCell. A board page holds three (by last reply, newest, essence:
// `topicType` 0, 1, 2, cached under the list tags 2, 1, 3); a user's
// topics screen holds one of that user's posts (`topicType` 3, tag 7, board
// 0). Any other `topicType` has tag 0 and asks nothing.
//
// A board list shows the cached posts of its tag and board kind
// (ZAVOBoardContext: board 16 by city, 17 by the month of the date text or
// the preparing stage, else by board id), whichever board's request stored
// them; pinned posts are kept out of the rows and shown in the header
// (ZAVOTopicListTableViewHeadView, newest pinned first), rebuilt after
// every page. The one-user list has the user's pinned posts as its first
// rows and no header. No list shows a post the service has not numbered.
//
// A next page of a board list is asked from the last cached post of the
// whole filter (not only the rows shown): its lastReplyTime, seqId or
// recommendedTime; 0 with none. The one-user list pages by the last row
// shown. A tapped row opens the post with the list tag.
//
// Making a list loads nothing: its owner calls refreshWithShowLoading.
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Topic;

class ZAVOBoardTopicListTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "TopicCache";
    static constexpr uint32_t kUserTopicType = 3;

    // "city", "date" and "uid" (a decimal number; anything else 0) from
    // `infoDic`; a missing key leaves the field empty or 0.
    ZAVOBoardTopicListTableView(ui::Rect frame, int64_t boardId, uint32_t topicType,
        const std::map<std::string, std::string>& infoDic);

    int64_t boardId() const { return m_boardId; }
    uint32_t topicType() const { return m_topicType; }
    const std::string& cityString() const { return m_cityString; }
    const std::string& birthDayString() const { return m_birthDayString; }
    int64_t uid() const { return m_uid; }
    // Made on first use, "yyyy-MM-dd".
    platform::DateFormatter& dateFormatter();

    // The list tag of `topicType`: 2, 1, 3, 7, else 0.
    int16_t transTopicType() const;
    static int16_t transTopicType(uint32_t topicType);
    // The board kind's filter of this list's tag, for pinned (yes) or
    // ordinary (no) posts; none: both.
    platform::store::Predicate getPredicateWithIstop(std::optional<bool> isTop) const;
    // Pinned first, then the list's own order (0 lastReplyTime, 1
    // postTime, 2 recommendedTime, all newest first).
    static std::vector<platform::store::SortDescriptor> getSortDescriptorArray(uint32_t topicType);
    // The pinned posts as the header (none for the one-user list).
    void setTableViewHeadView();
    // The mark a next page is asked with.
    int64_t nextPageMark();

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOBoardTopicListTableView"; }

    // A board list needs a board (id 1 or more): without one (a missing or
    // malformed id) it shows nothing and asks nothing.
    bool hasBoard() const { return !isBoardList() || m_boardId >= 1; }

private:
    bool isBoardList() const { return m_topicType < kUserTopicType; }
    // What the service is asked for: the city on the city board, the date
    // on the same-age board, else nothing.
    std::string requestCity() const;
    std::string requestBirthday() const;
    int32_t requestBoardId() const;

    int64_t m_boardId;
    uint32_t m_topicType;
    std::string m_cityString;
    std::string m_birthDayString;
    int64_t m_uid = 0;
    std::optional<platform::DateFormatter> m_dateFormatter;
};
