#pragma once
// ZAVOMapForLocationViewController: a map below the title bar with one pin
// (the annotation it was opened with, titled as its callout), centred on
// it at a span of one degree each way, and the user's position as a dot.
// Opening it starts the shared location updates. Without an annotation, or
// with one that has no coordinate, the map shows no pin.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/map/MapView.h"
#include "shop/merchant/ZAVOAnnotation.h"

#include <memory>
#include <optional>

class ZAVOMapForLocationViewController : public ZAVOBaseViewController {
public:
    static constexpr double kSpanDegrees = 1.0;

    const std::optional<ZAVOAnnotation>& firstAnnotation() const { return m_firstAnnotation; }
    void setFirstAnnotation(std::optional<ZAVOAnnotation> annotation) { m_firstAnnotation = std::move(annotation); }
    // Made on first access.
    const std::shared_ptr<ui::MapView>& mapView();
    void addAnnotation();

    std::string className() const override { return "ZAVOMapForLocationViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showUserLocation();

    std::optional<ZAVOAnnotation> m_firstAnnotation;
    std::shared_ptr<ui::MapView> m_mapView;
};
