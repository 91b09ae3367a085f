#pragma once
// Registers the home area's screens in the screen registry (called once
// from start-up): the home page, the tab bar's first tab.
class ZAVOScreenRegistry;

class ZAVOHomeRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
