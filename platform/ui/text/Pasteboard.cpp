/*
 * Creates the one pasteboard on first use and returns it afterwards.
 */
#include "platform/ui/text/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::general()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

} // namespace ui
