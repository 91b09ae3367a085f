#pragma once
// ZAVOToggleGuard: keeps a toggle she may double tap (follow, favourite,
// like) from undoing itself. One change at a time per key, and once a
// change has ended its control takes no tap for kSettleSeconds, as a
// phone's toggle does: the service may answer between the two taps of a
// double tap, and the second would then act on the state the first just
// set. Keys name what changes (a user's uid, an answer's id; a toggle
// of its own leaves the key empty). Controls that show the same thing on
// several screens share one guard by kind (shared()). Clock: the main run
// loop's. Main loop only.
#include <map>
#include <set>
#include <string>

class ZAVOToggleGuard {
public:
    static constexpr double kSettleSeconds = 0.5;

    // The one guard of a kind of toggle ("follow", "like", ...), made on
    // first use.
    static ZAVOToggleGuard& shared(const std::string& kind);
    // Forgets what every shared guard holds (tests).
    static void resetShared();

    // True, and the change of `key` counts as running, unless one runs or
    // one ended less than kSettleSeconds ago.
    bool begin(const std::string& key = {});
    // The change of `key` ended (answered or failed): its control now
    // shows what it came to, and settles.
    void end(const std::string& key = {});
    // Whether a tap on `key` now would be ignored.
    bool isBusy(const std::string& key = {}) const;
    bool isRunning(const std::string& key = {}) const { return m_running.count(key) > 0; }
    void reset();

private:
    std::set<std::string> m_running;
    std::map<std::string, double> m_endedAt;
};
