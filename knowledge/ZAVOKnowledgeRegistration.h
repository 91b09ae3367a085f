#pragma once
// Registers the knowledge area's screens in the screen registry (called
// once from start-up): the knowledge home, the life-stage chooser and the
// due-date page.
class ZAVOScreenRegistry;

class ZAVOKnowledgeRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
