#pragma once
// The object context: the platform's managed-object context together with
// its persistent store and the mapper's import, on SQLite. Main thread only.
//
// The context owns every object, one per row (identity map). Inserts,
// updates and deletes are visible to every reader at once; save() writes all
// of them to the store file in one transaction. The rows of an entity are
// read the first time the entity is used in the context (with the entities
// it relates to), so opening is quick whatever the file holds.
//
// Change reports: the first change in a turn of the main run loop posts one
// flush to RunLoop::main(); the flush (or an explicit processPendingChanges,
// or a save) hands the inserted, updated and deleted objects of the turn to
// the observers (fetched-results lists).
//
// The store file: one per app version, "<short version>.sqlite" in the
// application-support folder, in WAL mode. A file that is not a sound store
// is moved aside (".damaged-<time>"), logged, and a new store begins, so the
// app always starts; damage found later (reading an entity, saving) is
// handled the same way, keeping the objects in memory for the next save.
//
// Differences from the platform: predicates are callables or structured
// values, never text; a delete refused by a deny rule is refused at once
// (deleteObject returns false) rather than at save; there is no undo, no
// merge between contexts, no faulting.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::store {

class SqliteStore;

// A callable over objects of T (and not over any object): the typed
// predicate form of fetch<T>, findFirst<T> and count<T>.
template<class F, class T>
concept TypedPredicate = std::is_invocable_r_v<bool, F, const T&> && !std::is_invocable_v<F, const ManagedObject&>
    && !std::is_convertible_v<F, Predicate>;

class Context : public std::enable_shared_from_this<Context> {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    // The app's shared context on defaultStorePath(), opened on first use.
    static Context& defaultContext();
    // Tests: drops the shared context without saving; the next use opens the
    // store file again.
    static void resetDefaultContext();
    // "<short version>.sqlite" in the application-support folder.
    static std::filesystem::path defaultStorePath();
    // A context on a given store file (made when missing).
    static std::shared_ptr<Context> open(const std::filesystem::path& file);

    Context(Passkey, const std::filesystem::path& file);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const std::filesystem::path& storePath() const { return m_path; }

    // --- objects ---------------------------------------------------------
    ObjectPtr insertObject(const EntityDescription& entity);
    template<class T>
    std::shared_ptr<T> insert() { return std::static_pointer_cast<T>(insertObject(T::entity())); }
    // Deletes the object, applying the delete rules of its relationships.
    // False (and nothing deleted) when a deny rule refuses it, or when the
    // object is not a live object of this context.
    bool deleteObject(const ObjectPtr& object);

    // --- fetching --------------------------------------------------------
    std::vector<ObjectPtr> execute(const FetchRequest& request);
    ObjectPtr findFirst(const EntityDescription& entity, const Predicate& predicate = {},
                        const std::vector<SortDescriptor>& sort = {});
    size_t count(const EntityDescription& entity, const Predicate& predicate = {});
    // Deletes every object of the entity (with the delete rules).
    void truncate(const EntityDescription& entity);

    template<class T>
    std::vector<std::shared_ptr<T>> fetch(const Predicate& predicate = {}, const std::vector<SortDescriptor>& sort = {},
                                          size_t limit = 0)
    {
        return ManagedObject::downcast<T>(execute(FetchRequest::of<T>(predicate, sort, limit)));
    }
    template<class T, TypedPredicate<T> F>
    std::vector<std::shared_ptr<T>> fetch(F predicate, const std::vector<SortDescriptor>& sort = {}, size_t limit = 0)
    {
        return fetch<T>(Predicate::of<T>(std::move(predicate)), sort, limit);
    }
    template<class T>
    std::shared_ptr<T> findFirst(const Predicate& predicate = {}, const std::vector<SortDescriptor>& sort = {})
    {
        return std::static_pointer_cast<T>(findFirst(T::entity(), predicate, sort));
    }
    template<class T, TypedPredicate<T> F>
    std::shared_ptr<T> findFirst(F predicate, const std::vector<SortDescriptor>& sort = {})
    {
        return findFirst<T>(Predicate::of<T>(std::move(predicate)), sort);
    }
    template<class T>
    size_t count(const Predicate& predicate = {}) { return count(T::entity(), predicate); }
    template<class T, TypedPredicate<T> F>
    size_t count(F predicate) { return count(T::entity(), Predicate::of<T>(std::move(predicate))); }
    template<class T>
    void truncate() { truncate(T::entity()); }
    // Deletes every object of every entity kind but those named in `kept`:
    // the kinds described in this run through truncate (delete rules
    // applied, saved by the next save), and the rows of kinds that only the
    // store file knows (stored in an earlier run, not yet described in this
    // one) straight from the file.
    void truncateAllExcept(const std::set<std::string>& kept);

    // --- import ----------------------------------------------------------
    // One JSON object into the entity: the entity's own import when it has
    // one, else importFromObjectDefault. Null for what is not an object
    // (unless the entity's own import makes something of it).
    ObjectPtr importFromObject(const EntityDescription& entity, const Json& object);
    // The mapper's ordinary import: the row with the object's primary value
    // when the entity has a primary attribute and such a row exists, else a
    // new row; then importValues.
    ObjectPtr importFromObjectDefault(const EntityDescription& entity, const Json& object);
    // Each object of the array in order; elements that are not objects are
    // skipped. `hook` runs after each object's own didImport.
    std::vector<ObjectPtr> importFromArray(const EntityDescription& entity, const Json& array,
                                           const std::function<void(ManagedObject&, const Json&)>& hook = {});
    // Attributes by name (absent keys and nulls leave values as they are,
    // unknown keys are ignored), nested objects through the relationships'
    // import keys (to-one: set; to-many: added), then didImport.
    void importValues(ManagedObject& object, const Json& values);

    template<class T>
    std::shared_ptr<T> importFromObject(const Json& object)
    {
        return std::static_pointer_cast<T>(importFromObject(T::entity(), object));
    }
    template<class T>
    std::vector<std::shared_ptr<T>> importFromArray(const Json& array, const std::function<void(T&, const Json&)>& hook = {})
    {
        std::function<void(ManagedObject&, const Json&)> h;
        if (hook)
            h = [&hook](ManagedObject& o, const Json& j) { hook(static_cast<T&>(o), j); };
        return ManagedObject::downcast<T>(importFromArray(T::entity(), array, h));
    }

    // --- saving ----------------------------------------------------------
    bool hasChanges() const { return !m_dirty.empty() || !m_deletedRows.empty(); }
    // Writes every change since the last save in one transaction. On failure
    // the changes stay pending for the next save and `error` tells why.
    bool save(Error* error = nullptr);

    // --- change reports --------------------------------------------------
    struct Changes {
        std::vector<ObjectPtr> inserted;
        std::vector<ObjectPtr> updated;
        std::vector<ObjectPtr> deleted;
        bool empty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
    };
    using ChangeHandler = std::function<void(const Changes&)>;
    // The observation lasts while the returned token lives.
    [[nodiscard]] std::shared_ptr<void> observeChanges(ChangeHandler handler);
    // Hands the changes of the turn to the observers now.
    void processPendingChanges();

private:
    friend class ManagedObject;

    struct ValueHash {
        size_t operator()(const Value& v) const;
    };
    struct Kind {
        const EntityDescription* entity = nullptr;
        std::map<int64_t, ObjectPtr> objects; // by row number
        int64_t nextRowId = 1;
        std::unordered_map<Value, std::vector<ManagedObject*>, ValueHash> primaryIndex;
    };
    enum class Change { None, Inserted, Updated, Deleted };

    Kind& kind(const EntityDescription& entity);
    void load(Kind& kind);
    std::vector<ManagedObject*> candidates(Kind& kind, const Predicate& predicate);
    ObjectPtr findByPrimary(Kind& kind, const Value& value);
    void indexPrimary(Kind& kind, ManagedObject& object, const Value& value);
    void unindexPrimary(Kind& kind, ManagedObject& object, const Value& value);

    // From ManagedObject.
    void objectDidChange(ManagedObject& object);
    void primaryValueWillChange(ManagedObject& object, const Value& oldValue, const Value& newValue);

    void note(const ObjectPtr& object, Change change);
    void scheduleFlush();
    void recoverStore(const std::string& reason);
    void detachAll();

    std::filesystem::path m_path;
    std::unique_ptr<SqliteStore> m_store;
    std::unordered_map<const EntityDescription*, std::unique_ptr<Kind>> m_kinds;
    std::unordered_set<ManagedObject*> m_dirty;
    std::vector<std::pair<const EntityDescription*, int64_t>> m_deletedRows;
    std::vector<std::pair<ObjectPtr, Change>> m_pending;
    std::unordered_map<ManagedObject*, size_t> m_pendingIndex;
    bool m_flushPosted = false;
    std::vector<std::weak_ptr<ChangeHandler>> m_observers;
};

} // namespace platform::store
