/*
 * Keeps an object's attribute values and relationship ends in two vectors whose positions come
 * from the entity description. Accessors look up a description by ordinal or name and then reach
 * the slot through it. Attribute writes end in assign, which skips equal values and reports real
 * changes to the context. Relationship edits go through linkToOne, linkToMany and unlinkToMany,
 * which change this end first or last as needed and update the inverse end on the other object.
 * linkLoaded and clearRelationships bypass that reporting.
 */
#include "platform/store/ManagedObject.h"

#include "platform/foundation/Logger.h"
#include "platform/store/Context.h"
#include "platform/store/ValueConversion.h"

#include <algorithm>

namespace platform::store {

namespace {
const Value& nilValue()
{
    static const Value v;
    return v;
}

const std::vector<ObjectPtr>& noObjects()
{
    // A shared empty list lets toManyAt return a reference even when there is no stored relation
    // to refer to.
    static const std::vector<ObjectPtr> v;
    return v;
}

bool contains(const std::vector<ObjectPtr>& list, const ManagedObject* object)
{
    return std::any_of(list.begin(), list.end(), [&](const ObjectPtr& o) { return o.get() == object; });
}

bool removeFrom(std::vector<ObjectPtr>& list, const ManagedObject* object)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const ObjectPtr& o) { return o.get() == object; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}
} // namespace

ManagedObject::ManagedObject() = default;
ManagedObject::~ManagedObject() = default;

// Sizes both vectors on the first write. The constructor cannot do this, because entityDescription
// is pure virtual and the derived class does not exist yet at that point. Once filled, the vectors
// are not resized here again, so references into them stay valid while links are edited.
void ManagedObject::ensureSlots()
{
    if (!m_values.empty() || !m_relations.empty())
        return;
    const EntityDescription& e = entityDescription();
    m_values.resize(e.attributes().size());
    // Integer kinds start at 0 and Double at 0.0, while the other kinds keep the default Value and
    // so read as absent. The defaults in value() must match these.
    for (const AttributeDescription& a : e.attributes()) {
        if (isIntegerType(a.type))
            m_values[size_t(a.index)] = int64_t(0);
        else if (a.type == AttributeType::Double)
            m_values[size_t(a.index)] = 0.0;
    }
    m_relations.resize(e.relationships().size());
}

const Value& ManagedObject::value(const AttributeDescription& a) const
{
    if (size_t(a.index) < m_values.size())
        return m_values[size_t(a.index)];
    // An object not yet given its slots reads as a new row would.
    static const Value zero = int64_t(0);
    // Static because the function returns a reference, which must outlive the call.
    static const Value zeroDouble = 0.0;
    if (isIntegerType(a.type))
        return zero;
    if (a.type == AttributeType::Double)
        return zeroDouble;
    return nilValue();
}

const Value& ManagedObject::slot(int ordinal) const
{
    const AttributeDescription* a = entityDescription().attributeAtOrdinal(ordinal);
    return a ? value(*a) : nilValue();
}

void ManagedObject::noteChanged()
{
    // Objects outside a context have nobody to tell, and a deleted object must not be reported as
    // changed again.
    if (m_context && !m_deleted)
        m_context->objectDidChange(*this);
}

void ManagedObject::assign(const AttributeDescription& a, Value value)
{
    ensureSlots();
    Value& current = m_values[size_t(a.index)];
    // An equal value stops here, so setting the same value twice neither touches the primary value
    // bookkeeping nor reports a change.
    if (current == value)
        return;
    // Must run before the slot is overwritten, since the context is handed both the old and the
    // new value. The attribute is recognised by address, so the description passed in has to be
    // the entity's own instance and not a copy.
    if (m_context && !m_deleted && entityDescription().primaryAttribute() == &a)
        m_context->primaryValueWillChange(*this, current, value);
    current = std::move(value);
    noteChanged();
}

void ManagedObject::assign(int ordinal, Value value)
{
    if (const AttributeDescription* a = entityDescription().attributeAtOrdinal(ordinal))
        assign(*a, std::move(value));
}

// --- typed storage -------------------------------------------------------

int64_t ManagedObject::integerAt(int ordinal) const
{
    const Value& v = slot(ordinal);
    // A slot holding another kind, or nil, reads as 0 instead of throwing. The typed getters below
    // follow the same pattern with their own fallback.
    if (auto i = std::get_if<int64_t>(&v))
        return *i;
    return 0;
}

double ManagedObject::doubleAt(int ordinal) const
{
    const Value& v = slot(ordinal);
    if (auto d = std::get_if<double>(&v))
        return *d;
    return 0;
}

std::string ManagedObject::textAt(int ordinal) const
{
    const Value& v = slot(ordinal);
    if (auto s = std::get_if<std::string>(&v))
        return *s;
    // Absent text and empty text look the same here; optionalTextAt tells them apart.
    return {};
}

std::optional<std::string> ManagedObject::optionalTextAt(int ordinal) const
{
    const Value& v = slot(ordinal);
    if (auto s = std::get_if<std::string>(&v))
        return *s;
    return std::nullopt;
}

std::optional<Date> ManagedObject::dateAt(int ordinal) const
{
    const Value& v = slot(ordinal);
    // Dates are stored as a double of seconds since 1970, the form setDateAt writes.
    if (auto d = std::get_if<double>(&v))
        return Date(*d);
    return std::nullopt;
}

std::optional<Data> ManagedObject::dataAt(int ordinal) const
{
    const Value& v = slot(ordinal);
    if (auto d = std::get_if<Data>(&v))
        return *d;
    return std::nullopt;
}

void ManagedObject::setIntegerAt(int ordinal, int64_t value)
{
    const AttributeDescription* a = entityDescription().attributeAtOrdinal(ordinal);
    if (!a)
        return;
    // When normalizedValue gives nothing for this attribute type, the field keeps its old value
    // and the caller is not told.
    if (auto v = normalizedValue(a->type, value))
        assign(*a, std::move(*v));
}

// Unlike setIntegerAt, this and the setters below store the value without normalizing it, so the
// ordinal must belong to an attribute of the matching kind.
void ManagedObject::setDoubleAt(int ordinal, double value) { assign(ordinal, value); }

void ManagedObject::setTextAt(int ordinal, std::optional<std::string> value)
{
    assign(ordinal, value ? Value(std::move(*value)) : Value());
}

void ManagedObject::setDateAt(int ordinal, std::optional<Date> value)
{
    assign(ordinal, value ? Value(value->timeIntervalSince1970()) : Value());
}

void ManagedObject::setDataAt(int ordinal, std::optional<Data> value)
{
    assign(ordinal, value ? Value(std::move(*value)) : Value());
}

// --- generic access --------------------------------------------------------

Value ManagedObject::valueForKey(std::string_view attribute) const
{
    const AttributeDescription* a = entityDescription().attributeNamed(attribute);
    return a ? value(*a) : Value();
}

Value ManagedObject::valueForKeyPath(std::string_view keyPath) const
{
    // The KeyPath is temporary, so the path is split and resolved on each call. Code that reads
    // the same path from many objects does less work by keeping its own KeyPath.
    return KeyPath(std::string(keyPath)).valueIn(*this);
}

bool ManagedObject::setValueForKey(std::string_view attribute, const Value& value)
{
    const AttributeDescription* a = entityDescription().attributeNamed(attribute);
    if (!a)
        return false;
    auto v = normalizedValue(a->type, value);
    if (!v)
        return false;
    // Reached only with a known name and a fitting value, so a false return means nothing was
    // changed. True is also returned when the value was already the same.
    assign(*a, std::move(*v));
    return true;
}

bool ManagedObject::importValue(std::string_view attribute, const Json& value)
{
    const AttributeDescription* a = entityDescription().attributeNamed(attribute);
    if (!a)
        return false;
    auto v = importedValue(a->type, value);
    if (!v)
        return false;
    assign(*a, std::move(*v));
    return true;
}

void ManagedObject::importValuesFromObject(const Json& object)
{
    // The context takes over the whole import, so neither the loop nor the didImport call below
    // runs for an object that has one.
    if (m_context) {
        m_context->importValues(*this, object);
        return;
    }
    // Outside a context there is nothing to link nested objects to.
    if (object.is_object()) {
        // The result is ignored on purpose of the loop: a key that is unknown or does not convert
        // is skipped and the remaining keys are still applied.
        for (auto it = object.begin(); it != object.end(); ++it)
            importValue(it.key(), it.value());
    }
    // Runs even when the JSON was not an object and no attribute was set, so overrides must check
    // what they are given.
    didImport(object);
}

Json ManagedObject::exportDictionary() const
{
    // Starting from an explicit object makes an entity without attributes export as an empty
    // object and not as JSON null.
    Json out = Json::object();
    for (const AttributeDescription& a : entityDescription().attributes())
        out[a.name] = exportedValue(a.type, value(a));
    return out;
}

void ManagedObject::didImport(const Json&) { }

// --- relationships ---------------------------------------------------------

ManagedObject::Relation& ManagedObject::relation(const RelationshipDescription& r)
{
    // Creates the slots on demand, so this is the way in for writers. Readers use relationIf,
    // which leaves an untouched object as it is and returns null.
    ensureSlots();
    return m_relations[size_t(r.index)];
}

const ManagedObject::Relation* ManagedObject::relationIf(const RelationshipDescription& r) const
{
    return size_t(r.index) < m_relations.size() ? &m_relations[size_t(r.index)] : nullptr;
}

ObjectPtr ManagedObject::toOneAt(int ordinal) const
{
    const RelationshipDescription* r = entityDescription().relationshipAtOrdinal(ordinal);
    const Relation* rel = r ? relationIf(*r) : nullptr;
    return rel ? rel->one : nullptr;
}

const std::vector<ObjectPtr>& ManagedObject::toManyAt(int ordinal) const
{
    const RelationshipDescription* r = entityDescription().relationshipAtOrdinal(ordinal);
    const Relation* rel = r ? relationIf(*r) : nullptr;
    return rel ? rel->many : noObjects();
}

bool ManagedObject::canLink(const RelationshipDescription& r, const ObjectPtr& object) const
{
    if (m_deleted)
        return false;
    // Null passes because linkToOne uses it to clear the relationship; linkToMany rejects null
    // before asking.
    if (!object)
        return true;
    // Entities are compared by the address of their description, which relies on one description
    // instance per entity.
    if (&object->entityDescription() != &r.destination()) {
        log::error("store: {}.{} cannot hold an object of {}", entityDescription().name(), r.name,
                   object->entityDescription().name());
        return false;
    }
    // Two objects that are both outside a context have equal null pointers here and may be linked.
    if (object->m_deleted || object->m_context != m_context) {
        log::error("store: {}.{}: the object is deleted or belongs to another context", entityDescription().name(), r.name);
        return false;
    }
    return true;
}

// Changes only the far end; the caller updates this object's own end. The far end is cleared only
// if it really refers to this object, and a change is reported only then.
void ManagedObject::dropFromInverse(ManagedObject& other, const RelationshipDescription& inverse)
{
    Relation& rel = other.relation(inverse);
    bool changed = false;
    if (inverse.toMany) {
        changed = removeFrom(rel.many, this);
    } else if (rel.one.get() == this) {
        rel.one.reset();
        changed = true;
    }
    if (changed)
        other.noteChanged();
}

// Completes a link whose near end the caller has already set. With a to-one inverse, the other
// object can have a single holder, so it is first taken from the previous one. For example, if A's
// to-many list holds X and B adds X, X is removed from A's list, A is reported, and X then points
// to B.
void ManagedObject::addToInverse(ManagedObject& other, const RelationshipDescription& inverse,
                                 const RelationshipDescription& forward)
{
    Relation& rel = other.relation(inverse);
    if (inverse.toMany) {
        if (contains(rel.many, this))
            return;
        rel.many.push_back(shared_from_this());
    } else {
        if (rel.one.get() == this)
            return;
        // `other` leaves the object that held it through this relationship.
        if (ObjectPtr previous = rel.one) {
            Relation& prev = previous->relation(forward);
            // The to-one branch clears the previous holder only if it still points at the other
            // object; the comma expression resets the pointer and yields true.
            bool changed = forward.toMany ? removeFrom(prev.many, &other) : (prev.one.get() == &other ? (prev.one.reset(), true) : false);
            if (changed)
                previous->noteChanged();
        }
        rel.one = shared_from_this();
    }
    other.noteChanged();
}

void ManagedObject::linkToOne(const RelationshipDescription& r, const ObjectPtr& object)
{
    if (!canLink(r, object))
        return;
    Relation& rel = relation(r);
    if (rel.one == object)
        return;
    const RelationshipDescription* inverse = r.inverse();
    // This copy keeps the old object alive while its inverse end is updated and after the slot is
    // overwritten.
    ObjectPtr old = rel.one;
    if (old && inverse)
        dropFromInverse(*old, *inverse);
    rel.one = object;
    noteChanged();
    if (object && inverse)
        addToInverse(*object, *inverse, r);
}

void ManagedObject::linkToMany(const RelationshipDescription& r, const ObjectPtr& object)
{
    if (!object || !canLink(r, object))
        return;
    Relation& rel = relation(r);
    // A duplicate is ignored and keeps its place in the list.
    if (contains(rel.many, object.get()))
        return;
    rel.many.push_back(object);
    noteChanged();
    if (const RelationshipDescription* inverse = r.inverse())
        addToInverse(*object, *inverse, r);
}

void ManagedObject::unlinkToMany(const RelationshipDescription& r, const ObjectPtr& object)
{
    if (!object || m_deleted)
        return;
    Relation& rel = relation(r);
    // If the object was not in the list, its inverse end is left alone and nothing is reported.
    if (!removeFrom(rel.many, object.get()))
        return;
    noteChanged();
    if (const RelationshipDescription* inverse = r.inverse())
        dropFromInverse(*object, *inverse);
}

// Performs no canLink check and needs a non-null object. A to-one end is simply overwritten
// without detaching its former partner, so the loaded pairs must agree with each other. Linking
// the same pair again, or from its other end, adds no duplicate.
void ManagedObject::linkLoaded(const RelationshipDescription& r, const ObjectPtr& object)
{
    Relation& rel = relation(r);
    if (r.toMany) {
        if (!contains(rel.many, object.get()))
            rel.many.push_back(object);
    } else {
        rel.one = object;
    }
    if (const RelationshipDescription* inverse = r.inverse()) {
        Relation& back = object->relation(*inverse);
        if (inverse->toMany) {
            if (!contains(back.many, this))
                back.many.push_back(shared_from_this());
        } else {
            back.one = shared_from_this();
        }
    }
}

// Empties this object's ends only, without touching the inverses or reporting a change. Linked
// objects own each other through shared pointers, so a linked pair stays in memory until such a
// cycle is broken.
void ManagedObject::clearRelationships()
{
    for (Relation& rel : m_relations) {
        rel.one.reset();
        rel.many.clear();
    }
}

void ManagedObject::setToOneAt(int ordinal, const ObjectPtr& object)
{
    const RelationshipDescription* r = entityDescription().relationshipAtOrdinal(ordinal);
    if (r && !r->toMany)
        linkToOne(*r, object);
}

void ManagedObject::setToManyAt(int ordinal, const std::vector<ObjectPtr>& objects)
{
    const RelationshipDescription* r = entityDescription().relationshipAtOrdinal(ordinal);
    if (!r || !r->toMany || m_deleted)
        return;
    // A copy is needed because unlinkToMany erases from the live list during the loop. With a, b,
    // c stored and c, d, a requested, b is unlinked and d appended, giving a, c, d: objects that
    // stay keep their order, and the requested order is not applied.
    std::vector<ObjectPtr> current = relation(*r).many;
    for (const ObjectPtr& o : current) {
        if (!contains(objects, o.get()))
            unlinkToMany(*r, o);
    }
    for (const ObjectPtr& o : objects)
        linkToMany(*r, o);
}

void ManagedObject::addToManyAt(int ordinal, const ObjectPtr& object)
{
    const RelationshipDescription* r = entityDescription().relationshipAtOrdinal(ordinal);
    if (r && r->toMany)
        linkToMany(*r, object);
}

void ManagedObject::removeFromManyAt(int ordinal, const ObjectPtr& object)
{
    const RelationshipDescription* r = entityDescription().relationshipAtOrdinal(ordinal);
    if (r && r->toMany)
        unlinkToMany(*r, object);
}

ObjectPtr ManagedObject::objectForKey(std::string_view relationship) const
{
    const RelationshipDescription* r = entityDescription().relationshipNamed(relationship);
    return r && !r->toMany ? toOneAt(r->ordinal) : nullptr;
}

std::vector<ObjectPtr> ManagedObject::objectsForKey(std::string_view relationship) const
{
    const RelationshipDescription* r = entityDescription().relationshipNamed(relationship);
    // Returns a copy, so the caller can edit relationships while going through it, unlike the
    // reference from toManyAt.
    return r && r->toMany ? toManyAt(r->ordinal) : std::vector<ObjectPtr>();
}

bool ManagedObject::setObjectForKey(std::string_view relationship, const ObjectPtr& object)
{
    const RelationshipDescription* r = entityDescription().relationshipNamed(relationship);
    if (!r || r->toMany)
        return false;
    linkToOne(*r, object);
    // linkToOne returns nothing, so reading the end back is how a refused link becomes false.
    return toOneAt(r->ordinal) == object;
}

bool ManagedObject::addObject(std::string_view relationship, const ObjectPtr& object)
{
    const RelationshipDescription* r = entityDescription().relationshipNamed(relationship);
    if (!r || !r->toMany)
        return false;
    linkToMany(*r, object);
    // True also when the object was already in the list; false for null or a refused link.
    return object && contains(toManyAt(r->ordinal), object.get());
}

bool ManagedObject::removeObject(std::string_view relationship, const ObjectPtr& object)
{
    const RelationshipDescription* r = entityDescription().relationshipNamed(relationship);
    if (!r || !r->toMany)
        return false;
    unlinkToMany(*r, object);
    // True says that the relationship exists and is to-many, not that the object was in it.
    return true;
}

} // namespace platform::store
