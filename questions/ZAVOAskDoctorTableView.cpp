/*
 * Lists the questions of the ask-doctor type from the local store, one question cell per row, and
 * opens a question's detail page on a tap. The refresh and paging requests hand their results to
 * the shared list callbacks, while the rows are read from the fetched results.
 */
#include "questions/ZAVOAskDoctorTableView.h"

#include "questions/ZAVOQuestionCell.h"
#include "questions/ZAVOQuestionListSupport.h"

namespace Support = ZAVOQuestionListSupport;

ZAVOAskDoctorTableView::ZAVOAskDoctorTableView(ui::Rect frame)
    : ZAVOBaseViewWithTableView(frame)
{
    // Every cell under this identifier comes from this factory, which is what makes the unchecked
    // cast in cellForRowAtIndexPath valid.
    tableview()->registerCell(kReuseIdentifier, [] { return std::make_shared<ZAVOQuestionCell>(ui::TableViewCellStyle::Default, kReuseIdentifier); });
    checkNoContentView();
}

void ZAVOAskDoctorTableView::initfetchedResultsController()
{
    Support::fetchQuestions(*this, platform::store::key("type") == int(Question::kAskDoctor), Support::kQuestCache);
}

void ZAVOAskDoctorTableView::refresh()
{
    // The callbacks hold the view weakly, so a reply arriving late does not keep it alive.
    Question::retrieveAskDoctorSuccess(ZAVOListSupport::firstPageCallback(weakSelf()), ZAVOListSupport::pageFailedCallback(weakSelf(), true));
}

void ZAVOAskDoctorTableView::retrieveMore()
{
    // The next page continues from the seqId of the last row listed.
    Question::retrieveMoreAskDoctorWithMaxSeqId(ZAVOListSupport::lastSeqId(*this), ZAVOListSupport::nextPageCallback(weakSelf()),
        ZAVOListSupport::pageFailedCallback(weakSelf(), false));
}

double ZAVOAskDoctorTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return ZAVOQuestionCell::heightForModel(Support::questionAt(*this, indexPath));
}

std::shared_ptr<ui::TableViewCell> ZAVOAskDoctorTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto q = Support::questionAt(*this, indexPath);
    if (!q)
        return nullptr;
    // Reused cells still carry another row's question and avatar block, so both are replaced
    // before refresh redraws.
    auto cell = std::static_pointer_cast<ZAVOQuestionCell>(tableView.dequeueReusableCell(kReuseIdentifier, indexPath));
    cell->setModel(q);
    cell->setAvatarBlock(Support::rowAvatarBlock<ZAVOAskDoctorTableView>(weakSelf(), q));
    cell->refresh();
    return cell;
}

void ZAVOAskDoctorTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto q = Support::questionAt(*this, indexPath))
        Support::openQuestionDetail(*q, q->type());
}
