/*
 * Fetches lists and single objects from the service and folds them into the default store context.
 * Requests go through send, which obtains a client for the request type; jsonGetPage reduces a
 * reply to its array, and replaceList or appendPage imports it before the optional save and the
 * success handler. A list is a predicate that finds its rows plus a mark that puts a row into it,
 * and the two must agree, or a later first page would not find the rows it has to replace. Reply
 * handlers hold the entity description by reference, so it must outlive the request.
 */
#include "service/support/ZAVOEntityListImport.h"

#include "platform/foundation/ClampedInteger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/support/NSDictionaryVerified.h"

#include <algorithm>
#include <cmath>
#include <map>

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
    // Dates are read back as seconds in a double. floor drops the fraction, so 1425258300.7 counts
    // as 1425258300, and the clamp keeps large values within the int64 range.
    if (const double* d = std::get_if<double>(&value))
        return platform::clampedInteger<int64_t>(std::floor(*d));
    return std::nullopt;
}

platform::Error unknownRequestTypeError()
{
    return platform::Error(platform::Error::kURLErrorDomain, -1000); // the platform's bad-URL code
}

} // namespace

// Builds both halves of a list from one pair: tagged("type", 5) finds the rows whose type is 5 and
// writes 5 into each row it marks.
ZAVOEntityListImport::List ZAVOEntityListImport::List::tagged(std::string attribute, int64_t value)
{
    // Built before the return statement moves attribute into the mark.
    platform::store::Predicate rows = platform::store::key(attribute) == value;
    return { std::move(rows), [attribute = std::move(attribute), value](ManagedObject& o) {
                o.setValueForKey(attribute, platform::store::Value(value));
            } };
}

// The yes/no counterpart of tagged: the predicate asks for true and the mark writes the integer 1.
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
    // A value that is not an array counts as an empty page. With keepOnEmptyPage the function
    // leaves before willReplace and before any deletion, so the old rows stay.
    bool empty = !array.is_array() || array.empty();
    if (empty && page.keepOnEmptyPage)
        return {};
    if (page.willReplace)
        page.willReplace();
    auto& context = Context::defaultContext();
    platform::store::FetchRequest request;
    request.entity = &entity;
    request.predicate = page.list.rows;
    // The old rows are collected before the import. Fetched afterwards, the predicate would also
    // match the newly marked rows, and they would be deleted with the old ones.
    std::vector<ObjectPtr> previous = context.execute(request);
    // Without carryOver the old rows go before the import. With it they stay until the handler has
    // seen both sets, and are deleted after that.
    if (!page.carryOver) {
        for (const ObjectPtr& row : previous)
            context.deleteObject(row);
    }
    std::vector<ObjectPtr> rows = appendList(entity, page.list, array);
    if (page.carryOver) {
        page.carryOver(previous, rows);
        for (const ObjectPtr& row : previous)
            context.deleteObject(row);
    }
    raiseMarks(page.marks, rows);
    return rows;
}

std::vector<ObjectPtr> ZAVOEntityListImport::appendList(const EntityDescription& entity, const List& list,
    const Json& array)
{
    std::vector<ObjectPtr> rows = Context::defaultContext().importFromArray(entity, array);
    // Marking precedes merging because an identity may include the marked attribute; stored rows
    // of the list already carry it, so an unmarked new row would not compare equal to them.
    if (list.mark) {
        for (const ObjectPtr& row : rows)
            list.mark(*row);
    }
    if (!list.identity.empty()) {
        mergeRepeats(entity, list.rows, list.identity, rows);
        // mergeRepeats deletes rows from the context but leaves this vector as it was, so deleted
        // rows are dropped here before callers read them. Three imported rows of which two share
        // an identity come back as two.
        std::erase_if(rows, [](const ObjectPtr& row) { return row->isDeleted(); });
    }
    return rows;
}

namespace {

// The identity text of a row, or nullopt when every value is empty.
std::optional<std::string> rowIdentityText(const platform::store::ManagedObject& row, const std::vector<std::string>& identity)
{
    std::string text;
    bool any = false;
    for (const std::string& path : identity) {
        platform::store::Value value = row.valueForKeyPath(path);
        std::string shown = platform::store::isNil(value) ? std::string() : platform::store::valueDescription(value);
        any = any || !shown.empty();
        // The length in front keeps neighbouring values apart: "a" and "bc" give "1:a;2:bc;",
        // while "ab" and "c" give "2:ab;1:c;". Plain joining would make both "abc" and merge two
        // different rows.
        text += std::to_string(shown.size()) + ":" + shown + ";";
    }
    // A row with no identity value at all is exempt from merging; otherwise blank rows would count
    // as repeats of each other.
    return any ? std::optional<std::string>(std::move(text)) : std::nullopt;
}

} // namespace

// Notes one surviving row for each identity, then deletes in two passes: first the other imported
// rows with that identity, then the stored rows matching the predicate. Stored rows whose identity
// is not among the imports are left alone.
void ZAVOEntityListImport::mergeRepeats(const EntityDescription& entity, const platform::store::Predicate& rows,
    const std::vector<std::string>& identity, const std::vector<ObjectPtr>& imported)
{
    if (identity.empty())
        return;
    auto& context = Context::defaultContext();
    // The last import of each thing stays.
    std::map<std::string, platform::store::ManagedObject*> kept;
    for (const ObjectPtr& row : imported) {
        if (row && !row->isDeleted())
            if (auto id = rowIdentityText(*row, identity))
                kept[*id] = row.get();
    }
    if (kept.empty())
        return;
    for (const ObjectPtr& row : imported) {
        if (!row || row->isDeleted())
            continue;
        auto id = rowIdentityText(*row, identity);
        // For imports A1, B1, A2, where A1 and A2 share an identity, the map holds A2 and B1, so
        // A1 is deleted here.
        if (id && kept[*id] != row.get())
            context.deleteObject(row);
    }
    platform::store::FetchRequest request;
    request.entity = &entity;
    request.predicate = rows;
    for (const ObjectPtr& row : context.execute(request)) {
        if (row->isDeleted())
            continue;
        auto id = rowIdentityText(*row, identity);
        if (!id)
            continue;
        // The fetch can return the surviving row too, so rows are compared by address to spare it.
        // This relies on the context handing out one object per stored row.
        auto it = kept.find(*id);
        if (it != kept.end() && it->second != row.get())
            context.deleteObject(row);
    }
}

// Makes an identity out of the entity's attributes except those named in local, for rows that are
// the same only when their content is. Attributes a, b and c with local { b } give { a, c }.
// Values kept only on the device belong in local, or a repeat from the service would not match its
// stored row.
std::vector<std::string> ZAVOEntityListImport::wholeRow(const EntityDescription& entity, const std::vector<std::string>& local)
{
    std::vector<std::string> names;
    for (const auto& attribute : entity.attributes()) {
        if (std::find(local.begin(), local.end(), attribute.name) == local.end())
            names.push_back(attribute.name);
    }
    return names;
}

// Unlike replaceList, this deletes nothing but repeats, and an empty array changes neither rows
// nor marks.
std::vector<ObjectPtr> ZAVOEntityListImport::appendPage(const EntityDescription& entity, const NextPage& page,
    const Json& array)
{
    std::vector<ObjectPtr> rows = appendList(entity, page.list, array);
    raiseMarks(page.marks, rows);
    return rows;
}

void ZAVOEntityListImport::raiseMarks(const std::vector<Mark>& marks, const std::vector<ObjectPtr>& rows)
{
    auto& defaults = platform::UserDefaults::standard();
    for (const Mark& mark : marks) {
        // Starting from the stored value means a mark can only rise. With 50 stored, rows of 40,
        // 70 and 60 write 70 once, while rows of 40 and 45 write nothing.
        int64_t highest = defaults.integerForKey(mark.settingsKey);
        bool raised = false;
        for (const ObjectPtr& row : rows) {
            if (auto value = markValue(*row, mark.attribute); value && *value > highest) {
                highest = *value;
                raised = true;
            }
        }
        // An unchanged mark costs neither a write nor a synchronize.
        if (!raised)
            continue;
        defaults.setInteger(mark.settingsKey, highest);
        if (mark.writeThrough)
            defaults.synchronize();
    }
}

platform::Error ZAVOEntityListImport::badReplyError()
{
    return platform::Error(platform::Error::kURLErrorDomain, platform::Error::kBadServerResponse);
}

// Tells whether a reply can belong to the id that was asked for. A reply that names no id passes,
// as nothing contradicts the request; an id is compared as decimal text, so 12 and "12" both match
// "12".
bool ZAVOEntityListImport::replyNames(const Json& object, std::string_view key, std::string_view askedId)
{
    if (!object.is_object())
        return true;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    if (it->is_string())
        return it->get<std::string>() == askedId;
    // Unsigned numbers are tested first because is_number_integer is true for them as well, and
    // one above the int64 maximum would be misread as signed.
    if (it->is_number_unsigned())
        return std::to_string(it->get<uint64_t>()) == askedId;
    if (it->is_number_integer())
        return std::to_string(it->get<int64_t>()) == askedId;
    if (it->is_number_float()) {
        double value = it->get<double>();
        // 12.0 matches "12" and 12.5 matches nothing. The bound lies just below 2^53, up to which
        // a double holds whole numbers exactly, and being tested before the cast it also keeps
        // infinities and huge values away from int64_t.
        return std::trunc(value) == value && std::abs(value) < 9e15 && std::to_string(int64_t(value)) == askedId;
    }
    return false;
}

// Separates an empty list from a bad reply. With arrayKey "list", {"list": null} and {} give an
// empty array, {"list": 3} gives nullopt, and a bare array is taken as it is.
std::optional<Json> ZAVOEntityListImport::pageArray(const Json& result, std::string_view arrayKey)
{
    if (!arrayKey.empty() && result.is_object()) {
        auto it = result.find(arrayKey);
        if (it == result.end() || it->is_null())
            return Json::array();
        if (it->is_array())
            return *it;
        return std::nullopt;
    }
    if (result.is_array())
        return result;
    return std::nullopt;
}

// A full page is taken to mean that more may follow: with a page size of 20, 20 entries give true
// and 19 give false. When the total is an exact multiple of the page size, one further request
// brings an empty page.
bool ZAVOEntityListImport::hasMore(const Json& array, size_t pageSize)
{
    return array.is_array() && array.size() >= pageSize;
}

ObjectPtr ZAVOEntityListImport::replaceAll(const EntityDescription& entity, const Json& object)
{
    auto& context = Context::defaultContext();
    // Runs before the object is looked at, so a value that is not an object leaves the entity
    // without rows and returns null.
    context.truncate(entity);
    return object.is_object() ? context.importFromObject(entity, object) : nullptr;
}

void ZAVOEntityListImport::linkAuthor(ManagedObject& entity, const Json& importedObject,
    std::string_view relationship, std::string_view userKey)
{
    // The account is looked up in the entity's own context, not the default one, so both ends of
    // the relationship belong together. An entity without a context is left unchanged.
    Context* context = entity.managedObjectContext();
    if (!context)
        return;
    Account::Ptr account = Account::accountForNestedUser(*context, importedObject, userKey);
    entity.setObjectForKey(relationship, account);
}

void ZAVOEntityListImport::keepObjectAsText(ManagedObject& entity, const Json& importedObject, std::string_view key)
{
    const Json* value = NSDictionaryVerified::verifiedObjectForKey(importedObject, key);
    // Only objects and arrays are rewritten as text; for other values the attribute keeps what it
    // already holds.
    if (!value || !value->is_structured())
        return;
    if (auto text = NSDictionaryVerified::compactText(*value))
        entity.setValueForKey(key, platform::store::Value(*text));
}

// --- service calls -------------------------------------------------------------

namespace {

void send(bool post, int requestType, const std::string& path, const Json& parameters, ZAVOResultHandler onResult,
    ZAVOFailure failure)
{
    auto client = ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(requestType);
    if (!client) {
        // Posted to the main run loop, so the handler does not run inside the caller's own call.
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

// The reply's content is dropped; success says only that the client reported the request as
// succeeded.
void ZAVOEntityListImport::syncPost(int requestType, const std::string& path, const Json& parameters,
    ZAVOSuccess success, ZAVOFailure failure)
{
    jsonPost(
        requestType, path, parameters,
        [success = std::move(success)](const Json&) {
            if (success)
                success();
        },
        std::move(failure));
}

void ZAVOEntityListImport::jsonGetDetail(int requestType, const std::string& path, const Json& parameters,
    Detail detail, ZAVOResultHandler onResult, ZAVOFailure failure)
{
    // failure is copied into the handler because it is also passed to jsonGet: one copy reports a
    // reply that fails the checks, the other a failed request.
    jsonGet(
        requestType, path, parameters,
        [detail = std::move(detail), onResult = std::move(onResult), failure](const Json& result) {
            // Stands in when the member named by inside is absent. replyNames accepts anything
            // that is not an object, so such a reply counts as naming no id and passes.
            static const Json kNoMember;
            const Json* named = &result;
            if (!detail.inside.empty()) {
                named = &kNoMember;
                if (result.is_object())
                    if (auto it = result.find(detail.inside); it != result.end())
                        named = &*it;
            }
            // Asked for "12" with inside "topic" and idKey "id", {"topic": {"id": 13}} is a bad
            // reply, while {"topic": {"id": "12"}} and {"topic": {}} go on to onResult.
            if ((detail.requireObject && !result.is_object()) || !replyNames(*named, detail.idKey, detail.askedId)) {
                if (failure)
                    failure(badReplyError());
                return;
            }
            if (onResult)
                onResult(result);
        },
        failure);
}

void ZAVOEntityListImport::jsonGetPage(int requestType, const std::string& path, const Json& parameters,
    ArrayHandler onArray, ZAVOFailure failure, std::string arrayKey)
{
    jsonGet(
        requestType, path, parameters,
        [onArray = std::move(onArray), failure, arrayKey = std::move(arrayKey)](const Json& result) {
            // An empty array is still a valid page and reaches onArray, so a first page can clear
            // its list.
            std::optional<Json> array = pageArray(result, arrayKey);
            if (!array) {
                if (failure)
                    failure(badReplyError());
                return;
            }
            if (onArray)
                onArray(*array);
        },
        failure);
}

namespace {

void saveIf(bool save)
{
    if (save)
        Context::defaultContext().save();
}

} // namespace

void ZAVOEntityListImport::retrieveFirstPageRows(const EntityDescription& entity, int requestType,
    const std::string& path, const Json& parameters, FirstPage page, PageSuccess success, ZAVOFailure failure)
{
    // Copied out first, because page is moved into the handler within the same call.
    std::string arrayKey = page.arrayKey;
    jsonGetPage(
        requestType, path, parameters,
        [&entity, page = std::move(page), success = std::move(success)](const Json& array) {
            std::vector<ObjectPtr> rows = replaceList(entity, page, array);
            // The save comes before the success handler, which therefore runs on rows already
            // saved when the page asks for that.
            saveIf(page.saveAfterImport);
            if (success)
                success(array, rows);
        },
        std::move(failure), std::move(arrayKey));
}

void ZAVOEntityListImport::retrieveFirstPage(const EntityDescription& entity, int requestType,
    const std::string& path, const Json& parameters, FirstPage page, ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveFirstPageRows(entity, requestType, path, parameters, std::move(page),
        [success = std::move(success)](const Json&, const std::vector<ObjectPtr>&) {
            if (success)
                success();
        },
        std::move(failure));
}

void ZAVOEntityListImport::retrieveNextPageRows(const EntityDescription& entity, int requestType,
    const std::string& path, const Json& parameters, NextPage page, PageSuccess success, ZAVOFailure failure)
{
    std::string arrayKey = page.arrayKey;
    jsonGetPage(
        requestType, path, parameters,
        [&entity, page = std::move(page), success = std::move(success)](const Json& array) {
            std::vector<ObjectPtr> rows = appendPage(entity, page, array);
            saveIf(page.saveAfterImport);
            if (success)
                success(array, rows);
        },
        std::move(failure), std::move(arrayKey));
}

void ZAVOEntityListImport::retrieveNextPage(const EntityDescription& entity, int requestType,
    const std::string& path, const Json& parameters, NextPage page, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    // Read before page is moved away on the next line.
    size_t pageSize = page.pageSize;
    retrieveNextPageRows(entity, requestType, path, parameters, std::move(page),
        [success = std::move(success), pageSize](const Json& array, const std::vector<ObjectPtr>&) {
            // Judged by the reply's array and not by the rows, since merging can shorten those: 20
            // entries with 3 repeats leave 17 rows, yet the page was full.
            if (success)
                success(hasMore(array, pageSize));
        },
        std::move(failure));
}

void ZAVOEntityListImport::retrieveNextPage(const EntityDescription& entity, int requestType,
    const std::string& path, const Json& parameters, List list, ZAVOMoreSuccess success, ZAVOFailure failure,
    size_t pageSize)
{
    retrieveNextPage(entity, requestType, path, parameters, NextPage { .list = std::move(list), .pageSize = pageSize },
        std::move(success), std::move(failure));
}

// The list is the set of rows flagged isFav, so a first page replaces those rows and leaves the
// entity's other rows alone.
void ZAVOEntityListImport::retrieveFavourites(const EntityDescription& entity, int requestType,
    const std::string& path, int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveFirstPage(entity, requestType, path, Json { { "queryUid", queryUid } },
        FirstPage { .list = List::flagged("isFav") }, std::move(success), std::move(failure));
}

// Adds to the same isFav list without clearing it, so rows from earlier pages stay.
void ZAVOEntityListImport::retrieveMoreFavourites(const EntityDescription& entity, int requestType,
    const std::string& path, int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveNextPage(entity, requestType, path, Json { { "queryUid", queryUid }, { "maxSeqId", maxSeqId } },
        List::flagged("isFav"), std::move(success), std::move(failure));
}
