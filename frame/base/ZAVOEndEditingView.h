#pragma once
// ZAVOEndEditingView: the root view of the code forms (account and coins). A touch that reaches
// it (one outside the fields and buttons) ends editing, which closes the
// keyboard: the forms' "touches began" of the page itself, since touches
// here end at the root view rather than at the page.
#include "platform/ui/core/View.h"

class ZAVOEndEditingView : public ui::View {
public:
    using ui::View::View;

    // A root view for a page: the screen's size, following its container.
    static std::shared_ptr<ZAVOEndEditingView> makeRootView();

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    std::string className() const override { return "ZAVOEndEditingView"; }
};
