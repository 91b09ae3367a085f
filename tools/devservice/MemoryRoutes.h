#pragma once
// What the remembering route sets (the question, community and account
// paths) share: routing a path of the service to a handler that keeps the
// set (and through it its state) alive for as long as the server has the
// route, reading what the app sends, and the reply shapes they all answer
// with. A set derives from this, is made with std::make_shared and routes
// its paths once made.
//
// A change (anything that alters what a user has) is taken only as the
// service takes it: by POST (a path the app sends as a GET says so), from a
// caller whose "token" the stand-in issued to her "uid" (Sessions), and
// within the service's limits: a text field of what she sends at most
// kFieldBytes, a field's name at most kNameBytes, the whole change at most
// kChangeBytes, its "jsonContent" nested at most kJsonDepth (judged before
// it is parsed) with a list in it at most kListEntries; and an account adds
// at most kRowsPerAccount rows (a post, a mail, an order, each user
// followed) of kBytesPerAccount in all while the stand-in runs, and the
// heavy writers together Sessions::kRowsPerRun of Sessions::kBytesPerRun
// (-500 past that; a known account that wrote little is still taken). A read
// changes nothing of anyone's but the signed-in caller's own marks. What is
// the caller's own (her messages, counts, favourites, mail, binding,
// orders: kOwnReads) is read only with a token issued to her, for herself
// (a "queryUid" of another's is refused alike); and a token sent that the
// stand-in did not issue to that uid, or has ended, is refused wherever the
// request is about the caller herself (her page, her lists), as the service
// answers an ended session: -403 every time, whatever the route would have
// said of her. A request without a token reads what anyone may.
#include "tools/devservice/DevServer.h"
#include "tools/devservice/Outcome.h"
#include "tools/devservice/Sessions.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace devservice {

class AccountState;

class MemoryRoutes : public std::enable_shared_from_this<MemoryRoutes> {
public:
    virtual ~MemoryRoutes() = default;

    // A text the service keeps in one field: a TEXT column's bytes.
    static constexpr size_t kFieldBytes = 65535;
    static constexpr size_t kNameBytes = 64;
    static constexpr size_t kChangeBytes = 256 * 1024;
    static constexpr size_t kJsonDepth = 8;
    static constexpr size_t kListEntries = 50;
    static constexpr int64_t kRowsPerAccount = 500;
    static constexpr int64_t kBytesPerAccount = 16 * 1024 * 1024;

protected:
    using Json = nlohmann::json;
    using Handler = std::function<Reply(const RecordedRequest&)>;

    MemoryRoutes(DevServer& server, std::shared_ptr<Sessions> sessions);

    // Every method of `path` under the service's prefix ("/rest/"), or
    // under `prefix`.
    void on(const std::string& path, Handler handler);
    void onAt(const std::string& prefix, const std::string& path, Handler handler);

    // A change of `path` (above): refused unless it comes as the service
    // takes it, then `handler`'s.
    enum class Change {
        Edit,       // changes what is there (a favourite, a binding, a profile)
        AddsRow,    // adds a row (counted per account)
        AddsRowByGet, // as AddsRow, and the app sends it as a GET
    };
    void onChange(const std::string& path, Change kind, Handler handler);
    void onChangeAt(const std::string& prefix, const std::string& path, Change kind, Handler handler);

    // The "jsonContent" a create sends, as an object ({} when it holds none).
    static Json sent(const RecordedRequest& r);
    // The refusal of a request sent by a method the path does not take.
    static Reply notAllowed(const char* allowed);
    // Whether the caller signed the request with a token issued to her.
    bool signedIn(const RecordedRequest& r) const;
    // The refusal of a read of the caller's private things without her token.
    std::optional<Reply> privateReadRefusal(const RecordedRequest& r) const;
    // The refusal of a request of `path` (without its prefix) that a
    // session must stand behind (above), when its token does not.
    std::optional<Reply> sessionRefusal(const RecordedRequest& r, const std::string& path) const;
    // Counts `rows` rows the caller adds (of what she sent) against her
    // allowance; the refusal when it is used up.
    std::optional<Reply> takeRows(const RecordedRequest& r, int64_t rows);
    // The user object a row shows for what `uid` made: her object at the
    // service (her profile, or the account made in the run), with the
    // fields a row's user carries; never what the app sends.
    static Json authorObject(DevServer& server, const AccountState& accounts, int64_t uid);
    // The user a list or profile is of: "queryUid", else the caller.
    static int64_t queryUid(const RecordedRequest& r);
    // The sample reply to a user's own list, `uid`'s: for an account made
    // in the run (whom the samples do not know, -1002) an empty list of
    // her own.
    static Json userListEnvelope(DevServer& server, const AccountState& accounts, const RecordedRequest& r, int64_t uid);
    static Json userListEnvelope(DevServer& server, const AccountState& accounts, const std::string& path, const Json& query, int64_t uid);

    // The sample reply with the outcome's result in place of its own (kept
    // when the outcome has none), or the service's refusal.
    static Reply outcomeReply(Json envelope, const Outcome& outcome);

    // A first page with what the run wrote at its head: `head` (newest
    // first), then the sample rows of `envelope`; with `idKey`, without the
    // sample rows `head` holds already.
    static void headFirstPage(Json& envelope, const Json& head, const char* idKey = nullptr);

    // A search (of questions, of posts): the run's rows of `run` (newest
    // first) whose text (`textOf` a row) holds every word `r` sends, above
    // the rows the samples find, one page by "curPage" of the size asked
    // ("pagesize", else 20); the samples' reply as it stands when the run
    // wrote none of them. `idKey` names a row.
    Reply searchedWithTheRun(const RecordedRequest& r, const Json& run, const std::function<std::string(const Json&)>& textOf,
        const char* idKey) const;

    // The refusal of the change of kind `kind` that `r` asks for, when it
    // is refused (counting it otherwise, when it adds a row).
    std::optional<Reply> refusal(const RecordedRequest& r, Change kind);

    DevServer& m_server;
    std::shared_ptr<Sessions> m_sessions;
};

} // namespace devservice
