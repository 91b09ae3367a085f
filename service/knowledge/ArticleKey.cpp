/*
 * Registers the ArticleKey entity with the store; it adds no behaviour.
 */
#include "service/knowledge/ArticleKey.h"

STORE_DEFINE_ENTITY(ArticleKey);
