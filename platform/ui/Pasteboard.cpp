/*
 * Gives callers one shared pasteboard, created on the first call.
 */
#include "platform/ui/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::general()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

} // namespace ui
