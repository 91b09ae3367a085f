#pragma once
// Registers the questions area's screens and views in the screen registry
// (called once from start-up): the Q&A page, a board's Q&A page and the
// favourite questions list that the collections page hosts.
class ZAVOScreenRegistry;

class ZAVOQuestionsRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
