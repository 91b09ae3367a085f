// A list page from the service: any bytes read as a reply, its "result"
// imported as questions (a first page, with its list tag and highest-id
// mark), answers and accounts, then every row exported with toDict.
//
// Holds: nothing throws; every exported attribute imports back to the same
// export (so no value is lost or changed by a round trip); a date is absent
// or within the plausible years, and a dated row has a list-cell text.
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
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/questions/Answer.h"
#include "service/questions/Question.h"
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
    return 0;
}

namespace {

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
    for (const ObjectPtr& row : rows) {
        if (row && !row->isDeleted())
            checkRow(*row);
    }
    platform::RunLoop::main().runUntilIdle();
    return 0;
}
