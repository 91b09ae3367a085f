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
// not everyone: past it a reserve (kReserveRows, kReserveBytes) is shared
// out once, when the bound is first reached, among the accounts known by
// standing that have added little (kLightRows, kLightBytes): half of it
// among the sample users, half among the accounts whose first row came at
// least kStandingMinutes before then; each may add her share (at most
// kLightRows, kLightBytes) and no more, so no known account takes
// another's. A device id is the client's to invent and an account made or
// first written minutes before the run filled holds no share, so no crowd
// of new ids or light accounts takes what known accounts need.
//
// And it keeps how each account was used (logged in, sent a change), so
// that accounts made in the run and never used may be let go first, and
// the device each token was issued on (the device id the sign-in named), so
// that a device she is signed in on is known as hers while its token lasts.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace devservice {

class Sessions {
public:
    static constexpr int64_t kGuestUid = 1000;
    // Tokens a user holds at once (logins on several devices).
    static constexpr size_t kTokensPerUser = 8;

    // A new token for `uid` (32 lower-case hex digits), issued on `device`
    // (the device id her sign-in named; none when it named none).
    std::string issue(int64_t uid, const std::string& device = {});
    // Whether `token` is one issued to `uid` (or the guest's).
    bool holds(int64_t uid, const std::string& token) const;
    // Whether `uid` holds a token issued on `device` (never for no device).
    bool signedInOn(int64_t uid, const std::string& device) const;
    // `uid` logged in (with her password, a code or her network), or sent
    // a change signed with her token.
    void noteLogin(int64_t uid);
    void noteChange(int64_t uid);
    bool loggedIn(int64_t uid) const;
    bool wrote(int64_t uid) const;
    // Forgets `uid`'s tokens and use (an account let go).
    void forget(int64_t uid);
    // The sample users (`count` of them, uids up to `highest`) existed
    // before the run: known.
    void setSampleUsers(int64_t highest, size_t count);

    // Rows and their bytes every account together adds while the stand-in runs.
    static constexpr int64_t kRowsPerRun = 20000;
    static constexpr int64_t kBytesPerRun = 128 * 1024 * 1024;
    // What a known account may have added and still hold a share past the
    // run's bound (and the most a share holds), the room kept past it, and
    // how long before the bound was reached a run account's first row
    // makes it known.
    static constexpr int64_t kLightRows = 100;
    static constexpr int64_t kLightBytes = 1024 * 1024;
    static constexpr int64_t kReserveRows = 5000;
    static constexpr int64_t kReserveBytes = 32 * 1024 * 1024;
    static constexpr int64_t kStandingMinutes = 60;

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
        int64_t firstAt = 0; // when her first row was taken (0: none yet)
        int64_t rowsPast = 0; // added past the run's bound, within her share
        int64_t bytesPast = 0;
        bool share = false; // a run account that held a share when the bound was reached
    };
    struct Share {
        int64_t rows = 0;
        int64_t bytes = 0;
    };
    // Shares the reserve out among the known accounts, at `now`.
    void shareReserve(int64_t now);
    bool isSample(int64_t uid) const { return uid > 0 && uid <= m_samplesUpTo; }

    static constexpr uint8_t kLoggedIn = 1;
    static constexpr uint8_t kWrote = 2;

    struct Token {
        std::string text;
        std::string device;
    };

    mutable std::mutex m_mutex;
    std::map<int64_t, std::deque<Token>> m_tokens; // the newest last
    std::map<int64_t, uint8_t> m_use; // kLoggedIn, kWrote
    std::map<int64_t, Added> m_added;
    Added m_run;
    bool m_runFull = false; // the run's bound has been reached
    Share m_sampleShare;
    Share m_runShare;
    int64_t m_samplesUpTo = 0;
    size_t m_samples = 0;
};

} // namespace devservice
