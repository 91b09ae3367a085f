#pragma once
// How the stand-ins of outside parties answer when the app runs: by default
// as a user who cancels (or an app that is not there), otherwise as the
// configuration says (platform::Configuration, keys beginning with "sdk_",
// listed in the README). Tests set each stand-in's script directly.
#include <string>
#include <string_view>

namespace platform::sdk {

class StandInConfiguration {
public:
    StandInConfiguration() = delete;

    // The configured text, else `fallback`.
    static std::string text(std::string_view key, std::string_view fallback);
    // "1", "yes", "true" (any case) are true, "0", "no", "false" false;
    // anything else, or nothing, is `fallback`.
    static bool flag(std::string_view key, bool fallback);

    // How a share sheet is answered: "success" and "failure" as written,
    // anything else (or nothing) as a user who cancels.
    enum class ShareAnswer { Success, Failure, Cancel };
    static ShareAnswer shareAnswer(std::string_view key);
};

} // namespace platform::sdk
