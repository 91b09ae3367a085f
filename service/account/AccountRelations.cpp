// Relations between users (follow, unfollow, block) and the user lists of
// the rank pages: the operations of Account for them.
#include "service/account/Account.h"

#include "service/account/AccountRankRow.h"
#include "service/account/Fans.h"
#include "service/account/Follows.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/store/ValueConversion.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

using platform::Json;
using platform::store::Context;
using platform::store::key;

namespace {

constexpr int kRankPageSize = 100;
constexpr int kStatisticsPageSize = 1000;
constexpr const char* kDeleteAttentionPath = "follow/delete.json";

int64_t integerOf(const Json& row, std::string_view name)
{
    const Json* value = NSDictionaryVerified::verifiedObjectForKey(row, name);
    if (!value)
        return 0;
    auto v = platform::store::importedValue(platform::store::AttributeType::Int64, *value);
    return v ? std::get<int64_t>(*v) : 0;
}

// The relation after a follow or unfollow, when the service could not be
// asked again: a follow means at least "she follows them" (whether they
// follow back only the service knows), an unfollow leaves no relation of
// hers, whatever theirs.
void guessFollowStatus(int32_t uid, bool follow)
{
    auto account = Account::account(uid);
    if (!account)
        return;
    if (follow && account->followStatus() != 1 && account->followStatus() != 2)
        account->setFollowStatus(1);
    else if (!follow)
        account->setFollowStatus(0);
}

// Every stored copy of her relation to `uid` after a follow or unfollow,
// whichever page made it, so each list that shows one (the rank rows and
// the talents read `Follows`, her follow and fans lists their `Fans` rows)
// shows the same and its button acts on it: `Follows` holds a row for each
// user she follows (made when missing, deleted on an unfollow); her follow
// list's row takes the relation (0, 1, 2), her fans list's row 2 while she
// follows the fan back, else 1.
void keepHerRelationsInStep(int32_t uid, bool follow)
{
    auto& context = Context::defaultContext();
    auto account = Account::account(uid);
    const int16_t relation = !follow ? 0 : account && account->followStatus() == 2 ? 2 : 1;
    auto follows = context.fetch<Follows>(key("toUid") == uid);
    if (follow && follows.empty()) {
        auto row = context.insert<Follows>();
        row->setToUid(uid);
        follows.push_back(row);
    }
    for (auto& row : follows) {
        if (follow)
            row->setStatus(relation);
        else
            context.deleteObject(row);
    }
    if (auto me = Account::me()) {
        for (auto& row : context.fetch<Fans>(key("masterUid") == me->uid())) {
            if (row->fansType() == Fans::kFollows && row->toUser() && row->toUser()->uid() == uid)
                row->setStatus(relation);
            else if (row->fansType() == Fans::kFans && row->user() && row->user()->uid() == uid)
                row->setStatus(follow ? 2 : 1);
        }
    }
    context.save();
}

// A follow or unfollow went through: the relation and the counts shown are
// the service's, so the user's profile is asked again (its reply carries
// the caller's relation to her) before the caller hears of it; her stored
// relations follow it.
void followChanged(int32_t uid, bool follow, ZAVOSuccess success)
{
    auto done = std::make_shared<ZAVOSuccess>(std::move(success));
    Account::retrieveProfileWithUid(
        uid,
        [uid, follow, done](const Account::Ptr& account) {
            if (!account)
                guessFollowStatus(uid, follow);
            keepHerRelationsInStep(uid, follow);
            if (*done)
                (*done)();
        },
        [uid, follow, done](const platform::Error&) {
            guessFollowStatus(uid, follow);
            keepHerRelationsInStep(uid, follow);
            if (*done)
                (*done)();
        });
}

// The users of a text of uids joined by commas, each once; a part that is
// not a uid of 1 or more is skipped.
std::vector<int32_t> uidsOf(const std::string& text)
{
    std::vector<int32_t> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        int64_t value = 0;
        bool digits = !part.empty() && part.size() <= 10;
        for (char c : part) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (digits && value >= 1 && value <= std::numeric_limits<int32_t>::max()
            && std::find(out.begin(), out.end(), int32_t(value)) == out.end())
            out.push_back(int32_t(value));
        start = end + 1;
    }
    return out;
}

// The rows of a coin rank whose counter is above 0, imported as accounts.
void retrieveRankList(const char* path, const char* counter, Account::AccountsSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGetPage(ZAVORequestType::kBasic, path, Json { { "pagesize", kRankPageSize } },
        [counter, success = std::move(success)](const Json& rows) {
            Json kept = Json::array();
            for (const Json& row : rows)
                if (!counter || integerOf(row, counter) > 0)
                    kept.push_back(row);
            auto accounts = Context::defaultContext().importFromArray<Account>(kept);
            if (success)
                success(accounts);
        },
        std::move(failure));
}

// A rank list cached under the tag `accountType`: the first page replaces
// the accounts of that tag. The current user's row is never deleted with
// them (every screen still needs it); it only leaves the list, and the
// reply puts it back when it is on the list.
void retrieveTaggedRankList(const std::string& path, int16_t tag, Json parameters, ZAVOSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGetPage(ZAVORequestType::kBasic, path, parameters,
        [tag, success = std::move(success)](const Json& result) {
            auto me = Account::me();
            platform::store::Predicate rows = key("accountType") == tag;
            if (me) {
                if (me->accountType() == tag)
                    me->setAccountType(0);
                rows = rows && key("uid") != me->uid();
            }
            ZAVOEntityListImport::replaceList<Account>(
                { .list = ZAVOEntityListImport::List::of<Account>(rows, [tag](Account& a) { a.setAccountType(tag); }) },
                result);
            if (success)
                success();
        },
        std::move(failure));
}

} // namespace

void Account::attentionUserWithUserUid(int32_t uid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "follow/create.json", Json { { "toUid", uid } },
        [uid, success = std::move(success)](const Json&) mutable { followChanged(uid, true, std::move(success)); },
        std::move(failure));
}

void Account::deleteAttentionUserWithUserUid(int32_t uid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, kDeleteAttentionPath, Json { { "toUid", uid } },
        [uid, success = std::move(success)](const Json&) mutable { followChanged(uid, false, std::move(success)); },
        std::move(failure));
}

void Account::retrieveFollowCountWithUid(int64_t uid, ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "follow/count.json", Json { { "queryUid", uid } },
        std::move(success), std::move(failure));
}

void Account::attentionUsersWithUsersUids(const std::string& uids, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "follow/create/batch.json", Json { { "toUid", uids } },
        [uids, success = std::move(success)]() mutable {
            // Each user followed is kept as a follow of one user is.
            auto followed = uidsOf(uids);
            if (followed.empty()) {
                if (success)
                    success();
                return;
            }
            auto left = std::make_shared<size_t>(followed.size());
            auto done = std::make_shared<ZAVOSuccess>(std::move(success));
            for (int32_t uid : followed)
                followChanged(uid, true, [left, done] {
                    if (--*left == 0 && *done)
                        (*done)();
                });
        },
        std::move(failure));
}

void Account::closeOffUserWithUserUid(int32_t uid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "follow/blacklist/add.json", Json { { "toUid", uid } },
        std::move(success), std::move(failure));
}

void Account::retrieveTotalRankListSuccess(AccountsSuccess success, ZAVOFailure failure)
{
    retrieveRankList("user/list.json", "coins", std::move(success), std::move(failure));
}

void Account::retrieveYestdaylRankListSuccess(AccountsSuccess success, ZAVOFailure failure)
{
    retrieveRankList("user/list/yesterday.json", "coinsYesterday", std::move(success), std::move(failure));
}

void Account::retrieveConsellerListSuccess(AccountsSuccess success, ZAVOFailure failure)
{
    retrieveRankList("user/counsellor/list.json", nullptr, std::move(success), std::move(failure));
}

void Account::retrieveStarMotherListSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveTaggedRankList("user/medalCountTop/list.json", kStarMotherList, Json::object(), std::move(success),
        std::move(failure));
}

void Account::retrieveNewcomeListSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveTaggedRankList("user/medalNewTop/list.json", kNewcomerList, Json::object(), std::move(success),
        std::move(failure));
}

std::string Account::gloriousPath(int16_t type)
{
    std::string path = "user/tongji/";
    switch (type) {
    case 4:
        return path + "answerList.json";
    case 5:
        return path + "allAnswerList.json";
    case 6:
        return path + "postList.json";
    case 7:
        return path + "appreciationList.json";
    case 8:
        return path + "allAppreciationList.json";
    default:
        return path;
    }
}

std::vector<std::shared_ptr<AccountRankRow>> AccountRankRow::importList(int16_t type, const Json& result)
{
    // Users another statistics list still shows keep their rows.
    std::set<int32_t> shownElsewhere;
    for (auto& row : Context::defaultContext().fetch<AccountRankRow>(key("listType") != type))
        shownElsewhere.insert(row->uid());
    auto me = Account::me();
    platform::store::Predicate rows = key("accountType") == type
        && platform::store::Predicate::of<Account>([shownElsewhere](const Account& a) { return !shownElsewhere.count(a.uid()); });
    if (me) {
        if (me->accountType() == type)
            me->setAccountType(0);
        rows = rows && key("uid") != me->uid();
    }
    for (auto& row : Context::defaultContext().fetch<AccountRankRow>(key("listType") == type))
        Context::defaultContext().deleteObject(row);
    auto accounts = ZAVOEntityListImport::replaceList<Account>(
        { .list = ZAVOEntityListImport::List::of<Account>(rows, [type](Account& a) { a.setAccountType(type); }) }, result);
    // The counts as received (the current user's account is not updated by
    // an import), in reply order.
    std::map<int32_t, Account::Ptr> byUid;
    for (auto& account : accounts)
        byUid[account->uid()] = account;
    std::vector<std::shared_ptr<AccountRankRow>> made;
    if (!result.is_array())
        return made;
    int32_t order = 0;
    for (const Json& element : result) {
        auto found = byUid.find(static_cast<int32_t>(integerOf(element, "uid")));
        if (found == byUid.end())
            continue;
        auto row = Context::defaultContext().insert<AccountRankRow>();
        row->setListType(type);
        row->setUid(found->first);
        row->setCount(integerOf(element, AccountRankRow::countKey(type)));
        row->setReplyOrder(order++);
        row->setAccount(found->second);
        made.push_back(row);
    }
    return made;
}

void Account::retrieveAllGloriousWithType(int16_t type, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGetPage(
        ZAVORequestType::kBasic, gloriousPath(type), Json { { "pagesize", kStatisticsPageSize } },
        [type, success = std::move(success)](const Json& result) {
            AccountRankRow::importList(type, result);
            if (success)
                success();
        },
        std::move(failure));
}

void Account::retrieveLastWeakDataSuccess(ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "user/view/lastweek.json", Json::object(),
        std::move(success), std::move(failure));
}
