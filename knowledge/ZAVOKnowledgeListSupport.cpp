/*
 * Reads the paging mark from the last fetched row; a missing controller, an empty list or a last
 * object of another type gives 0.
 */
#include "knowledge/ZAVOKnowledgeListSupport.h"

#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "service/knowledge/Article.h"

int64_t ZAVOKnowledgeListSupport::lastSeqId(ZAVOBaseViewWithTableView& list)
{
    auto controller = list.fetchedResultsController();
    if (!controller)
        return 0;
    auto rows = controller->fetchedObjects();
    auto last = rows.empty() ? nullptr : std::dynamic_pointer_cast<Article>(rows.back());
    return last ? last->seqId() : 0;
}
