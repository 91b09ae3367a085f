#pragma once
// Registers the coin pages, views and named actions in the screen registry
// (called once from start-up).
class ZAVOScreenRegistry;

class ZAVOCoinsRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
