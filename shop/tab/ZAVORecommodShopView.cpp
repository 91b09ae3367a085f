/*
 * Shows shop cards one on another and lets the user throw the top one away. setRecommodShopArray
 * puts out the first two shops; m_top is the card at home or in motion, m_second the one beneath,
 * if there is one, and m_currentIndex the place of m_top in m_shops. A pan on a card goes to
 * singleRecommodShopPanGesture, which hands m_top to m_animator's behaviours. After a fall,
 * dynamicAnimatorDidPause or a new drag calls showNextSingleRecommodShopView.
 */
#include "shop/tab/ZAVORecommodShopView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/shop/RecommendShop.h"
#include "service/shop/Vendor.h"
#include "shop/merchant/ZAVOSingleRecommodShopView.h"

#include <cmath>

namespace {

std::shared_ptr<ui::View> outline(ui::Rect frame)
{
    auto view = ui::View::make<ui::View>(frame);
    view->setBackgroundColor(ui::Color::whiteColor());
    view->setBorderWidth(1);
    view->setBorderColor(ZAVOColor::lightGrey());
    view->setUserInteractionEnabled(false);
    return view;
}

} // namespace

ZAVORecommodShopView::ZAVORecommodShopView(std::vector<std::shared_ptr<RecommendShop>> shops)
    : ZAVOBaseView(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), kHeight })
{
    setBackgroundColor(ui::Color::whiteColor());
    double w = width(), h = height();
    double screenWidth = ui::Screen::main().bounds().width();
    // The two outlines and the home frame step by 5 points right and 5 up: on a screen 375 wide
    // they start at (10, 90), (15, 85) and (20, 80), each 345 by 150.
    addSubview(outline({ 10, h - 165, w - 30, 150 }));
    addSubview(outline({ 15, h - 170, w - 30, 150 }));
    m_singleShopRect = { 20, h - 175, w - 30, 150 };

    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    m_titleLabel->setTextColor(ZAVOColor::darkGrey());
    m_titleLabel->setText("好店推荐");
    ui::Size title = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_titleLabel, { screenWidth, 25 });
    m_titleLabel->setFrame({ (w - title.width) / 2, 25, title.width, title.height });
    addSubview(m_titleLabel);

    m_rightButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto arrow = ui::Image::imageNamed("RoundRight");
    ui::Size arrowSize = arrow ? arrow->size() : ui::Size { 15, 15 };
    m_rightButton->setImage(arrow);
    m_rightButton->setFrame({ m_titleLabel->right() + 15, m_titleLabel->centerY() - arrowSize.height / 2,
        arrowSize.width, arrowSize.height });
    m_rightButton->setUserInteractionEnabled(false);
    addSubview(m_rightButton);

    m_contentLabel = ui::View::make<ui::Label>();
    m_contentLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    m_contentLabel->setTextColor(ZAVOColor::purpleGrey());
    m_contentLabel->setTextAlignment(ui::TextAlignment::Center);
    m_contentLabel->setNumberOfLines(2);
    m_contentLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    UILabelZAVOAdditions::setTextWithLineHeight(*m_contentLabel, std::string(kSlogan));
    ui::Size slogan = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_contentLabel, { w - 70, 40 });
    m_contentLabel->setFrame({ (w - slogan.width) / 2, m_titleLabel->bottom() + 15, slogan.width, slogan.height });
    addSubview(m_contentLabel);

    setRecommodShopArray(std::move(shops));
}

std::vector<std::shared_ptr<RecommendShop>> ZAVORecommodShopView::storedGoodShops()
{
    using namespace platform::store;
    return Context::defaultContext().fetch<RecommendShop>(key("recommendType") == int64_t(1),
        { SortDescriptor("listOrder", true) });
}

void ZAVORecommodShopView::loadIfEmpty()
{
    if (!m_shops.empty())
        return;
    // The answer's flag is not looked at: the shops are read back from the store. A failure leaves
    // the stack as it is.
    RecommendShop::retrieveRecommendShopWithType(
        1, 1,
        [weak = weakSelf()](bool) {
            if (auto* self = weak.get())
                self->setRecommodShopArray(storedGoodShops());
        },
        [](const platform::Error&) {});
}

// Takes the member by reference, so that m_top or m_second is null afterwards;
// insertSingleRecommodShopViewAtIndex goes by m_top to choose the new card's place.
void ZAVORecommodShopView::removeCard(std::shared_ptr<ZAVOSingleRecommodShopView>& card)
{
    if (card)
        card->removeFromSuperview();
    card.reset();
}

void ZAVORecommodShopView::setRecommodShopArray(std::vector<std::shared_ptr<RecommendShop>> shops)
{
    m_shops = std::move(shops);
    if (m_animator)
        m_animator->removeAllBehaviors();
    m_droping = false;
    removeCard(m_top);
    removeCard(m_second);
    m_currentIndex = 0;
    // The first insert fills m_top, the second finds it taken and goes beneath. With no shops the
    // first returns at once and both stay null.
    insertSingleRecommodShopViewAtIndex(0);
    if (m_shops.size() >= 2)
        insertSingleRecommodShopViewAtIndex(1);
}

// The index must be below m_shops.size(); the caller checks it. Both closures hold the view
// weakly, since the view owns the card and the card owns them.
std::shared_ptr<ZAVOSingleRecommodShopView> ZAVORecommodShopView::makeCard(size_t index)
{
    auto shop = m_shops[index];
    auto card = ui::View::make<ZAVOSingleRecommodShopView>(shop);
    std::weak_ptr<RecommendShop> weakShop = shop;
    auto weak = weakSelf();
    card->setViewTapBlock([weak, weakShop] {
        auto tapped = weakShop.lock();
        auto vendor = tapped ? tapped->vendor() : nullptr;
        if (weak && vendor)
            ZAVOViewControllerTransManage::sharedInstance().goToProfileViewControllerWithAccountUid(vendor->uid(), true);
    });
    auto pan = ui::GestureRecognizer::make<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (auto* self = weak.get())
            self->singleRecommodShopPanGesture(recognizer);
    });
    card->addGestureRecognizer(pan);
    card->setLeft(m_singleShopRect.x());
    card->setBottom(height() - 25);
    return card;
}

// An index past the end is ignored. m_second has to be empty on entry, as both callers see to: the
// card is put there without taking an older one out of the view.
void ZAVORecommodShopView::insertSingleRecommodShopViewAtIndex(size_t index)
{
    if (m_shops.empty() || index >= m_shops.size())
        return;
    auto card = makeCard(index);
    if (m_top) {
        m_second = card;
        insertSubviewBelow(card, m_top.get());
    } else {
        addSubview(card);
        bringSubviewToFront(card.get());
        m_top = card;
        m_currentIndex = index;
    }
}

void ZAVORecommodShopView::showNextSingleRecommodShopView()
{
    if (m_animator)
        m_animator->removeAllBehaviors();
    removeCard(m_top);
    m_top = std::move(m_second);
    m_second.reset();
    if (!m_shops.empty()) {
        // Both steps wrap at the end. With three shops and index 1, the index becomes 2 and shop 0
        // goes beneath. With one shop m_second was null, so shop 0 is inserted as the new m_top.
        m_currentIndex = m_currentIndex + 1 >= m_shops.size() ? 0 : m_currentIndex + 1;
        insertSingleRecommodShopViewAtIndex(m_currentIndex + 1 >= m_shops.size() ? 0 : m_currentIndex + 1);
    }
    m_droping = false;
}

void ZAVORecommodShopView::singleRecommodShopPanGesture(ui::GestureRecognizer& pan)
{
    if (!m_top)
        return;
    auto keep = shared_from_this();
    ui::Point p = pan.locationInView(this);
    if (!m_animator)
        m_animator = std::make_unique<ui::DynamicAnimator>(shared_from_this());
    // Cleared on each pan event, so that an animator pausing during a drag or after a snap does
    // not bring up the next shop.
    m_animator->setDelegate({});
    switch (pan.state()) {
    case ui::GestureRecognizerState::Began: {
        if (m_droping)
            showNextSingleRecommodShopView();
        if (!m_top)
            return;
        ui::Point q = pan.locationInView(m_top.get());
        m_animator->removeAllBehaviors();
        ui::Point mid { m_top->bounds().width() / 2, m_top->bounds().height() / 2 };
        // The spring holds the card where it was gripped, as an offset from its centre: for a 345
        // by 150 card held at (310, 70) that is (137.5, -5), and a pull there also turns the card.
        m_attachment = std::make_shared<ui::AttachmentBehavior>(m_top, ui::Point { q.x - mid.x, q.y - mid.y }, p);
        m_animator->addBehavior(m_attachment);
        break;
    }
    case ui::GestureRecognizerState::Changed:
        if (m_attachment)
            m_attachment->setAnchorPoint(p);
        break;
    case ui::GestureRecognizerState::Ended:
    case ui::GestureRecognizerState::Cancelled: {
        m_attachment.reset();
        m_animator->removeAllBehaviors();
        ui::Rect home = m_singleShopRect;
        double midX = home.x() + home.width() / 2, midY = home.y() + home.height() / 2;
        // The finger counts, not the card, and the edges are inside. For a home of (20, 80, 345,
        // 150) the middle is (192.5, 155): a release at (200, 200) is 45 below it, within 75, and
        // snaps; (100, 400) is 245 below and falls.
        if (std::fabs(p.x - midX) <= home.width() / 2 && std::fabs(p.y - midY) <= home.height() / 2) {
            m_animator->addBehavior(std::make_shared<ui::SnapBehavior>(m_top, ui::Point { midX, midY }));
            break;
        }
        m_animator->setDelegate(std::static_pointer_cast<ZAVORecommodShopView>(shared_from_this()));
        auto gravity = std::make_shared<ui::GravityBehavior>(std::vector<std::shared_ptr<ui::View>> { m_top });
        gravity->setMagnitude(kGravity);
        auto collision = std::make_shared<ui::CollisionBehavior>(std::vector<std::shared_ptr<ui::View>> { m_top });
        double screenHeight = ui::Screen::main().bounds().height();
        // Negative insets widen the bounds. With a screen of 667, a view of 255 and a card of 150
        // the floor lies 562 below the view's bottom, at 817, so a card resting there has its top
        // at 667. Without a floor the card would not come to rest, and the next shop waits for
        // that.
        collision->setTranslatesReferenceBoundsIntoBoundaryWithInsets(
            { -screenHeight, -screenHeight, -(screenHeight - height() + m_top->bounds().height()), -screenHeight });
        m_animator->addBehavior(gravity);
        m_animator->addBehavior(collision);
        m_droping = true;
        break;
    }
    default:
        break;
    }
}

void ZAVORecommodShopView::dynamicAnimatorDidPause(ui::DynamicAnimator&)
{
    showNextSingleRecommodShopView();
}
