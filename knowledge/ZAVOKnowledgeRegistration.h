#pragma once
// Registers the knowledge area's screens in the screen registry (called
// once from start-up): the knowledge home, the life-stage chooser and the
// due-date page; the catalogue, tips, article and tools pages, the
// knowledge list, the favourite articles list (a view) and ArticleLogical's
// two operations as named actions.
class ZAVOScreenRegistry;

class ZAVOKnowledgeRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
