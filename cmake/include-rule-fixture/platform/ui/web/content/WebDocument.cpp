// The engine reaches into the app side.
#include "../WebPage.h"
