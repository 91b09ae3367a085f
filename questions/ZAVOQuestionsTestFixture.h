#pragma once
// Base of the questions area's tests: the screen fixture (service stand-in,
// key window on the manual clock, router and recorders, users, question
// rows, touches) with the area's screens registered.
#include "frame/router/ZAVOScreenTestFixture.h"
#include "questions/ZAVOQuestionsRegistration.h"

class ZAVOQuestionsTestFixture : public ZAVOScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOScreenTestFixture::SetUp();
        ZAVOQuestionsRegistration::registerAll(ZAVOScreenRegistry::shared());
    }
};
