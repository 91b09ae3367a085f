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
// A page reply must hold an array where its rows belong (the "result", or
// an array inside it): anything else fails with badReplyError() and leaves
// the store as it was, so one malformed reply never empties a list the user
// has seen. A real empty array is an empty page.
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
#include <optional>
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
        // How the list tells one thing from another: the values at these
        // key paths. An imported row that the list already holds (a next
        // page repeating a row of the last) replaces the older copy; empty:
        // every imported row is a row of its own.
        std::vector<std::string> identity = {};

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
        // Where the rows are: empty for the reply's "result" itself, else the
        // key of the array inside a result object (pageArray).
        std::string arrayKey = {};
        // The store is saved after the import and before success (the lists
        // that are imported in one save of their own).
        bool saveAfterImport = false;
        // Runs when the page is about to replace the list's rows (not when an
        // empty page keeps them).
        std::function<void()> willReplace = {};
        // With a carry-over the list's previous rows stay while the page is
        // imported, are handed over with the new rows, and are deleted only
        // then: what a previous row knew can pass to its successor.
        std::function<void(const std::vector<ObjectPtr>& previous, const std::vector<ObjectPtr>& imported)>
            carryOver = {};
    };

    struct NextPage {
        List list;
        // More pages exist when a page holds this many rows or more.
        size_t pageSize = kPageSize;
        std::string arrayKey = {};
        bool saveAfterImport = false;
        // Marks some lists raise from every page, not only the first.
        std::vector<Mark> marks = {};
    };

    // A page's success with what it brought: the page's array and the rows
    // imported from it, in reply order.
    using PageSuccess = std::function<void(const platform::Json& array, const std::vector<ObjectPtr>& rows)>;
    // The array of a page reply, when it holds one.
    using ArrayHandler = std::function<void(const platform::Json& array)>;

    // The platform's bad-server-response error: a reply that cannot be what
    // was asked for.
    static platform::Error badReplyError();
    // The rows of a page reply: with an empty `arrayKey` the result itself
    // when it is an array; with a key, the array under it when the result is
    // an object (an absent or null key counts as no rows), else the result
    // itself when it is an array. nullopt for anything else.
    static std::optional<platform::Json> pageArray(const platform::Json& result, std::string_view arrayKey = {});
    // Whether a detail reply is about the object asked for: its `key`
    // member, when it has one, names `askedId` (as a number or a text). A
    // reply about another object is a malformed reply (badReplyError()),
    // never written into the object asked for.
    static bool replyNames(const platform::Json& object, std::string_view key, std::string_view askedId);

    // --- store steps ---------------------------------------------------------
    // First page: deletes the list's rows, imports `array` (not an array
    // counts as empty), marks each imported row, raises the marks. Returns
    // the imported rows in reply order.
    static std::vector<ObjectPtr> replaceList(const EntityDescription& entity, const FirstPage& page,
        const platform::Json& array);
    // Next page: imports and marks; deletes nothing.
    static std::vector<ObjectPtr> appendList(const EntityDescription& entity, const List& list,
        const platform::Json& array);
    // appendList, then raises the page's marks.
    static std::vector<ObjectPtr> appendPage(const EntityDescription& entity, const NextPage& page,
        const platform::Json& array);
    static void raiseMarks(const std::vector<Mark>& marks, const std::vector<ObjectPtr>& rows);
    // One row per thing in a list: of the rows matching `rows` and the
    // `imported` ones that share an `identity` (List::identity), only the
    // last imported stays; the others are deleted. Rows whose identity
    // values are all empty are left alone.
    static void mergeRepeats(const EntityDescription& entity, const platform::store::Predicate& rows,
        const std::vector<std::string>& identity, const std::vector<ObjectPtr>& imported);
    // The identity of a row with no id of its own: every attribute the
    // service sends, that is all but `local` ones the app sets itself.
    static std::vector<std::string> wholeRow(const EntityDescription& entity, const std::vector<std::string>& local);
    static bool hasMore(const platform::Json& array, size_t pageSize = kPageSize);
    // Single-row and whole-kind caches: deletes every row of the entity,
    // then imports `object` (null when it is not an object).
    static ObjectPtr replaceAll(const EntityDescription& entity, const platform::Json& object);

    // The import hook of an entity with an author: links the Account of the
    // imported object's "user" through `relationship` (Account::
    // accountForNestedUser has the rules). Call it from didImport.
    static void linkAuthor(ManagedObject& entity, const platform::Json& importedObject,
        std::string_view relationship = "account", std::string_view userKey = "user");

    // A text attribute whose reply value may come as an object or an array
    // (a referred object): that value is kept as its compact JSON text.
    // Call it from didImport; a text value is the mapper's already.
    static void keepObjectAsText(ManagedObject& entity, const platform::Json& importedObject, std::string_view key);

    // --- service calls -------------------------------------------------------
    // GET or POST `path` on the client of `requestType` (ZAVONetWorkManage).
    // `onResult` gets the reply's "result", `failure` the error. An unknown
    // request type fails at once with a bad-URL error.
    static void jsonGet(int requestType, const std::string& path, const platform::Json& parameters,
        ZAVOResultHandler onResult, ZAVOFailure failure);
    static void jsonPost(int requestType, const std::string& path, const platform::Json& parameters,
        ZAVOResultHandler onResult, ZAVOFailure failure);

    // A change whose reply says nothing more: POST, then success() after a
    // reply with code 0. Either callback may be empty (a delete nobody
    // waits for).
    static void syncPost(int requestType, const std::string& path, const platform::Json& parameters,
        ZAVOSuccess success, ZAVOFailure failure);

    // What a detail reply must be to reach its handler: about the object
    // asked for (replyNames on `idKey` and `askedId`, looked up in the
    // result or, with `inside`, in the result's member of that name) and,
    // with `requireObject`, an object. Without it a reply that is no object
    // reaches the handler, which says what such a reply means.
    struct Detail {
        std::string idKey;
        std::string askedId;
        bool requireObject = true;
        std::string inside = {};
    };
    // GET of one object's detail: `onResult` gets a reply that is what
    // `detail` asks for; any other reply fails with badReplyError().
    static void jsonGetDetail(int requestType, const std::string& path, const platform::Json& parameters,
        Detail detail, ZAVOResultHandler onResult, ZAVOFailure failure);

    // GET whose reply must hold a page (pageArray): `onArray` gets its
    // array; any other reply fails with badReplyError().
    static void jsonGetPage(int requestType, const std::string& path, const platform::Json& parameters,
        ArrayHandler onArray, ZAVOFailure failure, std::string arrayKey = {});

    // GET, then replaceList with the page's array, then success().
    static void retrieveFirstPage(const EntityDescription& entity, int requestType, const std::string& path,
        const platform::Json& parameters, FirstPage page, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveFirstPageRows(const EntityDescription& entity, int requestType, const std::string& path,
        const platform::Json& parameters, FirstPage page, PageSuccess success, ZAVOFailure failure);
    // GET, then appendList, then success(hasMore).
    static void retrieveNextPage(const EntityDescription& entity, int requestType, const std::string& path,
        const platform::Json& parameters, NextPage page, ZAVOMoreSuccess success, ZAVOFailure failure);
    static void retrieveNextPage(const EntityDescription& entity, int requestType, const std::string& path,
        const platform::Json& parameters, List list, ZAVOMoreSuccess success, ZAVOFailure failure,
        size_t pageSize = kPageSize);
    static void retrieveNextPageRows(const EntityDescription& entity, int requestType, const std::string& path,
        const platform::Json& parameters, NextPage page, PageSuccess success, ZAVOFailure failure);

    // A user's favourites, asked by "queryUid" (a next page also by
    // "maxSeqId"): the rows marked `isFav`; a first page replaces every
    // favourite row, whoever it belongs to.
    static void retrieveFavourites(const EntityDescription& entity, int requestType, const std::string& path,
        int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreFavourites(const EntityDescription& entity, int requestType, const std::string& path,
        int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);

    // Typed forms.
    template<class T>
    static void retrieveFavourites(int requestType, const std::string& path, int32_t queryUid, ZAVOSuccess success,
        ZAVOFailure failure)
    {
        retrieveFavourites(T::entity(), requestType, path, queryUid, std::move(success), std::move(failure));
    }
    template<class T>
    static void retrieveMoreFavourites(int requestType, const std::string& path, int32_t queryUid, int64_t maxSeqId,
        ZAVOMoreSuccess success, ZAVOFailure failure)
    {
        retrieveMoreFavourites(T::entity(), requestType, path, queryUid, maxSeqId, std::move(success),
            std::move(failure));
    }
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
    static std::vector<std::shared_ptr<T>> appendPage(const NextPage& page, const platform::Json& array)
    {
        return ManagedObject::downcast<T>(appendPage(T::entity(), page, array));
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
    template<class T>
    static void retrieveNextPage(int requestType, const std::string& path, const platform::Json& parameters,
        NextPage page, ZAVOMoreSuccess success, ZAVOFailure failure)
    {
        retrieveNextPage(T::entity(), requestType, path, parameters, std::move(page), std::move(success),
            std::move(failure));
    }
};
