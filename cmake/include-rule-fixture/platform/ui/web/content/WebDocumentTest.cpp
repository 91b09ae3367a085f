// The engine's test shows an answer as the app does.
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/content/WebDocument.h"
