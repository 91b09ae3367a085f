#include "platform/ui/core/View.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

// A view that leaves later: removal is asked of it, and it completes it.
class LeavesLater : public View {
public:
    using View::View;
    void removeFromSuperview() override { ++asked; }
    void leaveNow() { View::removeFromSuperview(); }
    int asked = 0;
};

TEST(ViewRemovalTest, RemovalCanBeTakenOverButMovingToAnotherParentIsNot)
{
    auto a = View::make(), b = View::make();
    auto child = View::make<LeavesLater>();
    a->addSubview(child);
    View& asView = *child;
    asView.removeFromSuperview();
    EXPECT_EQ(child->asked, 1);
    EXPECT_EQ(child->superview(), a.get());
    child->leaveNow();
    EXPECT_EQ(child->superview(), nullptr);

    a->addSubview(child);
    b->addSubview(child); // a move, not a removal
    EXPECT_EQ(child->asked, 1);
    EXPECT_EQ(child->superview(), b.get());
    EXPECT_TRUE(a->subviews().empty());
}

TEST(ViewAssociationTest, ValuesLiveWithTheViewUnderTheirKeys)
{
    auto v = View::make();
    EXPECT_EQ(v->associatedValue("k"), nullptr);
    v->setAssociatedValue("k", 0.3);
    v->setAssociatedValue("other", std::string("x"));
    ASSERT_NE(v->associatedValue("k"), nullptr);
    EXPECT_EQ(std::any_cast<double>(*v->associatedValue("k")), 0.3);
    v->setAssociatedValue("k", std::any());
    EXPECT_EQ(v->associatedValue("k"), nullptr);
    EXPECT_NE(v->associatedValue("other"), nullptr);

    // A value may hold a view; it goes with the owner.
    auto held = View::make();
    std::weak_ptr<View> weak = held;
    v->setAssociatedValue("view", held);
    held.reset();
    EXPECT_FALSE(weak.expired());
    v.reset();
    EXPECT_TRUE(weak.expired());
}

} // namespace
} // namespace ui
