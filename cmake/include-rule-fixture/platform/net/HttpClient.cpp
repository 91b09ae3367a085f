#include "platform/net/HttpClient.h"
#include "service/client/ZAVOAPIClient.h"
