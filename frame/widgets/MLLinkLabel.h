#pragma once
// MLLinkLabel: the label that shows user text with links and emoticons in
// every list and page. It finds links by the expressions its detector bits
// choose and from the link attributes of an attributed text, keeps only
// those whose host is on its allow-list, draws them in link colours,
// highlights the link under the finger, reports taps and long presses on a
// link (the link's callback, else the label's, else the delegate), keeps a
// link from breaking across lines when asked, and offers a "复制" menu on a
// long press outside the links. Emoticon codes "[#name]" show as pictures.
//
// The allow-list compares hosts at a dot boundary: an entry with a leading
// dot matches hosts that end with it, an entry without one the host itself
// or hosts that end with "." and the entry; a link without a host (no
// scheme, a phone number, an address) is no link once there is a list.
//
// Ranges are UTF-16 units of the text, as the platform's are.
#include "frame/widgets/MLLink.h"
#include "frame/widgets/MLLinkLabelDelegate.h"
#include "platform/foundation/Regex.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/RichLabel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

// The detector bits of `dataDetectorTypes`.
namespace MLDataDetectorType {
constexpr uint32_t PhoneNumber = 0x1;
constexpr uint32_t URL = 0x2;
constexpr uint32_t Email = 0x10;
constexpr uint32_t UserHandle = 0x20;
constexpr uint32_t Hashtag = 0x40;
constexpr uint32_t Attributed = 1u << 31; // link attributes of an attributed text
} // namespace MLDataDetectorType

class MLLinkLabel : public ui::RichLabel, public ui::MenuTarget {
public:
    using LinkArray = std::vector<std::shared_ptr<MLLink>>;
    using BeforeAddLinkBlock = std::function<void(const std::shared_ptr<MLLink>& link)>;

    static constexpr const char* kCopyAction = "copyText:";
    static constexpr const char* kCopyTitle = "复制";

    explicit MLLinkLabel(ui::Rect frame = {});
    ~MLLinkLabel() override;

    // A new label in the app's style: "HiraginoSansGB-W3" 17, text 85/85/85,
    // any number of lines, left aligned, no line break inside links, the
    // default link looks, web links only, no allow-list.
    static std::shared_ptr<MLLinkLabel> krCustomInit();
    // The height `content` takes at `width` in a label styled by `style`:
    // one measuring label per style, kept, as rows are measured on the main
    // loop one after another; the last heights it gave are kept too (a list
    // and its row ask the same text's height one after the other).
    static double heightOfText(void (*style)(MLLinkLabel&), const std::string& content, double width);

    // Text comes in here; the links are found again unless
    // dontReCreateLinks is set.
    void setText(const std::string& text) override;
    void setAttributedText(const ui::AttributedString& text) override;

    const std::optional<std::vector<std::string>>& allowLinkArray() const { return m_allowLinkArray; }
    void setAllowLinkArray(std::optional<std::vector<std::string>> hosts) { m_allowLinkArray = std::move(hosts); }
    uint32_t dataDetectorTypes() const { return m_dataDetectorTypes; }
    void setDataDetectorTypes(uint32_t types);
    uint32_t dataDetectorTypesOfAttributedLinkValue() const { return m_dataDetectorTypesOfAttributedLinkValue; }
    void setDataDetectorTypesOfAttributedLinkValue(uint32_t types);
    const std::optional<ui::TextAttributes>& linkTextAttributes() const { return m_linkTextAttributes; }
    void setLinkTextAttributes(std::optional<ui::TextAttributes> attributes);
    const std::optional<ui::TextAttributes>& activeLinkTextAttributes() const { return m_activeLinkTextAttributes; }
    void setActiveLinkTextAttributes(std::optional<ui::TextAttributes> attributes);
    double activeLinkToNilDelay() const { return m_activeLinkToNilDelay; }
    void setActiveLinkToNilDelay(double seconds) { m_activeLinkToNilDelay = seconds; }
    bool allowLineBreakInsideLinks() const { return m_allowLineBreakInsideLinks; }
    void setAllowLineBreakInsideLinks(bool allow);
    const MLLink::Block& didClickLinkBlock() const { return m_didClickLinkBlock; }
    void setDidClickLinkBlock(MLLink::Block block) { m_didClickLinkBlock = std::move(block); }
    const MLLink::Block& didLongPressLinkBlock() const { return m_didLongPressLinkBlock; }
    void setDidLongPressLinkBlock(MLLink::Block block) { m_didLongPressLinkBlock = std::move(block); }
    std::shared_ptr<MLLinkLabelDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<MLLinkLabelDelegate> delegate) { m_delegate = std::move(delegate); }
    const LinkArray& links() const { return m_links; }
    const BeforeAddLinkBlock& beforeAddLinkBlock() const { return m_beforeAddLinkBlock; }
    void setBeforeAddLinkBlock(BeforeAddLinkBlock block) { m_beforeAddLinkBlock = std::move(block); }
    const std::shared_ptr<MLLink>& activeLink() const { return m_activeLink; }
    void setActiveLink(std::shared_ptr<MLLink> link);
    bool dontReCreateLinks() const { return m_dontReCreateLinks; }
    void setDontReCreateLinks(bool value) { m_dontReCreateLinks = value; }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& longPressGestureRecognizer() const { return m_longPress; }

    // Re-renders keeping the links.
    void invalidateDisplayForLinks();

    // The links of a text (plain, or attributed with link attributes);
    // none when nothing is found.
    std::optional<LinkArray> linksWithString(const ui::AttributedString& text, bool attributed) const;
    // The expressions of the bits, in table order (none when no bit is
    // one of theirs), with each one's link type.
    static std::vector<std::pair<uint32_t, const platform::Regex*>> regexpsWithDataDetectorTypes(uint32_t types);
    // The type whose expression's first match covers the whole text; 31
    // when none does or the bits are 0.
    static uint32_t linkTypeOfString(const std::string& text, uint32_t types);
    bool linkInAllowLinkArray(const std::string& url) const;
    // Whether the address's host is on a list of hosts, matched as the
    // allow-list is (at a dot boundary, without regard to case).
    static bool hostInList(const std::string& url, const std::vector<std::string>& hosts);
    // The link under a point of the label, if any.
    std::shared_ptr<MLLink> linkAtPoint(ui::Point point) const;

    bool addLink(const std::shared_ptr<MLLink>& link);
    std::shared_ptr<MLLink> addLinkWithType(uint32_t type, std::string value, platform::Range range);
    LinkArray addLinks(const LinkArray& links);

    // Whether a line may break before the character at a UTF-16 index.
    bool shouldBreakLineByWordBeforeCharacterAtIndex(size_t index) const;

    // The copy menu.
    void copyText();
    bool canPerformAction(const std::string& action) const override;
    void performAction(const std::string& action) override;

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>& touches) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches) override;

    std::string className() const override { return "MLLinkLabel"; }

protected:
    ui::AttributedString attributedTextForTextStorage() const override;

private:
    void longPressGestureDidFire(ui::GestureRecognizer& recognizer);
    std::string linkText(const MLLink& link) const;
    // A tap or long press on a link goes to the link's own callback, else
    // the label's, else the delegate.
    void report(const std::shared_ptr<MLLink>& link, const MLLink::Block& (MLLink::*own)() const, const MLLink::Block& labels,
        void (MLLinkLabelDelegate::*delegated)(const std::shared_ptr<MLLink>&, const std::string&, MLLinkLabel&));
    std::shared_ptr<MLLink> linkAt(const ui::Touch& touch) const;

    std::optional<std::vector<std::string>> m_allowLinkArray;
    uint32_t m_dataDetectorTypes;
    uint32_t m_dataDetectorTypesOfAttributedLinkValue = 0;
    std::optional<ui::TextAttributes> m_linkTextAttributes;
    std::optional<ui::TextAttributes> m_activeLinkTextAttributes;
    double m_activeLinkToNilDelay = 0.3;
    bool m_allowLineBreakInsideLinks = true;
    MLLink::Block m_didClickLinkBlock;
    MLLink::Block m_didLongPressLinkBlock;
    std::weak_ptr<MLLinkLabelDelegate> m_delegate;
    LinkArray m_links;
    BeforeAddLinkBlock m_beforeAddLinkBlock;
    std::shared_ptr<MLLink> m_activeLink;
    bool m_dontReCreateLinks = false;
    std::shared_ptr<ui::LongPressGestureRecognizer> m_longPress;
    std::shared_ptr<platform::Timer> m_activeLinkTimer;
};
