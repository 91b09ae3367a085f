#pragma once
// Adds to a screen fixture the double tap on a control that asks the
// service: two taps while the service holds what the first sent, then
// every answer let go and waited for. Follow actions are forgotten around
// each test.
#include "frame/widgets/ZAVOFollowAction.h"
#include "platform/ui/core/View.h"

#include <string>

template<class Base>
class ZAVOQuickTapsTestFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        ZAVOFollowAction::reset();
    }
    void TearDown() override
    {
        Base::TearDown();
        ZAVOFollowAction::reset();
    }
    // The number of requests to "POST `path`" two quick taps on `control`
    // sent.
    size_t requestsOfTwoQuickTaps(ui::View& control, const std::string& path)
    {
        const size_t before = this->server.requests(path).size();
        this->server.hold("POST", path);
        this->tapView(control);
        this->tapView(control);
        this->server.releaseAll();
        this->waitSettling([this] { return this->delivered(); });
        this->settle(0.5);
        this->waitSettling([this] { return this->delivered(); });
        return this->server.requests(path).size() - before;
    }
};
