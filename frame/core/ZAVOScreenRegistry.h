#pragma once
// ZAVOScreenRegistry: every screen, view and named action (router
// operations, statistics calls and the like) that one part of the app asks
// of another, by class or operation name. The frame and the feature
// libraries never include each other's screens: a library registers its own
// in one registration function that start-up calls (no static
// initialisers), and a caller makes what it needs by name with arguments
// keyed by property name.
//
// Asking for a name nobody registered logs "not built yet: NAME" and gives
// nothing; the caller then shows nothing. Every request is recorded (name,
// kind, arguments, whether it was there), which tests read.
//
// Main loop only.
#include "frame/core/ZAVOScreenArguments.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class View;
class ViewController;
} // namespace ui

struct ZAVOScreenOptions {
    // A screen that fills the window itself (the tab bar, the first-launch
    // guide) instead of living in a navigation controller.
    bool wholeWindow = false;
};

class ZAVOScreenRegistry {
public:
    using ScreenOptions = ZAVOScreenOptions;
    enum class Kind { Screen, View, Action };
    using ScreenFactory = std::function<std::shared_ptr<ui::ViewController>(const ZAVOScreenArguments&)>;
    using ViewFactory = std::function<std::shared_ptr<ui::View>(const ZAVOScreenArguments&)>;
    using Action = std::function<void(const ZAVOScreenArguments&)>;

    struct Request {
        std::string name;
        Kind kind;
        ZAVOScreenArguments arguments;
        bool built; // false: the name was not registered
    };

    static ZAVOScreenRegistry& shared();
    // Tests: forgets every registration and the record.
    static void reset();

    // A later registration of a name replaces the earlier one (tests put
    // recorders in place of real destinations).
    void registerScreen(const std::string& name, ScreenFactory factory, ScreenOptions options = {});
    void registerView(const std::string& name, ViewFactory factory);
    void registerAction(const std::string& name, Action action);
    void unregister(const std::string& name);

    bool hasScreen(const std::string& name) const;
    bool hasView(const std::string& name) const;
    bool hasAction(const std::string& name) const;
    bool isWholeWindow(const std::string& name) const;
    std::vector<std::string> screenNames() const;

    // Null, logged "not built yet: NAME", when the name is not registered
    // (or its factory gave nothing).
    std::shared_ptr<ui::ViewController> makeScreen(const std::string& name, const ZAVOScreenArguments& arguments = {});
    std::shared_ptr<ui::View> makeView(const std::string& name, const ZAVOScreenArguments& arguments = {});
    // Runs the action; false, logged, when the name is not registered.
    bool perform(const std::string& name, const ZAVOScreenArguments& arguments = {});

    const std::vector<Request>& record() const { return m_record; }
    void clearRecord() { m_record.clear(); }
    // The last request of a name, null when there was none.
    const Request* lastRequest(const std::string& name) const;

    // Names are letters, digits and "_" (what `zavo --open` accepts).
    static bool isValidName(std::string_view name);

private:
    struct ScreenEntry {
        ScreenFactory factory;
        ScreenOptions options;
    };
    void notBuilt(const std::string& name, Kind kind, const ZAVOScreenArguments& arguments);

    std::map<std::string, ScreenEntry> m_screens;
    std::map<std::string, ViewFactory> m_views;
    std::map<std::string, Action> m_actions;
    std::vector<Request> m_record;
};
