#include "widgets/ZAVOLooseView.h"
// A top-level folder the rule does not name.
#include "frame/base/ZAVOBaseView.h"
