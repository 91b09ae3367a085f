#pragma once
// A fact of the day that an article of the day carries (a figure and its
// caption). Filled by the import of its article; no operations.
#include "platform/store/Entity.h"

class ArticleProperty final : public platform::store::ManagedObject {
    STORE_ENTITY(ArticleProperty);
    STORE_INT64(seqId, setSeqId);
    STORE_INT32(propertyId, setPropertyId);
    STORE_INT32(articleUserId, setArticleUserId);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(note, setNote);
    STORE_INT32(sortBy, setSortBy);
    STORE_DOUBLE(createTime, setCreateTime);
};
