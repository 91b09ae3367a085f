#pragma once
// The conventions every entity class shares, in one place: how an operation
// reaches the service, how a list is cached in the object store under its
// list tag, the highest-id marks in the settings store, the single-row
// caches, and the hook that links a nested "user" to its Account. An entity
// states only its own tags, paths and deviations:
//
//     using List = ZAVOEntityListImport::List;
//     void Question::retrieveAllSuccess(ZAVOSuccess success, ZAVOFailure failure)
//     {
//         ZAVOEntityListImport::retrieveFirstPage<Question>(2, "question/list.json", Json::object(),
//             { .list = List::tagged("type", 1), .marks = { { "maxQuestionID" } } }, success, failure);
//     }
//     void Question::didImport(const Json& object) { ZAVOEntityListImport::linkAuthor(*this, object); }
//
// A list is the set of rows a first page replaces (a predicate such as
// "type = 1" or "isFav = YES") and what joining it does to an imported row
// (set the tag or the flag). A first page deletes the list's rows, imports
// the reply's array, marks every imported row and raises the marks; a next
// page imports and marks, deletes nothing, and reports more pages when the
// reply held a full page. Rows of other lists are never touched.
//
// Everything here runs on the main run loop (the HTTP clients call back
// there) and works on the default object context. Callbacks that are not
// given are skipped. On failure the store stays as it was.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Predicate.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The callbacks of entity operations: a first page or a change reports
// success without arguments, a next page whether more pages exist, and every
// failure its error (a ZAVOError for a service error, the platform's error
// otherwise).
using ZAVOSuccess = std::function<void()>;
using ZAVOMoreSuccess = std::function<void(bool hasMore)>;
using ZAVOFailure = std::function<void(const platform::Error& error)>;
// The "result" of a successful reply (null when the reply had none).
using ZAVOResultHandler = std::function<void(const platform::Json& result)>;

class ZAVOEntityListImport {
public:
    ZAVOEntityListImport() = delete;

    using ObjectPtr = platform::store::ObjectPtr;
    using EntityDescription = platform::store::EntityDescription;
    using ManagedObject = platform::store::ManagedObject;

    // A next page holding this many rows or more means more pages exist,
    // whatever page size was asked for.
    static constexpr size_t kPageSize = 20;

    // One cached list of an entity.
    struct List {
        // The rows a first page replaces.
        platform::store::Predicate rows;
        // What joining the list does to an imported row.
        std::function<void(ManagedObject&)> mark;

        // Rows whose integer attribute equals `value` ("type = N").
        static List tagged(std::string attribute, int64_t value);
        // Rows whose boolean attribute is set ("isFav = YES").
        static List flagged(std::string attribute);
        // Any rows, any mark, typed.
        template<class T>
        static List of(platform::store::Predicate rows, std::function<void(T&)> mark)
        {
            return { std::move(rows), [mark = std::move(mark)](ManagedObject& o) {
                        if (mark)
                            mark(static_cast<T&>(o));
                    } };
        }
    };

    // A highest-id mark: the integer setting `settingsKey` is raised to the
    // largest `attribute` among a first page's rows (only raised, never
    // lowered; a date attribute counts in whole seconds). With
    // `writeThrough` the settings store is written at once.
    struct Mark {
        std::string settingsKey;
        std::string attribute = "seqId";
        bool writeThrough = false;
    };

    struct FirstPage {
        List list;
        std::vector<Mark> marks = {};
        // Some lists keep what they show when the service sends no rows.
        bool keepOnEmptyPage = false;
    };

    // --- store steps ---------------------------------------------------------
    // First page: deletes the list's rows, imports `array` (not an array
    // counts as empty), marks each imported row, raises the marks. Returns
    // the imported rows in reply order.
    static std::vector<ObjectPtr> replaceList(const EntityDescription& entity, const FirstPage& page,
        const platform::Json& array);
    // Next page: imports and marks; deletes nothing.
    static std::vector<ObjectPtr> appendList(const EntityDescription& entity, const List& list,
        const platform::Json& array);
    static void raiseMarks(const std::vector<Mark>& marks, const std::vector<ObjectPtr>& rows);
    static bool hasMore(const platform::Json& array, size_t pageSize = kPageSize);
    // Single-row and whole-kind caches: deletes every row of the entity,
    // then imports `object` (null when it is not an object).
    static ObjectPtr replaceAll(const EntityDescription& entity, const platform::Json& object);

    // The import hook of an entity with an author: links the Account of the
    // imported object's "user" through `relationship` (Account::
    // accountForNestedUser has the rules). Call it from didImport.
    static void linkAuthor(ManagedObject& entity, const platform::Json& importedObject,
        std::string_view relationship = "account", std::string_view userKey = "user");

    // --- service calls -------------------------------------------------------
    // GET or POST `path` on the client of `requestType` (ZAVONetWorkManage).
    // `onResult` gets the reply's "result", `failure` the error. An unknown
    // request type fails at once with a bad-URL error.
    static void jsonGet(int requestType, const std::string& path, const platform::Json& parameters,
        ZAVOResultHandler onResult, ZAVOFailure failure);
    static void jsonPost(int requestType, const std::string& path, const platform::Json& parameters,
        ZAVOResultHandler onResult, ZAVOFailure failure);

    // GET, then replaceList with the reply's "result", then success().
    static void retrieveFirstPage(const EntityDescription& entity, int requestType, const std::string& path,
        const platform::Json& parameters, FirstPage page, ZAVOSuccess success, ZAVOFailure failure);
    // GET, then appendList, then success(hasMore).
    static void retrieveNextPage(const EntityDescription& entity, int requestType, const std::string& path,
        const platform::Json& parameters, List list, ZAVOMoreSuccess success, ZAVOFailure failure,
        size_t pageSize = kPageSize);

    // Typed forms.
    template<class T>
    static std::vector<std::shared_ptr<T>> replaceList(const FirstPage& page, const platform::Json& array)
    {
        return ManagedObject::downcast<T>(replaceList(T::entity(), page, array));
    }
    template<class T>
    static std::vector<std::shared_ptr<T>> appendList(const List& list, const platform::Json& array)
    {
        return ManagedObject::downcast<T>(appendList(T::entity(), list, array));
    }
    template<class T>
    static std::shared_ptr<T> replaceAll(const platform::Json& object)
    {
        return std::static_pointer_cast<T>(replaceAll(T::entity(), object));
    }
    template<class T>
    static void retrieveFirstPage(int requestType, const std::string& path, const platform::Json& parameters,
        FirstPage page, ZAVOSuccess success, ZAVOFailure failure)
    {
        retrieveFirstPage(T::entity(), requestType, path, parameters, std::move(page), std::move(success),
            std::move(failure));
    }
    template<class T>
    static void retrieveNextPage(int requestType, const std::string& path, const platform::Json& parameters,
        List list, ZAVOMoreSuccess success, ZAVOFailure failure, size_t pageSize = kPageSize)
    {
        retrieveNextPage(T::entity(), requestType, path, parameters, std::move(list), std::move(success),
            std::move(failure), pageSize);
    }
};
