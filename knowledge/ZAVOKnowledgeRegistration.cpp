#include "knowledge/ZAVOKnowledgeRegistration.h"

#include "frame/router/ZAVOScreenRegistry.h"
#include "knowledge/ZAVOKnowLedgeViewController.h"

void ZAVOKnowledgeRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    registry.registerScreen("ZAVOKnowLedgeViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOKnowLedgeViewController>();
    });
}
