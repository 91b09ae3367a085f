#include "service/support/ZAVOEntityListImport.h"

#include "platform/foundation/ClampedInteger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVONetWorkManage.h"

#include <cmath>

using platform::Json;
using platform::store::Context;
using platform::store::ObjectPtr;

namespace {

// A row's value of a mark's attribute as a whole number, when it has one.
std::optional<int64_t> markValue(const platform::store::ManagedObject& row, const std::string& attribute)
{
    platform::store::Value value = row.valueForKey(attribute);
    if (const int64_t* i = std::get_if<int64_t>(&value))
        return *i;
    if (const double* d = std::get_if<double>(&value))
        return platform::clampedInteger<int64_t>(std::floor(*d));
    return std::nullopt;
}

platform::Error unknownRequestTypeError()
{
    return platform::Error(platform::Error::kURLErrorDomain, -1000); // the platform's bad-URL code
}

} // namespace

ZAVOEntityListImport::List ZAVOEntityListImport::List::tagged(std::string attribute, int64_t value)
{
    platform::store::Predicate rows = platform::store::key(attribute) == value;
    return { std::move(rows), [attribute = std::move(attribute), value](ManagedObject& o) {
                o.setValueForKey(attribute, platform::store::Value(value));
            } };
}

ZAVOEntityListImport::List ZAVOEntityListImport::List::flagged(std::string attribute)
{
    platform::store::Predicate rows = platform::store::key(attribute) == true;
    return { std::move(rows), [attribute = std::move(attribute)](ManagedObject& o) {
                o.setValueForKey(attribute, platform::store::Value(int64_t(1)));
            } };
}

// --- store steps ---------------------------------------------------------------

std::vector<ObjectPtr> ZAVOEntityListImport::replaceList(const EntityDescription& entity, const FirstPage& page,
    const Json& array)
{
    bool empty = !array.is_array() || array.empty();
    if (empty && page.keepOnEmptyPage)
        return {};
    auto& context = Context::defaultContext();
    platform::store::FetchRequest request;
    request.entity = &entity;
    request.predicate = page.list.rows;
    for (const ObjectPtr& row : context.execute(request))
        context.deleteObject(row);
    std::vector<ObjectPtr> rows = appendList(entity, page.list, array);
    raiseMarks(page.marks, rows);
    return rows;
}

std::vector<ObjectPtr> ZAVOEntityListImport::appendList(const EntityDescription& entity, const List& list,
    const Json& array)
{
    std::vector<ObjectPtr> rows = Context::defaultContext().importFromArray(entity, array);
    if (list.mark) {
        for (const ObjectPtr& row : rows)
            list.mark(*row);
    }
    return rows;
}

void ZAVOEntityListImport::raiseMarks(const std::vector<Mark>& marks, const std::vector<ObjectPtr>& rows)
{
    auto& defaults = platform::UserDefaults::standard();
    for (const Mark& mark : marks) {
        int64_t highest = defaults.integerForKey(mark.settingsKey);
        bool raised = false;
        for (const ObjectPtr& row : rows) {
            if (auto value = markValue(*row, mark.attribute); value && *value > highest) {
                highest = *value;
                raised = true;
            }
        }
        if (!raised)
            continue;
        defaults.setInteger(mark.settingsKey, highest);
        if (mark.writeThrough)
            defaults.synchronize();
    }
}

bool ZAVOEntityListImport::hasMore(const Json& array, size_t pageSize)
{
    return array.is_array() && array.size() >= pageSize;
}

ObjectPtr ZAVOEntityListImport::replaceAll(const EntityDescription& entity, const Json& object)
{
    auto& context = Context::defaultContext();
    context.truncate(entity);
    return object.is_object() ? context.importFromObject(entity, object) : nullptr;
}

void ZAVOEntityListImport::linkAuthor(ManagedObject& entity, const Json& importedObject,
    std::string_view relationship, std::string_view userKey)
{
    Context* context = entity.managedObjectContext();
    if (!context)
        return;
    Account::Ptr account = Account::accountForNestedUser(*context, importedObject, userKey);
    entity.setObjectForKey(relationship, account);
}

// --- service calls -------------------------------------------------------------

namespace {

void send(bool post, int requestType, const std::string& path, const Json& parameters, ZAVOResultHandler onResult,
    ZAVOFailure failure)
{
    auto client = ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(requestType);
    if (!client) {
        if (failure)
            platform::RunLoop::main().post([failure] { failure(unknownRequestTypeError()); });
        return;
    }
    auto success = [onResult = std::move(onResult)](const auto&, const Json& result) {
        if (onResult)
            onResult(result);
    };
    auto failed = [failure = std::move(failure)](const auto&, const platform::Error& error, const Json&) {
        if (failure)
            failure(error);
    };
    if (post)
        client->jsonPostPath(path, parameters, std::move(success), std::move(failed));
    else
        client->jsonGetPath(path, parameters, std::move(success), std::move(failed));
}

} // namespace

void ZAVOEntityListImport::jsonGet(int requestType, const std::string& path, const Json& parameters,
    ZAVOResultHandler onResult, ZAVOFailure failure)
{
    send(false, requestType, path, parameters, std::move(onResult), std::move(failure));
}

void ZAVOEntityListImport::jsonPost(int requestType, const std::string& path, const Json& parameters,
    ZAVOResultHandler onResult, ZAVOFailure failure)
{
    send(true, requestType, path, parameters, std::move(onResult), std::move(failure));
}

void ZAVOEntityListImport::retrieveFirstPage(const EntityDescription& entity, int requestType,
    const std::string& path, const Json& parameters, FirstPage page, ZAVOSuccess success, ZAVOFailure failure)
{
    jsonGet(
        requestType, path, parameters,
        [&entity, page = std::move(page), success = std::move(success)](const Json& result) {
            replaceList(entity, page, result);
            if (success)
                success();
        },
        std::move(failure));
}

void ZAVOEntityListImport::retrieveNextPage(const EntityDescription& entity, int requestType,
    const std::string& path, const Json& parameters, List list, ZAVOMoreSuccess success, ZAVOFailure failure,
    size_t pageSize)
{
    jsonGet(
        requestType, path, parameters,
        [&entity, list = std::move(list), success = std::move(success), pageSize](const Json& result) {
            appendList(entity, list, result);
            if (success)
                success(hasMore(result, pageSize));
        },
        std::move(failure));
}
