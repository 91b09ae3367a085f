#pragma once
// Registers the community area's screens, views and named actions in the
// screen registry (called once from start-up).
class ZAVOScreenRegistry;

class ZAVOCommunityRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
