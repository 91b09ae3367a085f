/*
 * Shows one stored set of questions as a table, with `m_questionType` choosing the cache
 * predicate, the first-page request and the next-page request. Rows come from the fetched results
 * controller: each row looks up its question by index path and becomes a compact pinned cell or a
 * full question cell. Counting the rows also counts the pinned questions into `m_topCount`, and
 * the white strip takes its height from that, so the count has to come before the pinned cells are
 * built.
 */
#include "questions/ZAVOAskQuestionTableView.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Screen.h"
#include "questions/ZAVOQuestionCell.h"
#include "questions/ZAVOQuestionListSupport.h"
#include "questions/ZAVOTopQuestionCell.h"
#include "service/client/ZAVOCountChangeUtilities.h"

namespace Support = ZAVOQuestionListSupport;
using platform::store::key;

ZAVOAskQuestionTableView::ZAVOAskQuestionTableView(ui::Rect frame, int questionType)
    : ZAVOBaseViewWithTableView(frame)
    , m_questionType(questionType)
{
    auto& table = tableview();
    table->setBackgroundColor(ZAVOColor::paleGrey());
    // The cell methods cast what the table dequeues without checking its type, so each identifier
    // has to stay paired with its class here.
    table->registerCell(ZAVOTopQuestionCell::kReuseIdentifier, [] { return std::make_shared<ZAVOTopQuestionCell>(); });
    table->registerCell(ZAVOQuestionCell::kReuseIdentifier, [] { return std::make_shared<ZAVOQuestionCell>(); });
    checkNoContentView();
}

void ZAVOAskQuestionTableView::initfetchedResultsController()
{
    // The all list takes two types, so a stored race question is a row in both the all list and
    // the race list, while a reward question is a row in the reward list alone.
    switch (m_questionType) {
    case kAll:
        return Support::fetchQuestions(*this, key("type") == int(Question::kAll) || key("type") == int(Question::kRace),
            Support::kQuestionListCache);
    case kReward:
        return Support::fetchQuestions(*this, key("type") == int(Question::kReward), Support::kQuestionListCache);
    case kRace:
        return Support::fetchQuestions(*this, key("type") == int(Question::kRace), Support::kQuestionListCache);
    default:
        // No list of its own: nothing can match.
        return Support::fetchQuestions(*this, [](const platform::store::ManagedObject&) { return false; },
            Support::kQuestionListCache);
    }
}

void ZAVOAskQuestionTableView::refresh()
{
    // The callback hands the list back as its base type. The cast down holds because the weak
    // pointer given here is this list's own.
    auto success = ZAVOListSupport::firstPageCallback(weakSelf(),
        [](ZAVOBaseViewWithTableView& list) { static_cast<ZAVOAskQuestionTableView&>(list).refreshSucceeded(); });
    // The flag is true for a failed first page; `retrieveMore` passes false for a later one.
    auto failure = ZAVOListSupport::pageFailedCallback(weakSelf(), true);
    switch (m_questionType) {
    case kAll: return Question::retrieveAllSuccess(success, failure);
    case kReward: return Question::retrieveRewardSuccess(success, failure);
    case kRace: return Question::retrieveRaceSuccess(success, failure);
    default: return;
    }
}

void ZAVOAskQuestionTableView::refreshSucceeded()
{
    if (m_topCellBgView) {
        // The table holds the strip too, so it is taken out before the pointer is dropped. The
        // null pointer is what makes `setTopQuestCell` build a new one.
        m_topCellBgView->removeFromSuperview();
        m_topCellBgView.reset();
    }
    if (m_questionType != kAll)
        return;
    // Cleared before the block runs, so a host that rereads the count from the block finds it
    // already at zero.
    ZAVOCountChangeUtilities::clearQuestionCount();
    if (m_checkCountBlock) {
        // Run through a copy: a block that calls `setCheckCountBlock` would otherwise destroy the
        // function while it is running.
        auto block = m_checkCountBlock;
        block();
    }
}

void ZAVOAskQuestionTableView::retrieveMore()
{
    auto success = ZAVOListSupport::nextPageCallback(weakSelf());
    auto failure = ZAVOListSupport::pageFailedCallback(weakSelf(), false);
    int64_t mark = ZAVOListSupport::lastSeqId(*this);
    switch (m_questionType) {
    case kAll: return Question::retrieveMoreAllWithMaxSeqId(mark, success, failure);
    case kReward: return Question::retrieveMoreRewardWithMaxSeqId(mark, success, failure);
    case kRace: return Question::retrieveMoreRaceWithMaxSeqId(mark, success, failure);
    default: return;
    }
}

int64_t ZAVOAskQuestionTableView::numberOfRowsInSection(ui::TableView& tableView, int64_t section)
{
    int64_t rows = ZAVOBaseViewWithTableView::numberOfRowsInSection(tableView, section);
    // Recounted from zero on every call, so a repeated call does not add up. An object that is no
    // Question counts as 0.
    m_topCount = 0;
    if (auto controller = fetchedResultsController()) {
        for (const auto& object : controller->fetchedObjects()) {
            auto q = std::dynamic_pointer_cast<Question>(object);
            m_topCount += q && q->isTop();
        }
    }
    return rows;
}

double ZAVOAskQuestionTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto q = Support::questionAt(*this, indexPath);
    // The same test as in `cellForRowAtIndexPath`; the two must agree, or a row gets the height of
    // the other kind of cell.
    if (q && q->isTop())
        return ZAVOTopQuestionCell::heightForModel(q);
    return ZAVOQuestionCell::heightForModel(q);
}

std::shared_ptr<ui::TableViewCell> ZAVOAskQuestionTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto q = Support::questionAt(*this, indexPath);
    if (!q)
        return nullptr;
    if (q->isTop())
        return setTopQuestCell(tableView, q, indexPath);
    auto cell = std::static_pointer_cast<ZAVOQuestionCell>(tableView.dequeueReusableCell(ZAVOQuestionCell::kReuseIdentifier, indexPath));
    // A dequeued cell may have shown another question, so model and avatar callback are both set
    // again before `refresh` draws them.
    cell->setModel(q);
    cell->setAvatarBlock(Support::rowAvatarBlock<ZAVOAskQuestionTableView>(weakSelf(), q));
    cell->refresh();
    return cell;
}

std::shared_ptr<ui::TableViewCell> ZAVOAskQuestionTableView::setTopQuestCell(ui::TableView& tableView,
    const std::shared_ptr<Question>& question, const ui::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<ZAVOTopQuestionCell>(tableView.dequeueReusableCell(ZAVOTopQuestionCell::kReuseIdentifier, indexPath));
    cell->setModel(question);
    cell->refresh();
    // One strip serves all pinned rows: the first pinned cell makes it, the later ones only set
    // its height. The 25 given here is replaced below.
    if (!m_topCellBgView) {
        const double width = ui::Screen::main().bounds().width();
        m_topCellBgView = ui::View::make(ui::Rect { kTopStripInset, kTopStripInset, width - 2 * kTopStripInset, 25 });
        m_topCellBgView->setBackgroundColor(ui::Color::whiteColor());
        tableView.insertSubview(m_topCellBgView, 0);
    }
    // Covers the pinned rows less an inset above and below: three rows of 35 give 105 - 10 = 95.
    m_topCellBgView->setHeight(ZAVOTopQuestionCell::kHeight * m_topCount - 2 * kTopStripInset);
    return cell;
}

void ZAVOAskQuestionTableView::willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath)
{
    ZAVOBaseViewWithTableView::willDisplayCell(tableView, cell, indexPath);
    // The table puts a new row at the bottom of its views: the strip goes
    // back beneath the rows.
    if (m_topCellBgView && m_topCellBgView->superview() == &tableView)
        tableView.sendSubviewToBack(m_topCellBgView.get());
}

void ZAVOAskQuestionTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Passes the question's own type, not the segment's, so a race question tapped in the all list
    // opens as a race question.
    if (auto q = Support::questionAt(*this, indexPath))
        Support::openQuestionDetail(*q, q->type());
}
