#pragma once
// What the zavo executable does between parsing its command line and
// running: the options, the screen `--open NAME[?key=value&...]` adds to
// what the app delegate started with, and the wait before a screenshot.
// Kept apart from main() so that tests drive the same code.
#include "platform/ui/core/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class AppLauncher {
public:
    // The demo of the shared widgets, reached with --open.
    static constexpr const char* kGalleryScreen = "WidgetGalleryViewController";
    // At most this long (real seconds) for requests in flight, and again
    // for running animations, before a screenshot is taken.
    static constexpr double kQuietTimeout = 5.0;

    struct Options {
        std::optional<std::string> screenshot;
        std::optional<std::string> open; // NAME or NAME?query
        double zoom = 1;
    };
    // None for a command line that is not understood.
    static std::optional<Options> parse(int argc, const char* const* argv);
    static const char* usage();

    struct Opened {
        std::shared_ptr<ui::ViewController> root; // what the window shows
        std::shared_ptr<ui::ViewController> screen; // the screen asked for
        std::string name;
    };
    // Whether "NAME" or "NAME?query" names a registered screen or view;
    // else false with the message for the user.
    static bool canOpen(const std::string& target, std::string& message);
    // The screen (or view, in a plain host screen) the registry makes for
    // "NAME" or "NAME?query" (values percent-decoded texts), pushed without
    // animation on the main tab bar's selected tab with the bottom bar
    // hidden, the tab bar being the root; a screen that fills the window
    // itself is the root. None, with the message for the user, when NAME is
    // not a registered name (or not a name at all) or its factory gave
    // nothing.
    static std::optional<Opened> open(const std::string& target, std::string& message);

    // Runs the main loop until no request is in flight (HTTP operations
    // and picture loads, at most `timeoutSeconds` of real time) and then no
    // transition runs (at most as long again; what still runs is finished).
    // Animations longer than kLongestTransition are left where they stand.
    // Returns whether the requests were all done.
    static bool waitUntilQuiet(double timeoutSeconds = kQuietTimeout);
    static constexpr double kLongestTransition = 2.0;
};
