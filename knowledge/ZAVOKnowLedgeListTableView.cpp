/*
 * Shows articles from the local store and lets the service fill that store. refresh() and
 * retrieveMore() only send requests, passing the base class's success and failure blocks; the rows
 * come from the fetched results controller built here. Headers and taps look their article up by
 * index path through the same base class.
 */
#include "knowledge/ZAVOKnowLedgeListTableView.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "knowledge/ArticleLogical.h"
#include "knowledge/ZAVOKnowLedgeTableCell.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "service/knowledge/Article.h"

using platform::store::FetchedResultsController;
using platform::store::FetchRequest;
using platform::store::SortDescriptor;

ZAVOKnowLedgeListTableView::ZAVOKnowLedgeListTableView(ui::Rect frame)
    : ZAVOBaseViewWithTableView(frame)
{
    registerCellClass<ZAVOKnowLedgeTableCell>(ZAVOKnowLedgeTableCell::kReuseIdentifier);
}

void ZAVOKnowLedgeListTableView::refresh()
{
    Article::retrieveSuccess(refreshSuccessBlock(), refreshFailureBlock());
}

void ZAVOKnowLedgeListTableView::retrieveMore()
{
    // The last row's seqId is the mark for the next page: with rows 5000000100 down to 5000000081
    // loaded, the request carries 5000000081.
    Article::retrieveMoreWithMaxSeqId(ZAVOListSupport::lastSeqId(*this), retrieveMoreSuccessBlock(),
        retrieveMoreFailureBlock());
}

void ZAVOKnowLedgeListTableView::initfetchedResultsController()
{
    FetchedResultsController::deleteCacheWithName({});
    // groupId leads the sort because it is also the section key below, which keeps the rows of a
    // group together; seqId then orders rows only inside their group.
    auto request = FetchRequest::of<Article>({}, { SortDescriptor("groupId", false), SortDescriptor("seqId", false) });
    auto controller = std::make_shared<FetchedResultsController>(std::move(request),
        platform::store::Context::defaultContext(), "groupId", kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

double ZAVOKnowLedgeListTableView::heightForHeaderInSection(ui::TableView&, int64_t)
{
    return kHeaderHeight;
}

std::shared_ptr<ui::View> ZAVOKnowLedgeListTableView::viewForHeaderInSection(ui::TableView&, int64_t section)
{
    const double w = ui::Screen::main().bounds().width();
    auto header = ui::View::make<ui::View>(ui::Rect { 0, 0, w, 35 });
    header->setBackgroundColor(ZAVOColor::paleGrey());
    // Rows of a section share a groupId, so the first one supplies the label for the whole band.
    // With no such row the bare band is returned before any subview is added.
    auto first = std::dynamic_pointer_cast<Article>(objectAtIndexPath({ section, 0 }));
    if (!first)
        return header;
    auto icon = ui::View::make<ui::ImageView>(ui::Rect { 14, 12, 12, 12 });
    icon->setImage(ui::Image::imageNamed(kHeaderImageName));
    header->addSubview(icon);
    auto label = ui::View::make<ui::Label>(ui::Rect { 30, 12, 120, 12 });
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    label->setTextColor(ui::Color::rgb(102, 102, 102));
    label->setBackgroundColor(ui::Color::clear());
    label->setText(first->groupLabel());
    header->addSubview(label);
    auto line = ui::View::make<ui::View>(ui::Rect { 0, 0, w, 1 });
    line->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    header->addSubview(line);
    return header;
}

void ZAVOKnowLedgeListTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A path that yields no Article gives a null cast, and the tap does nothing.
    if (auto article = std::dynamic_pointer_cast<Article>(objectAtIndexPath(indexPath)))
        ArticleLogical::goToArticleDetailViewController(article);
}
