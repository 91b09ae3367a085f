/*
 * Registers the ArticleProperty entity with the store; it adds no behaviour.
 */
#include "service/knowledge/ArticleProperty.h"

STORE_DEFINE_ENTITY(ArticleProperty);
