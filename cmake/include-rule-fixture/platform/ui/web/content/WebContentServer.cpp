// The engine speaks the messages.
#include "platform/ui/web/content/WebDocument.h"
#include "platform/ui/web/message/WebPageLayout.h"
