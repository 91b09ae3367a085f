#pragma once
// Base of the journeys: the whole app walked through as a user walks it.
// The app is wired as at start-up (every area's screens registered, the
// router, the main tab bar and the app delegate's window), the remembering
// service stand-in on loopback is the only service, and every touch and
// every typed text is delivered to the window on the manual clock.
//
// The steps find what a user finds: a text on screen (a label, a button's
// title, a field's text or placeholder, a tab's title, the HUD's message),
// shown where a tap reaches it. A step waits for what it means (the text
// to show, the list to fill), never for a fixed time, and fails with what
// the screen showed instead.
//
// A failure names the journey's own line: each step takes the place it is
// called from, and a step called by another step (a tap of launchAndLogIn)
// fails at the line of the outermost one. Every failed check of a journey,
// its own EXPECTs too, prints what the screen showed, and the journey stops
// at its first failure: the failure is thrown out of the journey's body (as
// GoogleTest lets a listener do), and a failure it could not be thrown from
// (one inside the run loop's work) stops it at its next step.
#include "app/AppRegistration.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/startup/AppDelegate.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/sdk/TaeMediaEngine.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/PhotoPickerView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RichLabel.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/web/WebContentProcess.h"
#include "service/account/Account.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/MediaUploads.h"
#include "tools/devservice/ServiceMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <iostream>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

class JourneyTestFixture : public ZAVORouterTestFixture {
protected:
    // The demo account of the sample service and its password.
    static constexpr const char* kDemoPhone = "13800138000";
    static constexpr const char* kDemoPassword = "123456";
    // How long (real seconds) a step waits for what it means.
    static constexpr double kStepTimeout = 15;

    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        AppRegistration::registerAll();
        state = devservice::ServiceMemory::install(server, sampleData(), &accounts);
        // The web pages (the tool cards') and the photos and videos a post
        // uploads go to the stand-in as well, as they do from the app (the
        // uploads kept by the journeys that post them: acceptUploads()).
        platform::Configuration::shared().setOverride(ZAVOViewControllerTransManage::kWebSiteRootKey, server.url("web/"));
        platform::Configuration::shared().setOverride(platform::sdk::TaeMediaEngine::kMediaUploadUrlKey, server.url("media/upload"));
        noteUndelivered();
        static const bool listening = [] {
            testing::UnitTest::GetInstance()->listeners().Append(new FailureListener);
            return true;
        }();
        (void)listening;
        walking = this;
    }
    void TearDown() override
    {
        walking = nullptr;
        if (window)
            window->setRootViewController(nullptr);
        waitDelivered();
        ZAVORouterTestFixture::TearDown();
        if (!uploads.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(uploads, ignored);
            uploads.clear();
        }
    }
    // The stand-in keeps the photos and videos she uploads, in a folder of
    // this run's own.
    void acceptUploads()
    {
        uploads = std::filesystem::temp_directory_path() / ("journeys-uploads-" + std::to_string(::getpid()));
        std::filesystem::create_directories(uploads);
        devservice::MediaUploads::install(server, uploads, accounts->sessions());
    }

    // Starts the app as the executable does: the first launch opens on the
    // guide, a later one on the tab bar. The window is the app delegate's.
    void launch(bool firstLaunch = false, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        platform::UserDefaults::standard().setBool(AppDelegate::kNotFirstLaunchKey, !firstLaunch);
        ZAVOViewControllerTransManage::sharedInstance().setAdvertisementWithheld(true);
        AppDelegate::shared().didFinishLaunchingWithOptions(std::nullopt);
        window = AppDelegate::shared().window();
        if (!window)
            stepFailed("the app delegate made no window");
        quiet();
    }

    // The app taken off the device and installed again: nothing stored,
    // the service as the samples give it, then a first launch.
    void freshInstall(std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        TearDown();
        SetUp();
        launch(true);
    }
    // Logs in on the login screen shown.
    void logIn(const std::string& phone, const std::string& password, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        see("忘记密码？");
        fillField(0, phone);
        fillField(1, password);
        closeKeyboard();
        // The title reads 登录 too: the button is the second.
        tap("登录", 1);
    }
    // A launch as a guest, the talents declined, then the demo account's
    // login from 我; back on home with the talents she is offered declined
    // (or, `takeTheTalents`, still offered).
    void launchAndLogIn(bool takeTheTalents = false, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        launch();
        tap("取消");
        tapTab("我");
        tap("点击登录");
        tap("马上登录");
        logIn(kDemoPhone, kDemoPassword);
        see("uid: 100231");
        tapTab("首页");
        if (takeTheTalents)
            return;
        tap("取消");
        quiet();
    }
    // Registers `phone` from the login screen shown (手机注册, the code the
    // service texts, a password), then 开始使用 on the first setup.
    void registerByPhone(const std::string& phone, const std::string& password, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        see("忘记密码？");
        tap("手机注册");
        fill("输入手机号码", phone);
        closeKeyboard();
        tap("获取验证码");
        fill("请输入收到的验证码", codeTextedTo(phone));
        fill("登录密码", password);
        closeKeyboard();
        tap("注册");
        tap("开始使用");
        if (isGuest())
            stepFailed("still a guest after registering");
    }
    // Logs out from her page (named `name` on 我) → 设置 → 系统设置.
    void logOut(const std::string& name, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        tapTab("我");
        tap(name);
        tap("设置");
        tap("系统设置");
        see("消息推送");
        scrollToTheEnd();
        tap("退出登录");
        see("确定退出帐号?");
        tap("确定");
        waitUntil([] { return isGuest(); }, "logged out");
        quiet();
    }
    static bool isGuest() { return Account::isGuestAccount(); }

    // --- where a step fails ---------------------------------------------------

    // The step the journey wrote, for as long as it runs: the steps it calls
    // in turn fail at its line.
    class Step {
    public:
        Step(JourneyTestFixture& journey, std::source_location where)
            : m_journey(journey)
            , m_outermost(!journey.stepAt)
        {
            // A failure inside the run loop's work could not stop the
            // journey where it happened: it stops here.
            if (journey.HasFailure() && walking == &journey)
                throw testing::AssertionException(testing::TestPartResult(testing::TestPartResult::kFatalFailure,
                    where.file_name(), int(where.line()), "the journey stops at its first failure"));
            if (m_outermost)
                journey.stepAt = where;
        }
        ~Step()
        {
            if (m_outermost)
                m_journey.stepAt.reset();
        }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        JourneyTestFixture& m_journey;
        bool m_outermost;
    };
    // A failure of the step being taken, at the journey's line, with what
    // the screen showed.
    void stepFailed(const std::string& what)
    {
        const std::source_location at = stepAt.value_or(std::source_location::current());
        ADD_FAILURE_AT(at.file_name(), int(at.line())) << what << "\n" << screenTexts();
    }
    // Every failed check of the journey walking prints what the screen
    // showed (unless its message has it) and, where it was reported from the
    // journey's own code on the main thread, ends the journey there.
    class FailureListener : public testing::EmptyTestEventListener {
    public:
        void OnTestPartResult(const testing::TestPartResult& result) override
        {
            JourneyTestFixture* journey = walking;
            if (!result.failed() || !journey || m_printing || !platform::RunLoop::main().isMainThread())
                return;
            if (std::string(result.message()).find("on screen:") == std::string::npos && journey->window) {
                m_printing = true;
                std::cout << journey->screenTexts() << std::endl;
                m_printing = false;
            }
            if (result.file_name() && std::string(result.file_name()).find("journeys/") != std::string::npos)
                throw testing::AssertionException(result);
        }

    private:
        bool m_printing = false;
    };
    // The journey between its SetUp and TearDown (none outside a journey).
    inline static JourneyTestFixture* walking = nullptr;
    std::optional<std::source_location> stepAt;

    // --- what the user sees -------------------------------------------------

    // A text on screen: a view reading `text`, not hidden, inside the window
    // and its clipping parents, and not covered (see reaches()).
    struct Shown {
        ui::View* view = nullptr;
        ui::Rect area;
    };
    static std::string readingOf(const ui::View& view)
    {
        if (auto* label = dynamic_cast<const ui::Label*>(&view))
            return label->hasText() || !label->attributedText() ? label->text() : label->attributedText()->string();
        if (auto* rich = dynamic_cast<const ui::RichLabel*>(&view))
            return rich->text();
        if (auto* button = dynamic_cast<const ui::Button*>(&view))
            return button->currentTitle();
        if (auto* field = dynamic_cast<const ui::TextField*>(&view))
            return field->hasText() ? field->text() : field->placeholder();
        if (auto* text = dynamic_cast<const ui::TextView*>(&view))
            return text->text();
        return {};
    }
    // Every view shown (not hidden, inside the window and its clipping
    // parents), in tree order, with where it shows.
    void forEachShown(const std::function<void(ui::View&, ui::Rect)>& visit)
    {
        window->layoutForDisplay();
        std::function<void(ui::View&, ui::Rect)> walk = [&](ui::View& v, ui::Rect clip) {
            if (v.isHidden() || v.alpha() < 0.02)
                return;
            ui::Rect area = v.convertRectTo(v.bounds(), nullptr).intersection(clip);
            if (area.isEmpty())
                return;
            visit(v, area);
            if (v.clipsToBounds())
                clip = area;
            for (const auto& child : v.subviews())
                walk(*child, clip);
        };
        walk(*window, window->bounds());
    }
    // Every text shown, in tree order, with where it shows.
    std::vector<std::pair<std::string, Shown>> shownReadings()
    {
        std::vector<std::pair<std::string, Shown>> out;
        forEachShown([&](ui::View& v, ui::Rect area) {
            // A button's title is read once, as the button's.
            // (A label of its own on a button, as a segment's, is read.)
            auto* holder = dynamic_cast<ui::Button*>(v.superview());
            bool buttonTitle = holder && holder->titleLabel().get() == &v;
            std::string reading = buttonTitle ? std::string() : readingOf(v);
            if (!reading.empty() && reaches(v, area))
                out.push_back({ reading, { &v, area } });
        });
        return out;
    }
    // Whether a tap on the middle of `area` lands on `view`, on what holds
    // it, or on what lies beside it in its parent (a plain button over a
    // label is how rows and counts take their taps); a page or sheet over
    // it takes the tap instead.
    bool reaches(ui::View& view, ui::Rect area)
    {
        ui::View* hit = window->hitTest({ area.midX(), area.midY() });
        if (!hit)
            return false;
        ui::View* parent = view.superview();
        return hit == &view || hit->isDescendantOf(&view) || view.isDescendantOf(hit)
            || (parent && parent != window.get() && hit->isDescendantOf(parent));
    }
    // What the screen shows, one text a line, for a failure's message.
    std::string screenTexts()
    {
        std::string out = "on screen:";
        for (const auto& [reading, shown] : shownReadings())
            out += "\n  " + reading;
        if (ui::HUD::isVisible() && ui::HUD::current())
            out += "\n  (HUD) " + ui::HUD::current()->status();
        return out;
    }
    // The shown views reading `text` exactly (or holding it, with `part`).
    std::vector<Shown> find(const std::string& text, bool part = false)
    {
        std::vector<Shown> out;
        for (const auto& [reading, shown] : shownReadings())
            if (part ? reading.find(text) != std::string::npos : reading == text)
                out.push_back(shown);
        return out;
    }
    bool shows(const std::string& text) { return !find(text).empty() || hudSays(text); }
    bool showsPart(const std::string& text) { return !find(text, true).empty(); }
    static bool hudSays(const std::string& text)
    {
        return ui::HUD::isVisible() && ui::HUD::current() && ui::HUD::current()->status() == text;
    }
    size_t count(const std::string& text) { return find(text).size(); }
    // Of `texts`, the one shown highest on screen ("" when none shows).
    std::string highest(const std::vector<std::string>& texts)
    {
        std::string best;
        double top = 0;
        for (const auto& text : texts)
            for (const auto& shown : find(text))
                if (best.empty() || shown.area.minY() < top)
                    best = text, top = shown.area.minY();
        return best;
    }

    // Waits (replies arriving, the clock moving on a little at a time) until
    // `done` holds; a failure, with what the screen shows, when it never does.
    bool waitUntil(const std::function<bool()>& done, const std::string& what, double seconds = kStepTimeout,
        std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        if (waitSettling(done, seconds))
            return true;
        stepFailed("never came: " + what);
        return false;
    }
    // Waits until `text` shows.
    bool see(const std::string& text, double seconds = kStepTimeout, std::source_location where = std::source_location::current())
    {
        return waitUntil([&] { return shows(text); }, "\"" + text + "\"", seconds, where);
    }
    bool seePart(const std::string& text, double seconds = kStepTimeout, std::source_location where = std::source_location::current())
    {
        return waitUntil([&] { return showsPart(text); }, "a text holding \"" + text + "\"", seconds, where);
    }
    // Replies delivered and the screen still: then what is not on screen
    // does not come.
    void quiet()
    {
        for (int i = 0; i < 2; ++i) {
            platform::DispatchQueue::global().drain();
            waitDelivered();
            waitSettling([] { return ui::ImageLoader::shared().pendingCount() == 0; });
            // Web pages laid out in their processes have landed.
            waitSettling([] { return ui::WebContentProcess::pendingAnswerCount() == 0; });
            settle(1);
        }
    }

    // --- what the user does -------------------------------------------------

    // Taps the `index`th text on screen reading `text` (holding it, with
    // `part`), once it shows and the page has its replies (as a user waits
    // for a page to load before she taps), and lets what the tap brings show.
    bool tap(const std::string& text, size_t index = 0, bool part = false, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        std::vector<Shown> shown;
        if (!waitUntil([&] { return delivered() && (shown = find(text, part)).size() > index; },
                "something to tap reading \"" + text + "\""))
            return false;
        ui::Point at { shown[index].area.midX(), shown[index].area.midY() };
        if (auto* picture = pictureCaptioned(*shown[index].view, at))
            at = centreOf(*picture);
        window->tap(at);
        settle(1);
        return true;
    }
    // A text under a picture button where no control lies under the text
    // (the composer's chooser): the button it captions.
    ui::Button* pictureCaptioned(ui::View& text, ui::Point at)
    {
        ui::View* parent = text.superview();
        ui::View* hit = window->hitTest(at);
        if (!parent || !hit || !hit->isDescendantOf(parent) || dynamic_cast<ui::Control*>(hit))
            return nullptr;
        ui::Rect caption = text.convertRectTo(text.bounds(), nullptr);
        ui::Button* best = nullptr;
        for (const auto& sibling : parent->subviews()) {
            auto* button = dynamic_cast<ui::Button*>(sibling.get());
            if (!button || button->isHidden())
                continue;
            ui::Rect r = button->convertRectTo(button->bounds(), nullptr);
            if (r.minX() <= caption.midX() && caption.midX() <= r.maxX() && r.maxY() <= caption.minY() + 1
                && (!best || r.maxY() > best->convertRectTo(best->bounds(), nullptr).maxY()))
                best = button;
        }
        return best;
    }
    bool tapPart(const std::string& text, size_t index = 0, std::source_location where = std::source_location::current())
    {
        return tap(text, index, true, where);
    }
    // Taps the text reading `text` on the row of `rowText`: of those shown,
    // the one nearest it up and down (a row's own toggle or count).
    bool tapBeside(const std::string& rowText, const std::string& text, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        std::vector<Shown> rows, shown;
        if (!waitUntil([&] { return delivered() && !(rows = find(rowText)).empty() && !(shown = find(text)).empty(); },
                "\"" + text + "\" beside \"" + rowText + "\""))
            return false;
        auto distance = [&](const Shown& s) { return std::abs(s.area.midY() - rows[0].area.midY()); };
        const Shown* best = &shown[0];
        for (const auto& s : shown)
            if (distance(s) < distance(*best))
                best = &s;
        window->tap({ best->area.midX(), best->area.midY() });
        settle(1);
        return true;
    }
    // The first shown picture of that name a tap reaches, a button's or a
    // plain one's (an icon with no text: the round ask button, a camera,
    // the area to add a photo); null when none shows.
    ui::View* shownPicture(const std::string& name)
    {
        auto shown = picturesShown(name);
        return shown.empty() ? nullptr : shown.front();
    }
    bool showsPicture(const std::string& name) { return shownPicture(name) != nullptr; }
    // Holds a finger on what reads `text` for `seconds` of the clock, a
    // frame at a time (the camera's 按住拍), then lifts it.
    bool holdDown(const std::string& text, double seconds, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        std::vector<Shown> shown;
        if (!waitUntil([&] { return delivered() && !(shown = find(text)).empty(); }, "something to hold reading \"" + text + "\""))
            return false;
        ui::Point at { shown[0].area.midX(), shown[0].area.midY() };
        window->sendTouch(ui::TouchPhase::Began, at);
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 15)
            loop().advance(1.0 / 15);
        window->sendTouch(ui::TouchPhase::Ended, at);
        settle(0.5);
        return true;
    }
    // Taps the `index`th photo of the photo picker shown (by its place in
    // the grid: photos have no text).
    bool tapPhoto(size_t index = 0, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        ui::PhotoPickerView* picker = nullptr;
        std::shared_ptr<ui::View> photo;
        auto look = [&] {
            picker = nullptr;
            std::function<void(ui::View&)> walk = [&](ui::View& v) {
                if (picker || v.isHidden())
                    return;
                if ((picker = dynamic_cast<ui::PhotoPickerView*>(&v)))
                    return;
                for (const auto& child : v.subviews())
                    walk(*child);
            };
            walk(*window);
            return picker && (photo = picker->thumbnailAt(index));
        };
        if (!waitUntil(look, "the photos to pick from"))
            return false;
        tapView(*photo);
        settle(0.3);
        return true;
    }
    // Drags the page up, a screen's third at a time, until `text` shows
    // (a card further down a page).
    bool scrollToSee(const std::string& text, int atMost = 12, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        const ui::Rect screen = window->bounds();
        for (int i = 0; i < atMost && !(delivered() && shows(text)); ++i) {
            window->drag({ screen.midX(), screen.minY() + screen.height() * 0.7 },
                { screen.midX(), screen.minY() + screen.height() * 0.4 });
            settle(1);
        }
        return see(text);
    }
    // Turns a wheel of the picker shown until its row reads `text`, as a
    // finger drags it one row at a time.
    bool turnWheel(int component, const std::string& text, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        ui::PickerView* picker = nullptr;
        std::function<void(ui::View&)> walk = [&](ui::View& v) {
            if (picker || v.isHidden())
                return;
            if ((picker = dynamic_cast<ui::PickerView*>(&v)))
                return;
            for (const auto& child : v.subviews())
                walk(*child);
        };
        walk(*window);
        if (!picker) {
            stepFailed("no wheels shown");
            return false;
        }
        auto reading = [&] { return picker->titleForRow(picker->selectedRowInComponent(component), component); };
        const int rows = picker->numberOfRowsInComponent(component);
        ui::Rect area = picker->convertRectTo(picker->rectForComponent(component), nullptr);
        // Towards the start first, then on to the end.
        for (double step : { ui::PickerView::kRowHeight, -ui::PickerView::kRowHeight })
            for (int i = 0; i <= rows && reading() != text && (step > 0 ? picker->selectedRowInComponent(component) > 0
                                                                     : picker->selectedRowInComponent(component) < rows - 1); ++i) {
                window->drag({ area.midX(), area.midY() }, { area.midX(), area.midY() + step });
                settle(0.3);
            }
        if (reading() == text)
            return true;
        stepFailed("the wheel never read " + text + "; it reads " + reading());
        return false;
    }
    // Taps a tab of the tab bar by its title, once a tap reaches it.
    void tapTab(const std::string& title, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        auto tabs = ZAVOTabBarManage::sharedInstance().mainViewController();
        if (!tabs)
            return stepFailed("no tab bar");
        auto& bar = tabs->tabBar();
        for (size_t i = 0; i < bar.items().size(); ++i)
            if (bar.items()[i]->title() == title) {
                ui::View& item = *bar.itemView(i);
                auto area = [&] { return item.convertRectTo(item.bounds(), nullptr); };
                if (waitUntil([&] { return reaches(item, area()); }, "the tab " + title + " to take a tap"))
                    tapView(item);
                return;
            }
        stepFailed("no tab " + title);
    }
    // Taps the first shown view of class T that a tap reaches (a picture
    // with no text: an avatar, a cover).
    template<typename T>
    bool tapFirstShown(const std::string& what, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        T* found = nullptr;
        auto look = [&] {
            window->layoutForDisplay();
            found = nullptr;
            std::function<void(ui::View&)> walk = [&](ui::View& v) {
                if (found || v.isHidden() || v.alpha() < 0.02)
                    return;
                if (auto* t = dynamic_cast<T*>(&v)) {
                    ui::Rect area = v.convertRectTo(v.bounds(), nullptr).intersection(window->bounds());
                    if (!area.isEmpty() && reaches(v, area)) {
                        found = t;
                        return;
                    }
                }
                for (const auto& child : v.subviews())
                    walk(*child);
            };
            walk(*window);
            return found != nullptr;
        };
        if (!waitUntil([&] { return delivered() && look(); }, what))
            return false;
        tapView(*found);
        return true;
    }
    // The shown buttons and pictures a tap reaches that show the picture
    // named `name` (a tick, a plus, a follow button with no text), in tree
    // order.
    std::vector<ui::View*> picturesShown(const std::string& name)
    {
        auto picture = ui::Image::imageNamed(name);
        std::vector<ui::View*> out;
        if (!picture)
            return out;
        forEachShown([&](ui::View& v, ui::Rect area) {
            auto* button = dynamic_cast<ui::Button*>(&v);
            // A button's own picture is read once, as the button's.
            auto* image = dynamic_cast<ui::Button*>(v.superview()) ? nullptr : dynamic_cast<ui::ImageView*>(&v);
            bool showing = button ? button->currentImage() == picture || button->currentBackgroundImage() == picture
                                  : image && image->image() == picture;
            if (showing && reaches(v, area))
                out.push_back(&v);
        });
        return out;
    }
    size_t countPictures(const std::string& name) { return picturesShown(name).size(); }
    // Taps the `index`th button showing the picture named `name`, once it
    // shows and the page has its replies.
    bool tapPicture(const std::string& name, size_t index = 0, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        std::vector<ui::View*> shown;
        if (!waitUntil([&] { return delivered() && (shown = picturesShown(name)).size() > index; },
                "a button showing the picture \"" + name + "\""))
            return false;
        tapView(*shown[index]);
        settle(1);
        return true;
    }
    // The button of the list row showing `text` that shows one of
    // `pictures` (a row's follow button, which has no text), and which of
    // them it shows; null and "" when the row shows none.
    std::pair<ui::Button*, std::string> rowPicture(const std::string& text, const std::vector<std::string>& pictures)
    {
        for (const auto& shown : find(text)) {
            ui::View* row = shown.view;
            while (row && !dynamic_cast<ui::TableViewCell*>(row))
                row = row->superview();
            if (!row)
                continue;
            std::function<ui::Button*(ui::View&, std::string&)> look = [&](ui::View& v, std::string& name) -> ui::Button* {
                if (auto* button = dynamic_cast<ui::Button*>(&v); button && !v.isHidden())
                    for (const auto& picture : pictures)
                        if (button->currentImage() && button->currentImage() == ui::Image::imageNamed(picture)) {
                            name = picture;
                            return button;
                        }
                for (const auto& child : v.subviews())
                    if (auto* found = look(*child, name))
                        return found;
                return nullptr;
            };
            std::string name;
            if (auto* button = look(*row, name))
                return { button, name };
        }
        return { nullptr, "" };
    }
    // Taps the button of the row showing `text` that shows one of
    // `pictures`, once the row shows it; the picture it showed.
    std::string tapRowPicture(const std::string& text, const std::vector<std::string>& pictures, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        std::pair<ui::Button*, std::string> found;
        if (!waitUntil([&] { return delivered() && (found = rowPicture(text, pictures)).first; },
                "a picture button on the row of \"" + text + "\""))
            return "";
        tapView(*found.first);
        settle(1);
        return found.second;
    }
    // Two taps on what reads `text`, the second before the first's answer
    // (a double tap on a button that asks the service).
    bool doubleTap(const std::string& text, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        std::vector<Shown> shown;
        if (!waitUntil([&] { return delivered() && !(shown = find(text)).empty(); },
                "something to tap reading \"" + text + "\""))
            return false;
        ui::Point at { shown[0].area.midX(), shown[0].area.midY() };
        window->tap(at);
        window->tap(at);
        settle(1);
        return true;
    }
    // The code the service last texted to `phone`, once it has.
    std::string codeTextedTo(const std::string& phone, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        auto logins = accounts->logins();
        std::optional<std::string> code;
        waitUntil([&] { return (code = logins->codeSentTo(phone)).has_value(); }, "a code texted to " + phone);
        return code.value_or("");
    }
    // The badge the tab titled `title` shows (none: nullopt).
    std::optional<std::string> tabBadge(const std::string& title, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        auto tabs = ZAVOTabBarManage::sharedInstance().mainViewController();
        if (!tabs)
            return std::nullopt;
        for (const auto& item : tabs->tabBar().items())
            if (item->title() == title)
                return item->badgeValue();
        stepFailed("no tab " + title);
        return std::nullopt;
    }
    // The numbers shown on the list of the top page (the rows' counts).
    std::vector<int64_t> numbersOnTheList()
    {
        std::vector<int64_t> out;
        auto* list = shownList();
        if (!list)
            return out;
        for (const auto& [reading, shown] : shownReadings())
            if (!reading.empty() && reading.size() < 10 && reading.find_first_not_of("0123456789") == std::string::npos
                && shown.view->isDescendantOf(list))
                out.push_back(std::stoll(reading));
        return out;
    }
    // The rows of the list the top page shows.
    int64_t rowsOnTheList()
    {
        auto* list = shownList();
        if (!list)
            return 0;
        int64_t rows = 0;
        for (int64_t section = 0; section < list->numberOfSections(); ++section)
            rows += list->numberOfRowsInSection(section);
        return rows;
    }
    // Does `act` (a tap) with the service's answer at `path` held until it
    // is done, so that a message the answer brings shows only once the
    // step reads the screen, however slow the machine.
    void withTheAnswerHeld(const std::string& path, const std::function<void()>& act, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        server.hold("*", path);
        // Released however the step ends (a failure ends the journey here).
        struct Release {
            devservice::DevServer& server;
            ~Release() { server.releaseAll(); }
        } release { server };
        act();
        if (!server.waitForHeld(1))
            stepFailed("nothing asked at " + path);
    }
    // Taps the compose button in the middle of the tab bar.
    void tapCompose(std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        auto tabs = ZAVOTabBarManage::sharedInstance().mainViewController();
        if (!tabs || !tabs->centerButton())
            return stepFailed("no compose button");
        tapView(*tabs->centerButton());
    }
    // Types `text` into the field or text box being edited.
    void type(const std::string& text, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        auto responder = ui::View::currentFirstResponder();
        if (!responder)
            return stepFailed("nothing takes typing");
        if (auto field = std::dynamic_pointer_cast<ui::TextField>(responder)) {
            while (field->hasText())
                field->deleteBackward();
            field->insertText(text);
        } else if (auto box = std::dynamic_pointer_cast<ui::TextView>(responder)) {
            while (box->hasText())
                box->deleteBackward();
            box->insertText(text);
        } else {
            return stepFailed("typing goes to a " + responder->className());
        }
        settle(0.2);
    }
    // The keyboard's return key (Search, Send, Done as the field names it).
    void pressReturn(std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        auto responder = ui::View::currentFirstResponder();
        if (!responder)
            return stepFailed("no keyboard");
        responder->keyReturn();
        settle(0.5);
    }
    // Taps the field reading `placeholder` and types `text` into it.
    void fill(const std::string& placeholder, const std::string& text, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        if (tap(placeholder))
            type(text);
    }
    // Taps the `index`th field shown (in the page's order) and types `text`.
    void fillField(size_t index, const std::string& text, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        std::vector<Shown> fields;
        for (const auto& [reading, shown] : shownReadings())
            if (dynamic_cast<ui::TextField*>(shown.view) || dynamic_cast<ui::TextView*>(shown.view))
                fields.push_back(shown);
        if (index >= fields.size())
            return stepFailed("no field " + std::to_string(index));
        window->tap({ fields[index].area.midX(), fields[index].area.midY() });
        settle(0.2);
        type(text);
    }
    // Closes the keyboard as a touch outside the fields does.
    void closeKeyboard()
    {
        if (auto responder = ui::View::currentFirstResponder())
            responder->resignFirstResponder();
        settle(0.5);
    }
    // The page on top of the selected tab, or of what is presented over it.
    std::shared_ptr<ui::ViewController> topScreen() const
    {
        auto top = window->rootViewController();
        while (top && top->presentedViewController())
            top = top->presentedViewController();
        for (bool descended = true; top && descended;) {
            descended = false;
            if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(top)) {
                top = tabs->selectedViewController(), descended = true;
            } else if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(top)) {
                top = nav->topViewController(), descended = true;
            }
        }
        return top;
    }
    // Goes back as the page's back button does.
    void back(std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        auto page = std::dynamic_pointer_cast<ZAVOBaseViewController>(topScreen());
        if (!page || !page->titleView() || !page->titleView()->leftButton())
            return stepFailed("no back button");
        tapView(*page->titleView()->leftButton());
        settle(0.5);
    }
    // Taps the button at the right of the page's title bar (an icon: search,
    // share, compose).
    void tapTitleRightButton(std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        auto page = std::dynamic_pointer_cast<ZAVOBaseViewController>(topScreen());
        if (!page || !page->titleView() || !page->titleView()->hasRightButton())
            return stepFailed("no title button");
        // As she waits for it: a page may offer it only once its answer came.
        auto button = page->titleView()->rightButton();
        if (!waitUntil([&] { return !button->isHidden() && button->isUserInteractionEnabled(); }, "the title button shown"))
            return;
        tapView(*button);
        settle(0.5);
    }
    // Goes back page by page to the tab's own page.
    void backToTab(std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        auto tabs = ZAVOTabBarManage::sharedInstance().mainViewController();
        auto nav = tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController()) : nullptr;
        if (!nav)
            return stepFailed("no tab's pages");
        for (int i = 0; i < 8 && nav->viewControllers().size() > 1 && !window->rootViewController()->presentedViewController(); ++i)
            back();
        if (nav->viewControllers().size() != 1)
            stepFailed("still " + std::to_string(nav->viewControllers().size()) + " pages deep");
    }
    // The list the top page shows (the first shown table of its view).
    ui::TableView* shownList()
    {
        auto page = topScreen();
        if (!page)
            return nullptr;
        ui::TableView* found = nullptr;
        std::function<void(ui::View&)> walk = [&](ui::View& v) {
            if (found || v.isHidden())
                return;
            if (auto* table = dynamic_cast<ui::TableView*>(&v);
                table && !v.convertRectTo(v.bounds(), nullptr).intersection(window->bounds()).isEmpty()) {
                found = table;
                return;
            }
            for (const auto& child : v.subviews())
                walk(*child);
        };
        walk(*page->view());
        return found;
    }
    // Pulls the shown list down to load it again.
    void pull(std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        auto* list = shownList();
        if (!list)
            return stepFailed("no list to pull");
        pullDown(*list);
        quiet();
    }
    // Scrolls the shown list (else the page's first scrolling view) to its
    // end, as her thumb does.
    void scrollToTheEnd(std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        ui::ScrollView* list = shownList();
        if (!list && topScreen()) {
            std::function<void(ui::View&)> walk = [&](ui::View& v) {
                if (list || v.isHidden())
                    return;
                if (auto* scroller = dynamic_cast<ui::ScrollView*>(&v)) {
                    list = scroller;
                    return;
                }
                for (const auto& child : v.subviews())
                    walk(*child);
            };
            walk(*topScreen()->view());
        }
        if (!list)
            return stepFailed("nothing to scroll");
        list->setContentOffset(list->maximumContentOffset());
        settle(0.5);
    }
    // Drags the shown list up past its end until no more rows come, and
    // leaves it at its end; the number of pages that came.
    int loadToTheEnd(int atMost = 20, std::source_location where = std::source_location::current())
    {
        Step step(*this, where);
        int pages = 0;
        auto* list = shownList();
        if (!list)
            stepFailed("no list to load");
        for (; list && pages < atMost; ++pages) {
            int64_t rows = list->numberOfRowsInSection(list->numberOfSections() - 1);
            pullUp(*list);
            quiet();
            if (list->numberOfRowsInSection(list->numberOfSections() - 1) == rows)
                break;
        }
        if (list) {
            list->setContentOffset(list->maximumContentOffset());
            settle(0.5);
        }
        return pages;
    }

    std::shared_ptr<devservice::ServiceState> state;
    std::shared_ptr<devservice::AccountState> accounts;
    std::filesystem::path uploads;
};

// The suite every journey belongs to: one test each, named after it.
class Journeys : public JourneyTestFixture {};
