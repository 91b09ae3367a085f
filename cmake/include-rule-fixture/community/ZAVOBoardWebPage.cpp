// A feature reaches into the engine.
#include <platform/ui/web/content/HtmlLimiter.h>
