#include "tools/devservice/DevServer.h"
