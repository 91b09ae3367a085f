// A list page from the service: any bytes read as a reply, its "result"
// imported as questions (a first page, with its list tag and highest-id
// mark), answers and accounts, follow relations with their nested users,
// followed uids, mails and system messages (with their marks), hot words and
// a search reply with its results and words, then every row exported with
// toDict.
//
// Holds: nothing throws; every exported attribute imports back to the same
// export (so no value is lost or changed by a round trip); a date is absent
// or within the plausible years, and a dated row has a list-cell text; the
// current user is neither replaced nor changed by a nested copy; every
// highest-id mark only rises; a stored search hands its words and results
// back as arrays.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MemoryCache.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/store/ValueConversion.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/account/Follows.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/community/Topic.h"
#include "service/messages/Mail.h"
#include "service/messages/Message.h"
#include "service/questions/Answer.h"
#include "service/questions/Question.h"
#include "service/search/HotWordsDTO.h"
#include "service/search/SearchResult.h"
#include "service/support/NSManagedObjectZAVOAddition.h"
#include "service/support/ZAVOEntityListImport.h"

using platform::Json;
using platform::store::AttributeType;
using platform::store::Context;
using platform::store::ObjectPtr;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    platform::UserDefaults::standard().setObject("uid", "12");
    return 0;
}

namespace {

using List = ZAVOEntityListImport::List;
using Mark = ZAVOEntityListImport::Mark;

constexpr const char* kMarks[] = { "maxQuestionID", ZAVOCountChangeUtilities::kMaxMailID,
    ZAVOCountChangeUtilities::kMaxMessageID, ZAVOCountChangeUtilities::kMaxTopicID };

void append(std::vector<ObjectPtr>& rows, const std::vector<ObjectPtr>& more)
{
    rows.insert(rows.end(), more.begin(), more.end());
}

// The follow relations, mails, messages, hot words and searches of a reply.
void importRelationsMessagesAndSearches(const Json& result, std::vector<ObjectPtr>& rows)
{
    using Import = ZAVOEntityListImport;
    append(rows, Import::replaceList(Fans::entity(), { .list = List::tagged("fansType", Fans::kConversations) }, result));
    append(rows, Import::appendList(Fans::entity(), List::tagged("fansType", Fans::kFollows), result));
    append(rows, Context::defaultContext().importFromArray(Follows::entity(), result));
    std::vector<Mark> mailMarks { { .settingsKey = ZAVOCountChangeUtilities::kMaxMailID, .attribute = "mailId" } };
    append(rows, Import::replaceList(Mail::entity(), { .list = List::of<Mail>({}, {}), .marks = mailMarks }, result));
    append(rows, Import::appendPage(Mail::entity(), { .list = List::of<Mail>({}, {}), .marks = mailMarks }, result));
    append(rows, Import::replaceList(Message::entity(),
                     { .list = List::of<Message>({}, {}), .marks = { { ZAVOCountChangeUtilities::kMaxMessageID } } },
                     result));
    append(rows, Import::replaceList(HotWordsDTO::entity(), { .list = List::of<HotWordsDTO>({}, {}) }, result));
    if (!result.is_object())
        return;
    for (const auto* entity : { &Fans::entity(), &Mail::entity(), &Message::entity() })
        if (ObjectPtr row = Context::defaultContext().importFromObject(*entity, result))
            rows.push_back(row);
    std::vector<SearchResult::Ptr> searches { SearchResult::importQuestionSearch(result, std::nullopt),
        SearchResult::importQuestionSearch(result, 3), SearchResult::importTopicSearch(result, true),
        SearchResult::importTopicSearch(result, false) };
    for (const auto& search : searches) {
        FUZZ_CHECK(search);
        FUZZ_CHECK(search->spiltWords().is_array());
        FUZZ_CHECK(search->resultList().is_array());
        FUZZ_CHECK(search->words().size() <= search->spiltWords().size());
    }
    using platform::store::FetchRequest;
    append(rows, Context::defaultContext().execute(FetchRequest::of<Question>()));
    append(rows, Context::defaultContext().execute(FetchRequest::of<Topic>()));
    rows.push_back(searches.back());
}

void checkRow(const platform::store::ManagedObject& row)
{
    const Json dict = NSManagedObjectZAVOAddition::toDict(row);
    FUZZ_CHECK(dict.is_object());
    (void)dict.dump(-1, ' ', false, Json::error_handler_t::replace);
    for (const auto& attribute : row.entityDescription().attributes()) {
        auto it = dict.find(attribute.name);
        FUZZ_CHECK(it != dict.end());
        auto back = platform::store::importedValue(attribute.type, *it);
        if (back)
            FUZZ_CHECK(platform::store::exportedValue(attribute.type, *back) == *it);
        else
            FUZZ_CHECK(*it == "");
        if (attribute.type == AttributeType::Date) {
            platform::store::Value stored = row.valueForKey(attribute.name);
            if (const double* seconds = std::get_if<double>(&stored))
                FUZZ_CHECK(platform::Date::isPlausible(*seconds));
        }
    }
    platform::store::Value postTime = row.valueForKey("postTime");
    if (std::holds_alternative<double>(postTime))
        FUZZ_CHECK(!NSManagedObjectZAVOAddition::relativePostTime(row).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<Json> reply = platform::parseJson(fuzzsupport::bytes(data, size));
    if (!reply)
        return 0;
    const Json& result = reply->is_object() ? ZAVOBaseHttpRequest::replyValue(*reply, "result") : *reply;

    Context::resetDefaultContext();
    platform::MemoryCache::shared().removeAll();
    auto& context = Context::defaultContext();
    auto me = context.insert<Account>();
    me->setUid(12);
    me->setNickname("我");
    const Json meBefore = NSManagedObjectZAVOAddition::toDict(*me);
    auto& defaults = platform::UserDefaults::standard();
    std::vector<int64_t> marksBefore;
    for (const char* mark : kMarks)
        marksBefore.push_back(defaults.integerForKey(mark));
    std::vector<ObjectPtr> rows;
    using List = ZAVOEntityListImport::List;
    for (auto& q : ZAVOEntityListImport::replaceList<Question>(
             { .list = List::tagged("type", 1), .marks = { { "maxQuestionID" } } }, result))
        rows.push_back(q);
    for (auto& a : context.importFromArray(Answer::entity(), result))
        rows.push_back(a);
    for (auto& a : context.importFromArray(Account::entity(), result))
        rows.push_back(a);
    if (result.is_object()) {
        for (const auto* entity : { &Question::entity(), &Answer::entity(), &Account::entity() })
            if (ObjectPtr row = context.importFromObject(*entity, result))
                rows.push_back(row);
    }
    importRelationsMessagesAndSearches(result, rows);
    for (const ObjectPtr& row : rows) {
        if (row && !row->isDeleted())
            checkRow(*row);
    }
    FUZZ_CHECK(Account::me() == me);
    FUZZ_CHECK(NSManagedObjectZAVOAddition::toDict(*me) == meBefore);
    for (size_t i = 0; i < std::size(kMarks); ++i)
        FUZZ_CHECK(defaults.integerForKey(kMarks[i]) >= marksBefore[i]);
    platform::RunLoop::main().runUntilIdle();
    return 0;
}
