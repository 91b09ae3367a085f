#pragma once
// The logins a service stand-in issued while it runs: every login or
// registration hands its user a token of her own, and a change she asks for
// is taken only with one of the tokens issued to her (the newest few; an
// older one has expired). The guest (uid 1000) signs with the guest token
// agreed in the configuration ("guest_token"). A restart forgets every
// login, as the rest of the run.
//
// It also keeps what each account and the whole run have added (rows and
// their bytes), so that every route set bounds one account, and all of them
// together, alike: accounts are cheap to make, so a bound per account alone
// bounds nothing. The run's bound stops the heavy writers that filled it,
// not everyone: an account that is known (a sample user, or one that wrote
// before the run's bound was first reached) and has added little
// (kLightRows, kLightBytes) is still taken past it, within a reserve kept
// for such accounts (kReserveRows, kReserveBytes). A device id is the
// client's to invent and an account made once the run is full is never
// known, so no flood of new ids or new accounts takes the reserve.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace devservice {

class Sessions {
public:
    static constexpr int64_t kGuestUid = 1000;
    // Tokens a user holds at once (logins on several devices).
    static constexpr size_t kTokensPerUser = 8;

    // A new token for `uid` (32 lower-case hex digits).
    std::string issue(int64_t uid);
    // Whether `token` is one issued to `uid` (or the guest's); a request so
    // signed marks its account used.
    bool holds(int64_t uid, const std::string& token) const;
    // Whether a request was signed with a token issued to `uid`.
    bool used(int64_t uid) const;
    // Forgets `uid`'s tokens and use (an account let go).
    void forget(int64_t uid);
    // The sample users (uid up to `uid`) existed before the run: known.
    void setKnownUpTo(int64_t uid);

    // Rows and their bytes every account together adds while the stand-in runs.
    static constexpr int64_t kRowsPerRun = 20000;
    static constexpr int64_t kBytesPerRun = 128 * 1024 * 1024;
    // What a known account may have added and still be taken past the
    // run's bound, and the room kept past it for such accounts.
    static constexpr int64_t kLightRows = 100;
    static constexpr int64_t kLightBytes = 1024 * 1024;
    static constexpr int64_t kReserveRows = 5000;
    static constexpr int64_t kReserveBytes = 32 * 1024 * 1024;

    // Ends every token issued to `uid` (her password was reset).
    void endTokens(int64_t uid);

    // Counts `rows` new rows of `bytes` by `uid` against her allowance of
    // `maxRows` and `maxBytes` and the run's; nothing counted past either.
    enum class Allowance { Taken, AccountFull, RunFull };
    Allowance takeRows(int64_t uid, int64_t rows, int64_t bytes, int64_t maxRows, int64_t maxBytes);

private:
    struct Added {
        int64_t rows = 0;
        int64_t bytes = 0;
        bool known = false; // wrote before the run's bound was reached
    };
    mutable std::mutex m_mutex;
    std::map<int64_t, std::deque<std::string>> m_tokens;
    mutable std::set<int64_t> m_used;
    std::map<int64_t, Added> m_added;
    Added m_run;
    bool m_runFull = false; // the run's bound has been reached
    int64_t m_knownUpTo = 0;
};

} // namespace devservice
