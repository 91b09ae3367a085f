// The app side through the messages only.
#include "message/WebPageLayout.h"
#include "platform/ui/web/message/WebContentRequest.h"
