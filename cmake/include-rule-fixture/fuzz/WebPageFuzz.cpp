// A fuzz program may try the engine.
#include "platform/ui/web/content/HtmlLimiter.h"
