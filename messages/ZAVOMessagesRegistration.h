#pragma once
// Registers the messages area's screens and named action in the screen
// registry (called once from start-up): the messages tab (also the tab
// bar's 消息 tab), the message centre of a kind, the private-mail
// conversation and its composer, and ZAVOFansAction's composer route.
class ZAVOScreenRegistry;

class ZAVOMessagesRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
