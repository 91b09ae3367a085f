// The app program reaches into the engine.
#include "platform/ui/web/content/WebContentServer.h"
