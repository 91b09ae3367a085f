/*
 * Builds a link by moving the value and both looks into it; the two callbacks start out empty and
 * are set later.
 */
#include "frame/widgets/MLLink.h"

MLLink::MLLink(uint32_t linkType, std::string linkValue, platform::Range linkRange, std::optional<ui::TextAttributes> linkTextAttributes,
    std::optional<ui::TextAttributes> activeLinkTextAttributes)
    : m_linkType(linkType)
    , m_linkValue(std::move(linkValue))
    , m_linkRange(linkRange)
    , m_linkTextAttributes(std::move(linkTextAttributes))
    , m_activeLinkTextAttributes(std::move(activeLinkTextAttributes))
{
}
