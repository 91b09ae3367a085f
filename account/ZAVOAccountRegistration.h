#pragma once
// Registers the account area's screens in the screen registry (called once
// from start-up): registration, password reset ("phoneNumber"), phone
// binding ("bindType", "returnNewPhoneNumberBlock") and the settings page.
class ZAVOScreenRegistry;

class ZAVOAccountRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
