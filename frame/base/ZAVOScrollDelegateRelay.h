#pragma once
// ZAVOScrollDelegateRelay: a scroll view's delegate made of callbacks. The
// app's widgets are the delegates of their own scroll views; a widget owns
// one relay and hands it to its scroll view (which holds delegates weakly),
// because a view cannot hand out a weak reference to itself while it is
// still being made.
#include "platform/ui/lists/ScrollView.h"

#include <functional>

class ZAVOScrollDelegateRelay : public ui::ScrollViewDelegate {
public:
    using Event = std::function<void(ui::ScrollView&)>;
    Event didScroll;
    Event willBeginDragging;
    std::function<void(ui::ScrollView&, bool willDecelerate)> didEndDragging;
    Event didEndDecelerating;

    void scrollViewDidScroll(ui::ScrollView& s) override
    {
        if (didScroll)
            didScroll(s);
    }
    void scrollViewWillBeginDragging(ui::ScrollView& s) override
    {
        if (willBeginDragging)
            willBeginDragging(s);
    }
    void scrollViewDidEndDragging(ui::ScrollView& s, bool decelerate) override
    {
        if (didEndDragging)
            didEndDragging(s, decelerate);
    }
    void scrollViewDidEndDecelerating(ui::ScrollView& s) override
    {
        if (didEndDecelerating)
            didEndDecelerating(s);
    }
};
