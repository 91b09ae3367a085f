/*
 * Joins the local post store with the community service for one list of posts. The constructor
 * arguments fix a filter and an order, the fetched results controller turns these into rows, and
 * refresh or retrieveMore ask the service for pages under the same type. Replies reach the screen
 * through the store: the success blocks read the pinned posts back from it to rebuild the header,
 * then run the base class's block. The rows, the header and the mark of the next page all start
 * from getPredicateWithIstop on a board list, so a change of that filter moves all three.
 */
#include "community/board/ZAVOBoardTopicListTableView.h"

#include "community/ZAVOTopicCell.h"
#include "community/ZAVOTopicListTableViewHeadView.h"
#include "community/board/ZAVOBoardContext.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/community/Topic.h"

#include <charconv>

using namespace platform::store;

namespace {

// Both the limit and the batch size of the rows' fetch: with 45 matching posts cached, a new list
// starts with 20 rows.
constexpr size_t kBoardTopicPageSize = 20;

// A decimal number as the platform's integer reading takes it: leading
// blanks, a sign, the digits up to the first other character; 0 for
// anything else and for what a user id cannot be.
int64_t uidFromText(const std::string& text)
{
    // from_chars does not skip blanks itself, so " 57" would fail without this step. Text after
    // the digits is ignored ("57a" gives 57), while "x7" has no number at its start and gives 0.
    size_t start = text.find_first_not_of(" \t\n");
    if (start == std::string::npos)
        return 0;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    (void)end;
    // The 32-bit bounds matter because the requests cast the uid to int32_t: "3000000000" becomes
    // 0 here instead of wrapping there to another user's number.
    if (error != std::errc() || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return value;
}

std::string textOf(const std::map<std::string, std::string>& dictionary, const char* key)
{
    auto it = dictionary.find(key);
    return it == dictionary.end() ? std::string() : it->second;
}

} // namespace

ZAVOBoardTopicListTableView::ZAVOBoardTopicListTableView(ui::Rect frame, int64_t boardId, uint32_t topicType,
    const std::map<std::string, std::string>& infoDic)
    : ZAVOBaseViewWithTableView(frame)
    , m_boardId(boardId)
    , m_topicType(topicType)
    , m_cityString(textOf(infoDic, "city"))
    , m_birthDayString(textOf(infoDic, "date"))
    , m_uid(uidFromText(textOf(infoDic, "uid")))
{
    registerCellClass<ZAVOTopicCell>(ZAVOTopicCell::kReuseIdentifier);
}

// The reference points into the optional member, so it holds only as long as the view does.
platform::DateFormatter& ZAVOBoardTopicListTableView::dateFormatter()
{
    if (!m_dateFormatter)
        m_dateFormatter.emplace("yyyy-MM-dd");
    return *m_dateFormatter;
}

// The tag has two uses: it selects the cached posts of a board list, and it goes along to the
// header and the post's page. A changed number must therefore match what the store holds.
int16_t ZAVOBoardTopicListTableView::transTopicType(uint32_t topicType)
{
    switch (topicType) {
    case 0: return Topic::kByReply;
    case 1: return Topic::kNewest;
    case 2: return Topic::kRecommended;
    case kUserTopicType: return 7;
    default: return Topic::kNoList;
    }
}

int16_t ZAVOBoardTopicListTableView::transTopicType() const
{
    return transTopicType(m_topicType);
}

Predicate ZAVOBoardTopicListTableView::getPredicateWithIstop(std::optional<bool> isTop) const
{
    // Matching nothing is not the same as filtering by board 0: a cached post may carry board id 0
    // and would then appear in a list that has no board.
    if (!hasBoard())
        return Predicate([](const ManagedObject&) { return false; });
    return ZAVOBoardContext::topicPredicate(m_boardId, transTopicType(), m_cityString, m_birthDayString, isTop);
}

std::vector<SortDescriptor> ZAVOBoardTopicListTableView::getSortDescriptorArray(uint32_t topicType)
{
    // Pinned posts sort first only when the filter lets both kinds through. There it also keeps
    // them away from the end, where nextPageMark looks for the oldest post.
    const char* second = topicType == 0 ? "lastReplyTime" : topicType == 2 ? "recommendedTime" : "postTime";
    return { SortDescriptor("isTop", false), SortDescriptor(second, false) };
}

void ZAVOBoardTopicListTableView::initfetchedResultsController()
{
    // The lists share kCacheName but differ in their filters, so cached sections are dropped
    // before a new controller takes the name.
    FetchedResultsController::deleteCacheWithName({});
    // The one-user filter goes by author and not by list tag, so posts stored by other lists count
    // too. seqId settles the order of posts with an equal postTime.
    auto request = m_topicType != kUserTopicType
        ? FetchRequest::of<Topic>(getPredicateWithIstop(false), getSortDescriptorArray(m_topicType), kBoardTopicPageSize)
        // A user's posts, pinned ones among them, newest first (as the
        // service lists them), so what she posts heads the list.
        : FetchRequest::of<Topic>(ZAVOBoardContext::userTopicPredicate(m_uid),
              { SortDescriptor("postTime", false), SortDescriptor("seqId", false) }, kBoardTopicPageSize);
    request.fetchBatchSize = kBoardTopicPageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(),
        std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

int32_t ZAVOBoardTopicListTableView::requestBoardId() const
{
    // An id outside 32 bits is sent as 0, since a plain cast could name a real board: 4294967301
    // would become 5.
    return m_boardId < INT32_MIN || m_boardId > INT32_MAX ? 0 : int32_t(m_boardId);
}

std::string ZAVOBoardTopicListTableView::requestCity() const
{
    return m_boardId == ZAVOBoardContext::kCityBoard ? m_cityString : std::string();
}

std::string ZAVOBoardTopicListTableView::requestBirthday() const
{
    return m_boardId == ZAVOBoardContext::kSameAgeBoard ? m_birthDayString : std::string();
}

void ZAVOBoardTopicListTableView::refresh()
{
    if (!hasBoard()) {
        // Nothing to ask for, nothing to show.
        refreshSuccessBlock()();
        return;
    }
    auto weak = weakSelf();
    auto base = refreshSuccessBlock();
    // The reply may arrive after the view is gone, so the block holds it weakly and then does
    // nothing at all, the base block included.
    auto success = [weak, base, board = isBoardList()] {
        auto* self = static_cast<ZAVOBoardTopicListTableView*>(weak.get());
        if (!self)
            return;
        if (board)
            self->setTableViewHeadView();
        base();
    };
    auto failure = refreshFailureBlock();
    const int32_t boardId = requestBoardId();
    switch (m_topicType) {
    case 0:
        Topic::retrieveAllByReplyWithBoardId(boardId, requestCity(), requestBirthday(), success, failure);
        break;
    case 1:
        Topic::retrieveAllWithBoardId(boardId, requestCity(), requestBirthday(), success, failure);
        break;
    case 2:
        Topic::retrieveRecommendedWithBoardId(boardId, requestCity(), requestBirthday(), success, failure);
        break;
    case kUserTopicType:
        Topic::retrieveHisWithQueryUid(int32_t(m_uid), success, failure);
        break;
    default:
        break;
    }
}

int64_t ZAVOBoardTopicListTableView::nextPageMark()
{
    if (!isBoardList()) {
        auto controller = fetchedResultsController();
        auto rows = controller ? controller->fetchedObjects() : std::vector<ObjectPtr>();
        auto last = rows.empty() ? nullptr : std::dynamic_pointer_cast<Topic>(rows.back());
        return last ? last->seqId() : 0;
    }
    // The last of every cached post of the filter, pinned or not: the rows
    // shown stop at the first fetch's limit.
    auto cached = Context::defaultContext().fetch<Topic>(getPredicateWithIstop(std::nullopt),
        getSortDescriptorArray(m_topicType));
    // Must come before back(), which is undefined on an empty vector.
    if (cached.empty())
        return 0;
    const auto& last = cached.back();
    switch (m_topicType) {
    case 0: return last->lastReplyTime();
    case 1: return last->seqId();
    default: return last->recommendedTime();
    }
}

void ZAVOBoardTopicListTableView::retrieveMore()
{
    if (!hasBoard()) {
        retrieveMoreSuccessBlock()(false);
        return;
    }
    auto weak = weakSelf();
    auto base = retrieveMoreSuccessBlock();
    auto success = [weak, base](bool hasMore) {
        auto* self = static_cast<ZAVOBoardTopicListTableView*>(weak.get());
        if (!self)
            return;
        self->setTableViewHeadView();
        base(hasMore);
    };
    auto failure = retrieveMoreFailureBlock();
    const int32_t boardId = requestBoardId();
    // Read before the request goes out, because the reply adds older posts to the store and would
    // move the mark.
    const int64_t mark = nextPageMark();
    switch (m_topicType) {
    case 0:
        Topic::retrieveAllMoreByReplyWithBoardId(boardId, requestCity(), requestBirthday(), mark, success, failure);
        break;
    case 1:
        Topic::retrieveAllMoreWithBoardId(boardId, requestCity(), requestBirthday(), mark, success, failure);
        break;
    case 2:
        Topic::retrieveMoreRecommendedWithBoardId(boardId, requestCity(), requestBirthday(), mark, success, failure);
        break;
    case kUserTopicType:
        Topic::retrieveMoreHisWithQueryUid(int32_t(m_uid), mark, success, failure);
        break;
    default:
        break;
    }
}

void ZAVOBoardTopicListTableView::setTableViewHeadView()
{
    auto& table = tableview();
    // The old header goes first in every case, so a list that is not a board list ends up with
    // none. A board list without pinned posts still gets a header view, made from an empty vector.
    if (auto old = table->tableHeaderView())
        old->removeFromSuperview();
    table->setTableHeaderView(nullptr);
    if (!isBoardList())
        return;
    auto pinned = Context::defaultContext().fetch<Topic>(getPredicateWithIstop(true), { SortDescriptor("seqId", false) });
    table->setTableHeaderView(ui::View::make<ZAVOTopicListTableViewHeadView>(pinned, transTopicType(), m_boardId));
}

void ZAVOBoardTopicListTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto topic = std::dynamic_pointer_cast<Topic>(objectAtIndexPath(indexPath)))
        ZAVOViewControllerTransManage::sharedInstance().goToTopicDetailViewControllerWithTopicId(topic->topicId(),
            transTopicType());
}
