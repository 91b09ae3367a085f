#include "account/ZAVOAccountRegistration.h"

#include "account/login/ZAVOBindPhoneViewController.h"
#include "account/login/ZAVOLoginViewController.h"
#include "account/login/ZAVOMobieRegistViewController.h"
#include "account/login/ZAVOModifyPasswordViewController.h"
#include "account/profile/ZAVOAccountAction.h"
#include "account/settings/ZAVOSettingViewController.h"
#include "frame/router/ZAVOScreenRegistry.h"

void ZAVOAccountRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    registry.registerScreen("ZAVOMobieRegistViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOMobieRegistViewController>(); });
    registry.registerScreen("ZAVOModifyPasswordViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOModifyPasswordViewController>();
        page->setPhoneNumber(arguments.text("phoneNumber").value_or(""));
        return page;
    });
    // From the command line the block is absent: the order binding then
    // only closes the page.
    registry.registerScreen("ZAVOBindPhoneViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOBindPhoneViewController>();
        page->setBindType(static_cast<int16_t>(arguments.integer("bindType").value_or(0)));
        if (auto block = arguments.any<ZAVOBindPhoneViewController::ReturnNewPhoneNumberBlock>("returnNewPhoneNumberBlock"))
            page->setReturnNewPhoneNumberBlock(*block);
        return page;
    });
    registry.registerScreen("ZAVOLoginViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOLoginViewController>(); });
    ZAVOAccountAction::registerActions(registry);
    registry.registerScreen("ZAVOSettingViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOSettingViewController>(); });
}
