#pragma once
// The hook the router calls on the order list it opened for the paid
// service orders (goToServeOrderPayedList): the shop's order list screen
// derives from it (`public virtual`) and shows that segment. The router
// asks with dynamic_cast, so the frame needs no shop header.
class ZAVOJumpServeOrderViewProtocol {
public:
    virtual ~ZAVOJumpServeOrderViewProtocol() = default;
    virtual void jumpServeOrderView() = 0;
};
