/*
 * Gives a touch its ordinary handling first, then takes the focus from the input being edited.
 */
#include "frame/base/ZAVOEndEditingView.h"

#include "platform/ui/core/Screen.h"

std::shared_ptr<ZAVOEndEditingView> ZAVOEndEditingView::makeRootView()
{
    auto root = ui::View::make<ZAVOEndEditingView>(ui::Screen::main().bounds());
    root->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    return root;
}

void ZAVOEndEditingView::touchesBegan(const std::vector<ui::Touch>& touches)
{
    ui::View::touchesBegan(touches);
    auto responder = ui::View::currentFirstResponder();
    // A responder outside this view's tree keeps its focus.
    if (responder && responder->isDescendantOf(this))
        responder->resignFirstResponder();
}
