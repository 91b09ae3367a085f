#pragma once
// What the zavo executable does between parsing its command line and
// running: the options, the screen it opens (`--open NAME[?key=value&...]`,
// else the widget gallery) and the wait before a screenshot. Kept apart
// from main() so that tests drive the same code.
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class AppLauncher {
public:
    static constexpr const char* kStartScreen = "WidgetGalleryViewController";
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
    // The screen (or view, in a plain host screen) the registry makes for
    // "NAME" or "NAME?query" (values percent-decoded texts), inside a
    // navigation controller with a hidden bar unless it fills the window
    // itself. None, with the message for the user, when NAME is not a
    // registered name (or not a name at all) or its factory gave nothing.
    static std::optional<Opened> open(const std::string& spec, std::string& message);

    // Runs the main loop until no request is in flight (HTTP operations
    // and picture loads, at most `timeoutSeconds` of real time) and then no
    // animation runs (at most as long again; what still runs is finished).
    // Returns whether the requests were all done.
    static bool waitUntilQuiet(double timeoutSeconds = kQuietTimeout);
};
