#include "frame/viewadditions/ZAVOSmallButton.h"

bool ZAVOSmallButton::pointInside(ui::Point point) const
{
    ui::Rect b = bounds();
    ui::Rect area = b.insetBy((b.width() - 44) / 2, (b.height() - 44) / 2);
    // Minimum edges inside, maximum edges outside.
    return area.contains(point);
}
