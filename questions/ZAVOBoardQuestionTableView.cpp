/*
 * Lists the cached questions of one board, with the board id deciding how they are matched: by
 * birthday month, by city or by the id itself. The fetch filter picks the rows, while refresh()
 * and retrieveMore() ask the server for pages by the same board, city and birthday. Without a
 * board the filter matches nothing, and both loads report success at once without a request.
 */
#include "questions/ZAVOBoardQuestionTableView.h"

#include "questions/ZAVOQuestionCell.h"
#include "questions/ZAVOQuestionListSupport.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

namespace Support = ZAVOQuestionListSupport;
using platform::store::key;

ZAVOBoardQuestionTableView::ZAVOBoardQuestionTableView(ui::Rect frame, int64_t boardId, std::string cityString,
    std::string dateString)
    : ZAVOBaseViewWithTableView(frame)
    , m_boardId(boardId)
    , m_cityString(std::move(cityString))
    , m_dateString(std::move(dateString))
{
    registerCellClass<ZAVOQuestionCell>(ZAVOQuestionCell::kReuseIdentifier);
}

platform::DateFormatter& ZAVOBoardQuestionTableView::dateFormatter()
{
    // Made on first use and then kept for the life of the list.
    if (!m_dateFormatter)
        m_dateFormatter.emplace("yyyy-MM-dd");
    return *m_dateFormatter;
}

std::optional<std::pair<platform::Date, platform::Date>> ZAVOBoardQuestionTableView::birthdayMonth(
    platform::DateFormatter&, const std::string& dateString)
{
    // One month window for every same-age list (the post lists use it too).
    return NSDateZAVOAdditions::monthOfDayText(dateString);
}

void ZAVOBoardQuestionTableView::initfetchedResultsController()
{
    platform::store::Predicate filter;
    if (!hasBoard()) {
        // Refuses every question, so those cached without a board do not turn up here.
        filter = [](const platform::store::ManagedObject&) { return false; };
    } else if (m_boardId == kSameAgeBoardId) {
        // Both ends of the month count as inside. If the date text yields no month, the list falls
        // back to matching on bbStatus.
        if (auto month = birthdayMonth(dateFormatter(), m_dateString)) {
            filter = key("babyBirthday") >= month->first && key("babyBirthday") <= month->second;
        } else {
            filter = key("bbStatus") == 1;
        }
    } else if (m_boardId == kSameCityBoardId) {
        filter = key("city") == m_cityString;
    } else {
        filter = key("boardId") == m_boardId;
    }
    Support::fetchQuestions(*this, std::move(filter), Support::kQuestCache);
}

void ZAVOBoardQuestionTableView::refresh()
{
    if (!hasBoard()) {
        // Nothing to ask for; a first page would also drop every cached
        // question without a board.
        refreshSuccessBlock()();
        return;
    }
    // The standard first page shows load-more after every page, however short.
    Question::retrieveBoardQuestionWithBoardId(int32_t(m_boardId), requestCity(), requestBirthday(),
        refreshSuccessBlock(), refreshFailureBlock());
}

void ZAVOBoardQuestionTableView::retrieveMore()
{
    // The callback still has to run, so that the list hears its load has ended.
    if (!hasBoard()) {
        retrieveMoreSuccessBlock()(false);
        return;
    }
    // The last row's sequence id tells the server where the next page starts.
    Question::retrieveMoreBoardQuestionWithWithBoardId(int32_t(m_boardId), requestCity(), requestBirthday(),
        ZAVOListSupport::lastSeqId(*this), retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

void ZAVOBoardQuestionTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A tap does nothing when the row has no question or no block has been set.
    auto q = Support::questionAt(*this, indexPath);
    if (q && m_questionDetailBlock)
        m_questionDetailBlock(q);
}
