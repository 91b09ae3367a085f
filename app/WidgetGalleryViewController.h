#pragma once
// The start screen until the app's own screens exist: every shared widget
// on one page with Chinese sample content (the segment bar with a badge,
// the picture carousel, author rows of a system user, a shop and an
// adviser, avatars, the link label, the reply bubble, a blurred panel,
// image effects and the button additions). Its buttons open the selection
// sheet, the popup, the styled alert, the city picker, the text entry box
// and a panel of the category column with tool tiles. Registered by its
// class name.
#include "platform/ui/core/ViewController.h"

#include <memory>
#include <vector>

class ZAVOTopSegementView;
class ZAVOImageCycleScrollView;
class MLLinkLabel;
namespace ui {
class Button;
}

class WidgetGalleryViewController : public ui::ViewController {
public:
    std::string className() const override { return "WidgetGalleryViewController"; }

    // The three buttons of the bottom strip, for tests.
    const std::shared_ptr<ui::Button>& sheetButton() const { return m_sheetButton; }
    const std::shared_ptr<ui::Button>& popupButton() const { return m_popupButton; }
    const std::shared_ptr<ui::Button>& alertButton() const { return m_alertButton; }
    const std::shared_ptr<ui::Button>& cityButton() const { return m_cityButton; }
    const std::shared_ptr<ui::Button>& entryButton() const { return m_entryButton; }
    const std::shared_ptr<ui::Button>& toolsButton() const { return m_toolsButton; }
    const std::shared_ptr<ZAVOImageCycleScrollView>& carousel() const { return m_carousel; }
    const std::shared_ptr<MLLinkLabel>& linkLabel() const { return m_linkLabel; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void showSheet();
    void showPopup();
    void showAlert();
    void showCityPicker();
    void showEntryBox();
    void showToolsPanel();

    std::shared_ptr<ui::Button> m_sheetButton;
    std::shared_ptr<ui::Button> m_popupButton;
    std::shared_ptr<ui::Button> m_alertButton;
    std::shared_ptr<ui::Button> m_cityButton;
    std::shared_ptr<ui::Button> m_entryButton;
    std::shared_ptr<ui::Button> m_toolsButton;
    std::shared_ptr<ZAVOImageCycleScrollView> m_carousel;
    std::shared_ptr<MLLinkLabel> m_linkLabel;
};
