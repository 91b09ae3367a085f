#pragma once
// A keyword of the day that an article of the day carries. The knowledge
// catalogue's keywords are dictionaries with "name" and "keyId"; a keyword
// row answers the same keys by name (valueForKey), so it can stand where a
// catalogue keyword stands. Filled by the import of its article.
#include "platform/store/Entity.h"

class ArticleKey final : public platform::store::ManagedObject {
    STORE_ENTITY(ArticleKey);
    STORE_INT64(seqId, setSeqId);
    STORE_INT32(articleUserId, setArticleUserId);
    STORE_INT32(keyId, setKeyId);
    STORE_INT32(sortBy, setSortBy);
    STORE_TEXT(name, setName);
};
