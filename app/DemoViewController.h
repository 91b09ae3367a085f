#pragma once
// The start screen shown until the app frame's own screens exist: a title
// bar and a page built from the shared widgets (labels in the app's text
// styles, buttons, a count badge, the loading view, the date leaf and the
// platform's small controls), so the shell and the screenshot mode have
// something real to show.
#include "platform/ui/ViewController.h"

class DemoViewController : public ui::ViewController {
public:
    std::string className() const override { return "DemoViewController"; }

protected:
    void viewDidLoad() override;
};
