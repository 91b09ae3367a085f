#pragma once
// MLLink: one link found in a link label's text: its kind, its text (the
// matched text or the value of a link attribute), where it lies (UTF-16
// units), its own looks and its own tap and long-press callbacks, which win
// over the label's.
#include "platform/foundation/Utf16.h"
#include "platform/ui/text/AttributedString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class MLLinkLabel;

// The kinds of link, as `linkType` gives them.
namespace MLLinkType {
constexpr uint32_t URL = 1;
constexpr uint32_t PhoneNumber = 2;
constexpr uint32_t Email = 3;
constexpr uint32_t UserHandle = 4;
constexpr uint32_t Hashtag = 5;
constexpr uint32_t Other = 31;
} // namespace MLLinkType

class MLLink {
public:
    // (link, link text, label)
    using Block = std::function<void(const std::shared_ptr<MLLink>& link, const std::string& linkText, MLLinkLabel& label)>;

    MLLink(uint32_t linkType, std::string linkValue, platform::Range linkRange,
        std::optional<ui::TextAttributes> linkTextAttributes = std::nullopt,
        std::optional<ui::TextAttributes> activeLinkTextAttributes = std::nullopt);

    static std::shared_ptr<MLLink> linkWithType(uint32_t linkType, std::string linkValue, platform::Range linkRange,
        std::optional<ui::TextAttributes> linkTextAttributes = std::nullopt,
        std::optional<ui::TextAttributes> activeLinkTextAttributes = std::nullopt)
    {
        return std::make_shared<MLLink>(linkType, std::move(linkValue), linkRange, std::move(linkTextAttributes),
            std::move(activeLinkTextAttributes));
    }

    uint32_t linkType() const { return m_linkType; }
    void setLinkType(uint32_t type) { m_linkType = type; }
    const std::string& linkValue() const { return m_linkValue; }
    void setLinkValue(std::string value) { m_linkValue = std::move(value); }
    platform::Range linkRange() const { return m_linkRange; }
    void setLinkRange(platform::Range range) { m_linkRange = range; }
    // None: the label's look.
    const std::optional<ui::TextAttributes>& linkTextAttributes() const { return m_linkTextAttributes; }
    void setLinkTextAttributes(std::optional<ui::TextAttributes> a) { m_linkTextAttributes = std::move(a); }
    const std::optional<ui::TextAttributes>& activeLinkTextAttributes() const { return m_activeLinkTextAttributes; }
    void setActiveLinkTextAttributes(std::optional<ui::TextAttributes> a) { m_activeLinkTextAttributes = std::move(a); }
    const Block& didClickLinkBlock() const { return m_didClickLinkBlock; }
    void setDidClickLinkBlock(Block block) { m_didClickLinkBlock = std::move(block); }
    const Block& didLongPressLinkBlock() const { return m_didLongPressLinkBlock; }
    void setDidLongPressLinkBlock(Block block) { m_didLongPressLinkBlock = std::move(block); }

private:
    uint32_t m_linkType;
    std::string m_linkValue;
    platform::Range m_linkRange;
    std::optional<ui::TextAttributes> m_linkTextAttributes;
    std::optional<ui::TextAttributes> m_activeLinkTextAttributes;
    Block m_didClickLinkBlock;
    Block m_didLongPressLinkBlock;
};
