/*
 * Registers the ArticleTask entity with the store; it adds no behaviour.
 */
#include "service/knowledge/ArticleTask.h"

STORE_DEFINE_ENTITY(ArticleTask);
