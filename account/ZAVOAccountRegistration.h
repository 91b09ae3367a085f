#pragma once
// Registers the account area's screens in the screen registry (called once
// from start-up): registration, password reset ("phoneNumber"), phone
// binding ("bindType", "returnNewPhoneNumberBlock"), the settings page, the
// login screen, and the account actions other parts call by name.
class ZAVOScreenRegistry;

class ZAVOAccountRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
