/*
 * Registers the received reply entity, with postId as its primary attribute.
 */
#include "service/community/TopicReceived.h"

#include "service/account/Account.h"
#include "service/media/Attachment.h"

STORE_DEFINE_ENTITY(TopicReceived, .primaryAttribute = "postId");
