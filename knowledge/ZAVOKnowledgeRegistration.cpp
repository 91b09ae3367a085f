#include "knowledge/ZAVOKnowledgeRegistration.h"

#include "frame/router/ZAVOScreenRegistry.h"
#include "knowledge/ZAVOEditDateViewSettingController.h"
#include "knowledge/ZAVOKnowLedgeViewController.h"
#include "knowledge/ZAVOMotherStatusViewController.h"

void ZAVOKnowledgeRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    registry.registerScreen("ZAVOKnowLedgeViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOKnowLedgeViewController>();
    });
    registry.registerScreen("ZAVOMotherStatusViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOMotherStatusViewController>();
    });
    registry.registerScreen("ZAVOEditDateViewSettingController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOEditDateViewSettingController>();
    });
}
