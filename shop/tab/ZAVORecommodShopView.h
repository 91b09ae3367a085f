#pragma once
// ZAVORecommodShopView: the shop tab's stack of recommended-shop cards
// "好店推荐", 255 points high: a header (title, "RoundRight", a two-line
// slogan), two card outlines and the cards of the shops in turn. The top
// card hangs from the finger (an attachment spring at the grip); let go
// with the finger over the card's home frame it snaps back, anywhere else
// it falls under gravity to a floor a screen height below, and when it
// lies still the next shop's card is on top and the one after beneath it.
// The shops cycle without end; a drag that starts while a card falls drops
// that card at once. A tap on a card opens the vendor's profile on its
// shop tab; a tap elsewhere runs the owner's viewTapBlock.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOWeakRef.h"
#include "platform/ui/core/DynamicAnimator.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <vector>

namespace ui {
class Button;
class GestureRecognizer;
}
class RecommendShop;
class ZAVOSingleRecommodShopView;

class ZAVORecommodShopView : public ZAVOBaseView, public ui::DynamicAnimatorDelegate {
public:
    static constexpr double kHeight = 255;
    static constexpr double kGravity = 4.0;
    static constexpr const char* kSlogan = "严格甄选、品质保证、给妈妈们最好的选择。";

    explicit ZAVORecommodShopView(std::vector<std::shared_ptr<RecommendShop>> shops);

    const std::vector<std::shared_ptr<RecommendShop>>& RecommodShopArray() const { return m_shops; }
    // Resets the stack to the first two shops.
    void setRecommodShopArray(std::vector<std::shared_ptr<RecommendShop>> shops);
    // The stored good shops (type 1), in list order.
    static std::vector<std::shared_ptr<RecommendShop>> storedGoodShops();
    // With no shops to stack, the first page of good shops is fetched, as
    // the shop tab does, and the stored ones are stacked once it came.
    void loadIfEmpty();

    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Button>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return m_contentLabel; }
    size_t currentIndex() const { return m_currentIndex; }
    ui::Rect singleShopRect() const { return m_singleShopRect; }
    const std::shared_ptr<ZAVOSingleRecommodShopView>& topSingleRecommodShopView() const { return m_top; }
    const std::shared_ptr<ZAVOSingleRecommodShopView>& secondSingleRecommodShopView() const { return m_second; }
    const std::unique_ptr<ui::DynamicAnimator>& animator() const { return m_animator; }
    bool droping() const { return m_droping; }

    void insertSingleRecommodShopViewAtIndex(size_t index);
    void showNextSingleRecommodShopView();
    void singleRecommodShopPanGesture(ui::GestureRecognizer& pan);

    void dynamicAnimatorDidPause(ui::DynamicAnimator& animator) override;

    std::string className() const override { return "ZAVORecommodShopView"; }

private:
    std::shared_ptr<ZAVOSingleRecommodShopView> makeCard(size_t index);
    // Cards are made in the constructor too, where no weak pointer can be had.
    ZAVOWeakRef<ZAVORecommodShopView> weakSelf() { return { this, m_token }; }
    void removeCard(std::shared_ptr<ZAVOSingleRecommodShopView>& card);

    ZAVOWeakRef<ZAVORecommodShopView>::Token m_token = ZAVOWeakRef<ZAVORecommodShopView>::makeToken();
    std::vector<std::shared_ptr<RecommendShop>> m_shops;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ui::Label> m_contentLabel;
    size_t m_currentIndex = 0;
    ui::Rect m_singleShopRect;
    std::shared_ptr<ZAVOSingleRecommodShopView> m_top;
    std::shared_ptr<ZAVOSingleRecommodShopView> m_second;
    std::unique_ptr<ui::DynamicAnimator> m_animator;
    std::shared_ptr<ui::AttachmentBehavior> m_attachment;
    bool m_droping = false;
};
