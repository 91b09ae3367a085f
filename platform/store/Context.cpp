/*
 * Keeps one live object per stored row and carries inserts, edits, deletes, fetches and JSON
 * imports between memory and a SQLite store. Work reaches an entity through kind(), which on first
 * use reads its rows and those of the entities it relates to; later fetches run on memory. A
 * change is recorded twice: for save(), in the dirty set or the deleted rows, and for observers,
 * in a pending list emptied at the next flush. Row maps and pending entries own objects, while the
 * dirty set and primary index hold raw pointers, which must be removed before an object is let go.
 */
#include "platform/store/Context.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/ValueConversion.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace platform::store {

namespace {

std::shared_ptr<Context>& defaultSlot()
{
    static std::shared_ptr<Context> context;
    return context;
}

// The version text names a file: keep it to what a version is made of.
bool usableVersion(const std::string& v)
{
    // Path separators are outside the accepted set, so 1.2/3 is refused while 1.2-b3 passes.
    // Refusing a leading dot also rules out a name such as "..".
    if (v.empty() || v.size() > 64 || v.front() == '.')
        return false;
    return std::all_of(v.begin(), v.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '_';
    });
}

// Sorts objects by the descriptors, then by row number; with a limit, only
// the first `limit` are put in order.
void sortObjects(std::vector<ManagedObject*>& objects, const std::vector<SortDescriptor>& sort, size_t limit)
{
    // The keys are read once per object here, so the many comparisons of a sort do not walk the
    // key paths again.
    struct Item {
        ManagedObject* object;
        std::vector<Value> keys;
    };
    std::vector<Item> items;
    items.reserve(objects.size());
    for (ManagedObject* o : objects) {
        Item item { o, {} };
        item.keys.reserve(sort.size());
        for (const SortDescriptor& d : sort)
            item.keys.push_back(d.keyPath.valueIn(*o));
        items.push_back(std::move(item));
    }
    // The first descriptor that tells two objects apart decides, turned round when it is
    // descending. If none does, the object ID settles it, so ties have a fixed order and a limit
    // cuts at the same place each time.
    auto before = [&](const Item& a, const Item& b) {
        for (size_t i = 0; i < sort.size(); ++i) {
            const std::partial_ordering order = compareValues(a.keys[i], b.keys[i]);
            if (order == std::partial_ordering::less)
                return sort[i].ascending;
            if (order == std::partial_ordering::greater)
                return !sort[i].ascending;
        }
        return a.object->objectID() < b.object->objectID();
    };
    // A limit of 0 means no limit. With limit 3 and 10 items, the first three are put in order and
    // the other seven dropped; a limit of 10 or more takes the full sort.
    if (limit && limit < items.size()) {
        std::partial_sort(items.begin(), items.begin() + ptrdiff_t(limit), items.end(), before);
        items.resize(limit);
    } else {
        std::sort(items.begin(), items.end(), before);
    }
    objects.clear();
    for (Item& item : items)
        objects.push_back(item.object);
}

} // namespace

// Equal values must hash alike or the primary index would miss them. Bytes are viewed as
// characters to use the string hash without a copy. Whatever is none of the four types gets 0,
// which is enough because the map still compares the keys themselves.
size_t Context::ValueHash::operator()(const Value& v) const
{
    if (auto i = std::get_if<int64_t>(&v))
        return std::hash<int64_t> {}(*i);
    if (auto d = std::get_if<double>(&v))
        return std::hash<double> {}(*d);
    if (auto s = std::get_if<std::string>(&v))
        return std::hash<std::string> {}(*s);
    if (auto b = std::get_if<Data>(&v))
        return std::hash<std::string_view> {}(std::string_view(reinterpret_cast<const char*>(b->data()), b->size()));
    return 0;
}

// --- opening ---------------------------------------------------------------

Context& Context::defaultContext()
{
    auto& slot = defaultSlot();
    if (!slot)
        slot = open(defaultStorePath());
    return *slot;
}

// Unless someone else shares the context, it is destroyed here, and references taken earlier from
// defaultContext() must not be used again.
void Context::resetDefaultContext()
{
    defaultSlot().reset();
}

fs::path Context::defaultStorePath()
{
    std::string version = Bundle::main().shortVersionString();
    if (!usableVersion(version))
        version = "Store";
    return Folders::applicationSupport() / (version + ".sqlite");
}

// The context must have a shared owner: scheduleFlush() uses weak_from_this(), which yields an
// empty pointer without one, and the posted flush would then do nothing.
std::shared_ptr<Context> Context::open(const fs::path& file)
{
    return std::make_shared<Context>(Passkey(), file);
}

Context::Context(Passkey, const fs::path& file)
    : m_path(file)
    , m_store(std::make_unique<SqliteStore>(file))
{
}

Context::~Context()
{
    detachAll();
}

void Context::detachAll()
{
    // Objects and their relationships point at each other; the context
    // breaks those cycles when it goes, and objects still held elsewhere
    // remain readable values.
    for (auto& [entity, kind] : m_kinds) {
        for (auto& [rowId, object] : kind->objects) {
            object->clearRelationships();
            object->m_context = nullptr;
        }
    }
    // Objects deleted since the last flush are no longer in a kind, so their pending mark is reset
    // through this list. The kinds go last because they own the objects the dirty set points to.
    for (auto& [object, change] : m_pending)
        object->m_inPending = false;
    m_pending.clear();
    m_pendingIndex.clear();
    m_dirty.clear();
    m_kinds.clear();
}

// --- kinds -----------------------------------------------------------------

Context::Kind& Context::kind(const EntityDescription& entity)
{
    if (auto it = m_kinds.find(&entity); it != m_kinds.end())
        return *it->second;
    // A mistake in the relationships of the entity shows here, on first use.
    for (const RelationshipDescription& r : entity.relationships()) {
        r.inverse();
        r.storage();
    }
    auto k = std::make_unique<Kind>();
    k->entity = &entity;
    Kind& ref = *k;
    // Registered before loading, because load() calls kind() for the related entities. If A and B
    // relate to each other, kind(A) loads B, and B's load finds A already here instead of starting
    // it again without end.
    m_kinds.emplace(&entity, std::move(k));
    load(ref);
    return ref;
}

void Context::load(Kind& k)
{
    const EntityDescription& e = *k.entity;
    const AttributeDescription* primary = e.primaryAttribute();
    struct Link {
        ManagedObject* object;
        const RelationshipDescription* relationship;
        int64_t target;
    };
    std::vector<Link> links;
    int64_t maxRowId = 0;
    auto status = m_store->loadEntity(
        e,
        [&](int64_t rowId, std::vector<Value>&& values, const std::vector<int64_t>& toOne) {
            ObjectPtr o = e.makeObject();
            o->m_context = this;
            o->m_rowId = rowId;
            o->m_persisted = true;
            o->m_values = std::move(values);
            o->m_relations.resize(e.relationships().size());
            for (const RelationshipDescription& r : e.relationships()) {
                // A target of 0 means no link. Other targets are only noted for now, since the row
                // pointed at may not have been read yet, or may belong to an entity still to be
                // loaded.
                if (!r.toMany && toOne[size_t(r.index)] != 0)
                    links.push_back({ o.get(), &r, toOne[size_t(r.index)] });
            }
            if (primary)
                indexPrimary(k, *o, o->value(*primary));
            k.objects.emplace(rowId, std::move(o));
        },
        maxRowId);
    // Numbering continues after the highest number the store reports: with 7, the next new object
    // gets 8.
    k.nextRowId = maxRowId + 1;
    if (status != SqliteStore::Status::Ok) {
        // What could not be read is lost; what was read is written afresh.
        recoverStore(m_store->lastError());
        return;
    }

    for (const RelationshipDescription& r : e.relationships()) {
        Kind& other = kind(r.destination()); // loads the other end once
        if (r.storage() != RelationshipDescription::Storage::JoinTable)
            continue;
        auto joinStatus = m_store->loadJoinTable(r, [&](int64_t source, int64_t target) {
            auto s = k.objects.find(source);
            auto t = other.objects.find(target);
            // A join row with an end that has no object in memory is skipped.
            if (s != k.objects.end() && t != other.objects.end())
                s->second->linkLoaded(r, t->second);
        });
        if (joinStatus != SqliteStore::Status::Ok) {
            recoverStore(m_store->lastError());
            return;
        }
    }
    // Each destination has had its rows read by now, even in a cycle, because load() reads an
    // entity's rows before it follows the relationships. A target that still has no object leaves
    // the link unset.
    for (const Link& link : links) {
        Kind& other = kind(link.relationship->destination());
        auto t = other.objects.find(link.target);
        if (t != other.objects.end())
            link.object->linkLoaded(*link.relationship, t->second);
    }
}

// After the store has recovered, earlier row deletions no longer apply, and each object in memory
// counts as unsaved and dirty. The next save() therefore writes them all: with 4 objects of which
// 1 was edited, 4 are written. The dirty test keeps the flag and the set in step.
void Context::recoverStore(const std::string& reason)
{
    m_store->recover(reason);
    m_deletedRows.clear();
    for (auto& [entity, kind] : m_kinds) {
        for (auto& [rowId, object] : kind->objects) {
            object->m_persisted = false;
            if (!object->m_dirty) {
                object->m_dirty = true;
                m_dirty.insert(object.get());
            }
        }
    }
}

// --- primary index -----------------------------------------------------------

void Context::indexPrimary(Kind& k, ManagedObject& object, const Value& value)
{
    // Nil is left out, so an object without a primary value is not found through the index. Each
    // value has a list because nothing here stops two objects from sharing one.
    if (!isNil(value))
        k.primaryIndex[value].push_back(&object);
}

// The value must be the one the object was indexed under. A value with no list, nil included,
// changes nothing, and a list that becomes empty is erased so that the map does not gather dead
// keys.
void Context::unindexPrimary(Kind& k, ManagedObject& object, const Value& value)
{
    auto it = k.primaryIndex.find(value);
    if (it == k.primaryIndex.end())
        return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &object), list.end());
    if (list.empty())
        k.primaryIndex.erase(it);
}

// Changing 5 to 7 takes the object off the list for 5 and puts it on the list for 7. Both values
// are passed in, so the result does not depend on which one the object holds during the call.
void Context::primaryValueWillChange(ManagedObject& object, const Value& oldValue, const Value& newValue)
{
    Kind& k = kind(object.entityDescription());
    unindexPrimary(k, object, oldValue);
    indexPrimary(k, object, newValue);
}

ObjectPtr Context::findByPrimary(Kind& k, const Value& value)
{
    auto it = k.primaryIndex.find(value);
    if (it == k.primaryIndex.end() || it->second.empty())
        return nullptr;
    // Among duplicates the lowest row number wins. The list is in order of indexing, which differs
    // from row order once a value has been edited, so the minimum has to be searched for.
    ManagedObject* first = *std::min_element(it->second.begin(), it->second.end(),
                                             [](ManagedObject* a, ManagedObject* b) { return a->m_rowId < b->m_rowId; });
    return first->shared_from_this();
}

// --- changes -----------------------------------------------------------------

void Context::objectDidChange(ManagedObject& object)
{
    // The two marks end at different times, dirty at a successful save and pending at a flush. An
    // object edited after a flush but before a save is thus reported again though it is already
    // dirty. If it is still pending its entry stands, so editing a new object leaves it reported
    // as inserted.
    if (!object.m_dirty) {
        object.m_dirty = true;
        m_dirty.insert(&object);
    }
    if (!object.m_inPending)
        note(object.shared_from_this(), Change::Updated);
}

// Keeps one entry per object and folds later changes into it: inserted then deleted becomes None,
// updated then deleted becomes Deleted, and a later update alters nothing. Entries stay in place
// until the flush, so the positions in m_pendingIndex remain right. The entry also keeps a deleted
// object alive until the observers have been told.
void Context::note(const ObjectPtr& object, Change change)
{
    auto it = m_pendingIndex.find(object.get());
    if (it == m_pendingIndex.end()) {
        m_pendingIndex.emplace(object.get(), m_pending.size());
        m_pending.emplace_back(object, change);
        object->m_inPending = true;
        scheduleFlush();
        return;
    }
    Change& current = m_pending[it->second].second;
    if (change == Change::Deleted)
        current = current == Change::Inserted ? Change::None : Change::Deleted;
    else if (change == Change::Inserted)
        current = Change::Inserted;
}

void Context::scheduleFlush()
{
    if (m_flushPosted)
        return;
    m_flushPosted = true;
    // The task holds a weak pointer, so a waiting flush does not keep the context alive and does
    // nothing if the context has gone.
    RunLoop::main().post([weak = weak_from_this()] {
        if (auto context = weak.lock())
            context->processPendingChanges();
    });
}

// The context keeps a weak pointer, which leaves the returned token as the handler's owner. A
// caller that drops the token at once hears nothing.
std::shared_ptr<void> Context::observeChanges(ChangeHandler handler)
{
    auto h = std::make_shared<ChangeHandler>(std::move(handler));
    m_observers.push_back(h);
    return h;
}

void Context::processPendingChanges()
{
    m_flushPosted = false;
    if (m_pending.empty())
        return;
    // The list is taken away and the marks are reset before anyone is told. An edit made inside a
    // handler then starts a new list and posts its own flush, instead of altering the list being
    // handed out.
    auto pending = std::move(m_pending);
    m_pending.clear();
    m_pendingIndex.clear();
    Changes changes;
    for (auto& [object, change] : pending) {
        object->m_inPending = false;
        switch (change) {
        case Change::Inserted: changes.inserted.push_back(object); break;
        case Change::Updated: changes.updated.push_back(object); break;
        case Change::Deleted: changes.deleted.push_back(object); break;
        case Change::None: break;
        }
    }
    // This happens, for example, when the one change was an object inserted and deleted in the
    // same turn.
    if (changes.empty())
        return;
    // Observers may come and go while they are told.
    auto observers = m_observers;
    // The locked pointer keeps a handler alive while it runs, even if it drops its own token. A
    // handler released by an earlier one is skipped, and one added meanwhile waits for the next
    // report.
    for (auto& weak : observers) {
        if (auto handler = weak.lock())
            (*handler)(changes);
    }
    std::erase_if(m_observers, [](const std::weak_ptr<ChangeHandler>& w) { return w.expired(); });
}

// --- objects -----------------------------------------------------------------

ObjectPtr Context::insertObject(const EntityDescription& entity)
{
    Kind& k = kind(entity);
    ObjectPtr o = entity.makeObject();
    o->m_context = this;
    // The row number is given out now rather than at save, and it is not handed back if the object
    // is deleted first.
    o->m_rowId = k.nextRowId++;
    o->ensureSlots();
    if (const AttributeDescription* primary = entity.primaryAttribute())
        indexPrimary(k, *o, o->value(*primary));
    k.objects.emplace(o->m_rowId, o);
    // Marked here directly, because objectDidChange() would note the object as Updated instead of
    // Inserted.
    o->m_dirty = true;
    m_dirty.insert(o.get());
    note(o, Change::Inserted);
    return o;
}

bool Context::deleteObject(const ObjectPtr& object)
{
    if (!object || object->m_context != this || object->m_deleted)
        return false;

    // The object and all that its cascade rules take with it.
    std::vector<ObjectPtr> closure { object };
    std::unordered_set<ManagedObject*> seen { object.get() };
    // The closure grows while it is walked, hence the index: push_back can move the elements and
    // leave an iterator dangling. The seen set admits an object once, so cascades that run in a
    // circle come to an end.
    for (size_t i = 0; i < closure.size(); ++i) {
        ManagedObject* o = closure[i].get();
        for (const RelationshipDescription& r : o->entityDescription().relationships()) {
            const ManagedObject::Relation* rel = o->relationIf(r);
            if (r.deleteRule != DeleteRule::Cascade || !rel)
                continue;
            auto visit = [&](const ObjectPtr& t) {
                if (t && !t->m_deleted && seen.insert(t.get()).second)
                    closure.push_back(t);
            };
            if (r.toMany) {
                for (const ObjectPtr& t : rel->many)
                    visit(t);
            } else {
                visit(rel->one);
            }
        }
    }
    // Deny rules are checked for the whole closure before anything is changed, so a refusal has
    // nothing to undo. A related object that is itself in the closure does not block: if A
    // cascades to B and B denies while A is set, deleting A takes both.
    for (const ObjectPtr& o : closure) {
        for (const RelationshipDescription& r : o->entityDescription().relationships()) {
            const ManagedObject::Relation* rel = o->relationIf(r);
            if (r.deleteRule != DeleteRule::Deny || !rel)
                continue;
            auto blocks = [&](const ObjectPtr& t) { return t && !t->m_deleted && !seen.count(t.get()); };
            bool denied = r.toMany ? std::any_of(rel->many.begin(), rel->many.end(), blocks) : blocks(rel->one);
            if (denied) {
                log::warn("store: deleting a {} is denied while its {} is set", o->entityDescription().name(), r.name);
                return false;
            }
        }
    }

    // All are marked before any link is touched, so the next loop can tell survivors from objects
    // that are going too. Survivors alone need the deleted object dropped from their end.
    for (const ObjectPtr& o : closure)
        o->m_deleted = true;
    for (const ObjectPtr& o : closure) {
        for (const RelationshipDescription& r : o->entityDescription().relationships()) {
            const ManagedObject::Relation* rel = o->relationIf(r);
            const RelationshipDescription* inverse = r.inverse();
            if (!rel || !inverse || r.deleteRule == DeleteRule::NoAction)
                continue;
            // A copy, so the loop does not depend on the object's own list staying unchanged
            // during dropFromInverse().
            std::vector<ObjectPtr> related = r.toMany ? rel->many : std::vector<ObjectPtr> { rel->one };
            for (const ObjectPtr& t : related) {
                if (t && !t->m_deleted)
                    o->dropFromInverse(*t, *inverse);
            }
        }
        o->clearRelationships();
    }
    // Removes each object from the context's records while the closure still holds it, so erasing
    // it from the row map cannot free it midway. It must leave the dirty set, or save() could
    // follow a dangling pointer. An object that was not persisted has no row to delete, hence the
    // m_persisted test.
    for (const ObjectPtr& o : closure) {
        const EntityDescription& e = o->entityDescription();
        Kind& k = kind(e);
        if (const AttributeDescription* primary = e.primaryAttribute())
            unindexPrimary(k, *o, o->value(*primary));
        k.objects.erase(o->m_rowId);
        if (o->m_dirty) {
            m_dirty.erase(o.get());
            o->m_dirty = false;
        }
        if (o->m_persisted)
            m_deletedRows.emplace_back(&e, o->m_rowId);
        note(o, Change::Deleted);
        o->m_context = nullptr;
    }
    return true;
}

// --- fetching ----------------------------------------------------------------

std::vector<ManagedObject*> Context::candidates(Kind& k, const Predicate& predicate)
{
    // Returns the objects that could match, in row order on both paths; callers still evaluate the
    // full predicate. When the predicate requires a primary value, the index gives a short list.
    // The shortcut is taken if normalizing leaves the value unchanged, since the index looks up
    // exact values; otherwise the whole entity is returned.
    std::vector<ManagedObject*> out;
    if (const AttributeDescription* primary = k.entity->primaryAttribute()) {
        if (const Value* required = predicate.requiredValue(primary->name)) {
            if (auto value = normalizedValue(primary->type, *required); value && *value == *required) {
                if (auto it = k.primaryIndex.find(*value); it != k.primaryIndex.end())
                    out = it->second;
                std::sort(out.begin(), out.end(), [](ManagedObject* a, ManagedObject* b) { return a->m_rowId < b->m_rowId; });
                return out;
            }
        }
    }
    out.reserve(k.objects.size());
    for (auto& [rowId, object] : k.objects)
        out.push_back(object.get());
    return out;
}

std::vector<ObjectPtr> Context::execute(const FetchRequest& request)
{
    if (!request.entity)
        return {};
    Kind& k = kind(*request.entity);
    const bool sorted = !request.sortDescriptors.empty();
    std::vector<ManagedObject*> matched;
    for (ManagedObject* o : candidates(k, request.predicate)) {
        if (!request.predicate.evaluate(*o))
            continue;
        matched.push_back(o);
        // Candidates come in row order, so an unsorted fetch may stop early: with limit 2 and rows
        // 2, 3 and 5 matching, it ends at row 3. A sorted fetch needs all the matches, as a later
        // one may sort first, and sortObjects() applies the limit.
        if (!sorted && request.fetchLimit && matched.size() == request.fetchLimit)
            break;
    }
    if (sorted)
        sortObjects(matched, request.sortDescriptors, request.fetchLimit);
    std::vector<ObjectPtr> out;
    out.reserve(matched.size());
    for (ManagedObject* o : matched)
        out.push_back(o->shared_from_this());
    return out;
}

// Without sort descriptors this gives the match with the lowest row number, and null when nothing
// matches.
ObjectPtr Context::findFirst(const EntityDescription& entity, const Predicate& predicate, const std::vector<SortDescriptor>& sort)
{
    FetchRequest request;
    request.entity = &entity;
    request.predicate = predicate;
    request.sortDescriptors = sort;
    request.fetchLimit = 1;
    auto found = execute(request);
    return found.empty() ? nullptr : found.front();
}

size_t Context::count(const EntityDescription& entity, const Predicate& predicate)
{
    Kind& k = kind(entity);
    if (predicate.matchesAll())
        return k.objects.size();
    size_t n = 0;
    for (ManagedObject* o : candidates(k, predicate))
        n += predicate.evaluate(*o) ? 1 : 0;
    return n;
}

void Context::truncate(const EntityDescription& entity)
{
    Kind& k = kind(entity);
    // An owning copy is needed because deleteObject() erases from the map, and a cascade may erase
    // several entries at once. Objects already taken by a cascade are skipped below, and those
    // held by a deny rule remain.
    std::vector<ObjectPtr> all;
    all.reserve(k.objects.size());
    for (auto& [rowId, object] : k.objects)
        all.push_back(object);
    for (const ObjectPtr& o : all) {
        if (!o->m_deleted)
            deleteObject(o);
    }
}

void Context::truncateAllExcept(const std::set<std::string>& kept)
{
    std::set<std::string> described;
    std::vector<const EntityDescription*> emptied;
    for (const EntityDescription* entity : EntityDescription::described()) {
        described.insert(entity->name());
        if (!kept.count(entity->name()))
            emptied.push_back(entity);
    }
    // A deny rule may refuse a delete until the object it guards is gone
    // too: pass again while a pass deletes something.
    for (size_t pass = 0; pass <= emptied.size(); ++pass) {
        // Suppose A denies while its B is set. The first pass refuses A and deletes B, giving
        // before 2 and after 1; once that has cleared the link, the second pass deletes A and
        // after is 0. A pass that deletes nothing ends the loop with the refused objects left.
        size_t before = 0, after = 0;
        for (const EntityDescription* entity : emptied) {
            before += count(*entity);
            truncate(*entity);
            after += count(*entity);
        }
        if (after == 0 || after == before)
            break;
    }
    if (!m_store)
        return;
    // These names have no description to load objects through, so the store clears them at once,
    // without waiting for save(). A failure is logged and the remaining names are still tried.
    for (const std::string& name : m_store->storedEntityNames()) {
        if (kept.count(name) || described.count(name))
            continue;
        if (m_store->clearStoredEntity(name) != SqliteStore::Status::Ok)
            log::error("store: could not clear {}: {}", name, m_store->lastError());
    }
}

// --- import ------------------------------------------------------------------

ObjectPtr Context::importFromObject(const EntityDescription& entity, const Json& object)
{
    // An entity's own import can use importFromObjectDefault() for the ordinary work. Calling
    // importFromObject() for the same entity and JSON would lead straight back to it.
    if (ImportOverride own = entity.importOverride())
        return own(*this, object);
    return importFromObjectDefault(entity, object);
}

ObjectPtr Context::importFromObjectDefault(const EntityDescription& entity, const Json& object)
{
    if (!object.is_object())
        return nullptr;
    ObjectPtr o;
    if (const AttributeDescription* primary = entity.primaryAttribute()) {
        // If an object with primary value 7 exists, JSON carrying 7 updates it. A missing, null or
        // unconvertible value gives nothing to match on, so a new object is inserted.
        if (auto it = object.find(primary->name); it != object.end()) {
            if (auto value = importedValue(primary->type, *it); value && !isNil(*value))
                o = findByPrimary(kind(entity), *value);
        }
    }
    if (!o)
        o = insertObject(entity);
    importValues(*o, object);
    return o;
}

void Context::importValues(ManagedObject& object, const Json& values)
{
    const EntityDescription& e = object.entityDescription();
    if (values.is_object()) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            const EntityDescription::ImportTarget* target = e.importTarget(it.key());
            if (!target)
                continue;
            const Json& value = it.value();
            if (const AttributeDescription* a = target->attribute) {
                // A value that importedValue() gives no result for leaves the attribute as it was.
                if (auto v = importedValue(a->type, value))
                    object.assign(*a, std::move(*v));
                continue;
            }
            const RelationshipDescription& r = *target->relationship;
            // A child is fully imported, its own nested children included, before it is linked.
            // For a to-one relationship anything but an object, null included, leaves the present
            // link alone.
            if (!r.toMany) {
                if (value.is_object()) {
                    if (ObjectPtr child = importFromObject(r.destination(), value))
                        object.linkToOne(r, child);
                }
            } else if (value.is_array()) {
                for (const Json& element : value) {
                    if (!element.is_object())
                        continue;
                    if (ObjectPtr child = importFromObject(r.destination(), element))
                        object.linkToMany(r, child);
                }
            } else if (value.is_object()) {
                // A single object is taken as a list of one.
                if (ObjectPtr child = importFromObject(r.destination(), value))
                    object.linkToMany(r, child);
            }
        }
    }
    object.didImport(values);
}

std::vector<ObjectPtr> Context::importFromArray(const EntityDescription& entity, const Json& array,
                                                const std::function<void(ManagedObject&, const Json&)>& hook)
{
    // The result can be shorter than the array, so positions need not correspond. Two elements
    // that match the same existing object put it in the result twice, and the hook runs for both.
    std::vector<ObjectPtr> out;
    if (!array.is_array())
        return out;
    out.reserve(array.size());
    for (const Json& element : array) {
        if (!element.is_object())
            continue;
        ObjectPtr o = importFromObject(entity, element);
        if (!o)
            continue;
        if (hook)
            hook(*o, element);
        out.push_back(std::move(o));
    }
    return out;
}

// --- saving ------------------------------------------------------------------

bool Context::save(Error* error)
{
    // Observers are told first, so edits they make to objects go into this same save.
    processPendingChanges();
    if (!hasChanges())
        return true;
    // The second round is for a store found damaged during the first. recoverStore() changes what
    // has to be written, so the batch is built anew each time; a second failure of whatever kind
    // ends the loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SqliteStore::Batch batch;
        batch.deletions = m_deletedRows;
        batch.writes.assign(m_dirty.begin(), m_dirty.end());
        // Row order within each table keeps the writes sequential in the file.
        std::sort(batch.writes.begin(), batch.writes.end(), [](const ManagedObject* a, const ManagedObject* b) {
            const std::string& an = a->entityDescription().name();
            const std::string& bn = b->entityDescription().name();
            return an != bn ? an < bn : a->m_rowId < b->m_rowId;
        });
        for (auto& [entity, kind] : m_kinds) {
            // A nextRowId above 1 means numbers have been used. With rows 1 to 5 and row 5
            // deleted, the batch still reports 5, although the highest remaining row is 4.
            if (kind->nextRowId > 1)
                batch.maxRowIds.emplace_back(entity, kind->nextRowId - 1);
        }
        const SqliteStore::Status status = m_store->save(batch);
        if (status == SqliteStore::Status::Ok) {
            // The marks are cleared after the store reports success. A failed save leaves them
            // set, so the next call tries the same objects again.
            for (ManagedObject* o : m_dirty) {
                o->m_dirty = false;
                o->m_persisted = true;
            }
            m_dirty.clear();
            m_deletedRows.clear();
            return true;
        }
        if (status != SqliteStore::Status::Damaged || attempt > 0)
            break;
        recoverStore(m_store->lastError());
    }
    log::error("store: saving failed: {}", m_store->lastError());
    // The caller gets a fixed code and text, while the store's own message goes to the log.
    if (error)
        *error = Error("NSCocoaErrorDomain", 134030, "The store could not be saved.");
    return false;
}

} // namespace platform::store
