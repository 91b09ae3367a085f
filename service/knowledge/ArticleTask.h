#pragma once
// A task of the day that an article of the day carries (`taskType` 0 the
// mother's, others the partner's). Filled by the import of its article; no
// operations.
#include "platform/store/Entity.h"

class ArticleTask final : public platform::store::ManagedObject {
    STORE_ENTITY(ArticleTask);
    STORE_INT32(taskId, setTaskId);
    STORE_INT32(articleUserId, setArticleUserId);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(title, setTitle);
    STORE_INT16(taskType, setTaskType);
    STORE_INT32(sortBy, setSortBy);
    STORE_DOUBLE(createTime, setCreateTime);
};
