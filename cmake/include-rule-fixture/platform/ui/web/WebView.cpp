// The app side reaches into the engine.
#include "platform/ui/web/content/WebDocument.h"
