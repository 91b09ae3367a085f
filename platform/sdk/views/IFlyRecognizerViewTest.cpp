/*
 * Runs the recognizer view through scripted sessions in a test window, moving the run loop's clock
 * by hand and comparing what the delegate heard with a list of strings. The fixture sets up the
 * speech utility and the view before each test, so a test fills in the script, calls start() and
 * advances the loop. The script and the utility are reached through static calls and outlive a
 * test, which is why both SetUp and TearDown reset them.
 */
#include "platform/sdk/views/IFlyRecognizerView.h"

#include "platform/sdk/StandInTestSupport.h"
#include "platform/ui/core/WindowTestFixture.h"

namespace {

using platform::Json;
using namespace platform::sdk;

struct Listener : IFlyRecognizerView::Delegate {
    std::vector<std::string> events;
    void onResult(const Json& results, bool isLast) override
    {
        // The first element is a dictionary whose key is the chunk's text.
        std::string text;
        // Each key is JSON text in its own right and is parsed again; the value beside it is not
        // used. Of each entry in ws, the first element of cw is taken.
        for (auto& [key, value] : results.at(0).items()) {
            Json chunk = Json::parse(key);
            for (auto& word : chunk["ws"])
                text += word["cw"][0]["w"].get<std::string>();
        }
        events.push_back(text + (isLast ? " (last)" : ""));
    }
    void onError(const platform::Error& error) override { events.push_back("end " + std::to_string(error.code)); }
};

class IFlyRecognizerViewTest : public ui::WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        IFlyRecognizerView::resetForTests();
        IFlySpeechUtility::resetForTests();
        IFlySpeechUtility::createUtility("appid=00000001");
        view = ui::View::make<IFlyRecognizerView>(ui::Point { 160, 240 });
        listener = std::make_shared<Listener>();
        view->setDelegate(listener);
    }
    void TearDown() override
    {
        view.reset();
        IFlyRecognizerView::resetForTests();
        IFlySpeechUtility::resetForTests();
        WindowTestFixture::TearDown();
    }
    std::shared_ptr<IFlyRecognizerView> view;
    std::shared_ptr<Listener> listener;
};

TEST_F(IFlyRecognizerViewTest, DictatedChunksArriveAfterListeningThenTheSessionEnds)
{
    IFlyRecognizerView::script().chunks = { IFlyRecognizerView::chunkForText("宝宝"),
        IFlyRecognizerView::chunkForText("发烧了") };
    IFlyRecognizerView::script().delay = 2;
    view->setParameter("16000", "sample_rate");
    ASSERT_TRUE(view->start());
    EXPECT_EQ(view->window(), window.get());
    // The scripted delay is 2: at 1.9 nothing may have arrived, and 1.9 + 0.2 = 2.1 is just past
    // it.
    loop().advance(1.9);
    EXPECT_TRUE(listener->events.empty());
    loop().advance(0.2);
    EXPECT_EQ(listener->events, (std::vector<std::string> { "宝宝", "发烧了 (last)", "end 0" }));
    EXPECT_EQ(view->window(), nullptr);
    EXPECT_EQ(view->parameter("sample_rate"), "16000");
    // The list is exact, so neither setDelegate() in SetUp nor the parameter read above may be
    // logged.
    EXPECT_EQ(IFlyRecognizerView::log().names(), (std::vector<std::string> { "setParameter", "start" }));
}

TEST_F(IFlyRecognizerViewTest, ErrorsCancelsAndTheUsersCancelButton)
{
    IFlyRecognizerView::script().error = platform::Error(IFlyRecognizerView::kErrorDomain, 20001, "没有网络");
    view->start();
    loop().advance(1.1);
    EXPECT_EQ(listener->events, (std::vector<std::string> { "end 20001" }));

    // Nothing scripted: it listens until the user taps 取消.
    IFlyRecognizerView::script() = {};
    listener->events.clear();
    view->start();
    loop().advance(30);
    EXPECT_TRUE(listener->events.empty());
    window->layoutForDisplay();
    // y is 240 + 75 - 22 = 293, which is 53 below the point the view was made with, so a change to
    // the panel's layout can make this tap miss.
    window->tap({ 160, 240 + 75 - 22 });
    EXPECT_EQ(listener->events, (std::vector<std::string> { "end " + std::to_string(IFlyRecognizerView::kErrorCancelled) }));
    EXPECT_EQ(view->window(), nullptr);

    // cancel() takes the panel away silently.
    IFlyRecognizerView::script().chunks = { IFlyRecognizerView::chunkForText("x") };
    listener->events.clear();
    view->start();
    view->cancel();
    loop().advance(5);
    EXPECT_TRUE(listener->events.empty());
    EXPECT_EQ(view->window(), nullptr);
}

TEST_F(IFlyRecognizerViewTest, DoesNotStartBeforeTheSpeechLibraryIsSetUp)
{
    // Undoes the createUtility() of SetUp, so start() has to refuse.
    IFlySpeechUtility::resetForTests();
    EXPECT_FALSE(view->start());
    EXPECT_EQ(view->window(), nullptr);
    EXPECT_EQ(IFlySpeechUtility::createUtility("appid=00000001")->appId(), "00000001");
}

} // namespace
