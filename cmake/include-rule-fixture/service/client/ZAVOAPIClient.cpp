#include "service/client/ZAVOAPIClient.h"
#include "platform/net/HttpClient.h"
  #  include "platform/ui/core/View.h"
