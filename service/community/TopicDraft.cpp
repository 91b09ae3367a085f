/*
 * Finds the saved draft by taking the first row, without a key.
 */
#include "service/community/TopicDraft.h"

#include "platform/store/Context.h"

STORE_DEFINE_ENTITY(TopicDraft);

TopicDraft::Ptr TopicDraft::getTopicDraft()
{
    return platform::store::Context::defaultContext().findFirst<TopicDraft>();
}
