#pragma once
// What the two article lists share: the paging mark of the next page, the
// sequence number of the last article the list shows.
#include <cstdint>

class ZAVOBaseViewWithTableView;

namespace ZAVOKnowledgeListSupport {

// 0 when the list shows no article.
int64_t lastSeqId(ZAVOBaseViewWithTableView& list);

} // namespace ZAVOKnowledgeListSupport
