#include "home/ZAVOHomeRegistration.h"

#include "frame/router/ZAVOScreenRegistry.h"
#include "home/ZAVOHomeViewController.h"

void ZAVOHomeRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    registry.registerScreen("ZAVOHomeViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOHomeViewController>();
    });
}
