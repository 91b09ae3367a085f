#include "frame/base/ZAVOBaseTableCell.h"
// A frame floor reaching one above it by "..".
#include "../widgets/ZAVOAvatarView.h"
