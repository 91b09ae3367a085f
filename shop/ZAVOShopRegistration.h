#pragma once
// Registers the shop's screens, lists and named actions in the screen
// registry (called once from start-up): the service-order detail, the
// order form and the refund page; the service-order and rebate-order lists;
// the order navigation of ZAVOShopOrderAction.
class ZAVOScreenRegistry;

class ZAVOShopRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
