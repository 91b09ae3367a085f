#pragma once
// Adds to a screen fixture the double tap on a control that asks the
// service: two taps while the service holds what the first sent, then
// every answer let go and waited for; or two taps the service answers
// between, as fast as the stand-in does. Follow actions are forgotten
// around each test.
#include "frame/widgets/ZAVOFollowAction.h"
#include "platform/ui/core/View.h"

#include <string>
#include <vector>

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
    // Her double tap, its taps kDoubleTapApart seconds apart, on a service
    // that answers the first before the second comes: the number of
    // requests to each of `paths` the two sent.
    static constexpr double kDoubleTapApart = 0.1;
    std::vector<size_t> requestsOfADoubleTapAnsweredBetween(ui::View& control, const std::vector<std::string>& paths)
    {
        std::vector<size_t> sent;
        for (const auto& path : paths)
            sent.push_back(this->server.requests(path).size());
        this->tapView(control, 0);
        // The first tap's answer, and what it asks in turn, come on the
        // clock of her first tap.
        do {
            EXPECT_TRUE(this->loop().runUntil([this] { return this->delivered(); }, 10)) << "the first tap's answer";
            this->loop().runUntilIdle();
        } while (!this->delivered());
        this->loop().advance(kDoubleTapApart);
        this->tapView(control, 0);
        this->waitSettling([this] { return this->delivered(); });
        this->settle(0.5);
        for (size_t i = 0; i < paths.size(); ++i)
            sent[i] = this->server.requests(paths[i]).size() - sent[i];
        return sent;
    }
};
