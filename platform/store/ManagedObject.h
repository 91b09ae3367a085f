#pragma once
// One object of the store: the platform's managed object. Entity classes
// derive from it and declare their fields with the lines of Entity.h, which
// generate typed accessors over the generic storage here.
//
// An object belongs to at most one Context, which owns it (one object per
// row). Setters follow the four steps: return if unchanged, assign, keep the
// context's indexes right, report the change to the context (which saves it
// later and tells fetched-results lists after the current run-loop turn).
// Relationship setters keep the inverse end in step.
//
// Differences from the platform: there are no faults (every object is fully
// in memory); a to-many relationship is a vector without duplicates, in the
// order objects were added (after a reload, in row order), rather than an
// unordered set; a deleted object keeps its attribute values but loses its
// relationships at once, and changing it has no effect on the store.
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::store {

class Context;

class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    virtual const EntityDescription& entityDescription() const = 0;

    // Null for an object made outside a context or after its context closed.
    Context* managedObjectContext() const { return m_context; }
    // The row's number in the store, unique within its entity; 0 outside a
    // context.
    int64_t objectID() const { return m_rowId; }
    bool isDeleted() const { return m_deleted; }

    // Generic access by name, for code that works on any entity.
    // Attributes by name; nil for an unknown name.
    Value valueForKey(std::string_view attribute) const;
    // "account.uid": through to-one relationships to an attribute.
    Value valueForKeyPath(std::string_view keyPath) const;
    // The value must fit the attribute's kind (an integer for a number, a
    // text for a text, nil only where the platform has nil). False when the
    // name or the kind is wrong.
    bool setValueForKey(std::string_view attribute, const Value& value);
    // Sets an attribute from a JSON value with the import conversions
    // (ValueConversion.h). False, and nothing changed, for JSON null or a
    // value that does not convert.
    bool importValue(std::string_view attribute, const Json& value);

    ObjectPtr objectForKey(std::string_view relationship) const;                // to-one
    std::vector<ObjectPtr> objectsForKey(std::string_view relationship) const;  // to-many
    bool setObjectForKey(std::string_view relationship, const ObjectPtr& object); // to-one
    bool addObject(std::string_view relationship, const ObjectPtr& object);    // to-many
    bool removeObject(std::string_view relationship, const ObjectPtr& object); // to-many

    // Updates this object from a JSON object by attribute name (and nested
    // objects through relationship import keys), then runs didImport.
    void importValuesFromObject(const Json& object);
    // One entry per attribute: numbers and bools as such, texts, dates as
    // "yyyy-MM-dd HH:mm:ss" in the device's zone, data as Base64, and the
    // empty text for an absent value. Relationships are left out.
    Json exportDictionary() const;

    // Runs after each import of a JSON object into this object.
    virtual void didImport(const Json& object);

    // Objects known to be of entity class T, typed.
    template<class T>
    static std::vector<std::shared_ptr<T>> downcast(const std::vector<ObjectPtr>& objects)
    {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(objects.size());
        for (auto& o : objects)
            out.push_back(std::static_pointer_cast<T>(o));
        return out;
    }

protected:
    ManagedObject();

    // Storage for the accessors that Entity.h generates; `ordinal` is the
    // field's ordinal (EntityDescription.h).
    int64_t integerAt(int ordinal) const;
    double doubleAt(int ordinal) const;
    std::string textAt(int ordinal) const;
    std::optional<std::string> optionalTextAt(int ordinal) const;
    std::optional<Date> dateAt(int ordinal) const;
    std::optional<Data> dataAt(int ordinal) const;
    void setIntegerAt(int ordinal, int64_t value);
    void setDoubleAt(int ordinal, double value);
    void setTextAt(int ordinal, std::optional<std::string> value);
    void setDateAt(int ordinal, std::optional<Date> value);
    void setDataAt(int ordinal, std::optional<Data> value);

    ObjectPtr toOneAt(int ordinal) const;
    const std::vector<ObjectPtr>& toManyAt(int ordinal) const;
    void setToOneAt(int ordinal, const ObjectPtr& object);
    void setToManyAt(int ordinal, const std::vector<ObjectPtr>& objects);
    void addToManyAt(int ordinal, const ObjectPtr& object);
    void removeFromManyAt(int ordinal, const ObjectPtr& object);

    template<class T>
    static std::vector<ObjectPtr> upcast(const std::vector<std::shared_ptr<T>>& objects)
    {
        return std::vector<ObjectPtr>(objects.begin(), objects.end());
    }

private:
    friend class Context;
    friend class KeyPath;
    friend class SqliteStore;

    struct Relation {
        ObjectPtr one;
        std::vector<ObjectPtr> many;
    };

    // Attribute values are kept densely, by attribute index.
    const Value& value(const AttributeDescription& attribute) const;
    const Value& slot(int ordinal) const;
    void ensureSlots();
    // Sets a normalized value: the four steps of a setter.
    void assign(const AttributeDescription& attribute, Value value);
    void assign(int ordinal, Value value);
    void noteChanged();
    Relation& relation(const RelationshipDescription& r);
    const Relation* relationIf(const RelationshipDescription& r) const;
    bool canLink(const RelationshipDescription& r, const ObjectPtr& object) const;

    // Relationship primitives (both ends kept in step).
    void linkToOne(const RelationshipDescription& r, const ObjectPtr& object);
    void linkToMany(const RelationshipDescription& r, const ObjectPtr& object);
    void unlinkToMany(const RelationshipDescription& r, const ObjectPtr& object);
    // The end of `inverse` on `other` drops this object.
    void dropFromInverse(ManagedObject& other, const RelationshipDescription& inverse);
    // The end of `inverse` on `other` takes this object, taking it from
    // whatever object held `other` through a one-to-one before.
    void addToInverse(ManagedObject& other, const RelationshipDescription& inverse, const RelationshipDescription& forward);
    // Loading: links both ends without reporting changes.
    void linkLoaded(const RelationshipDescription& r, const ObjectPtr& object);
    void clearRelationships();

    Context* m_context = nullptr;
    int64_t m_rowId = 0;
    bool m_deleted = false;
    bool m_persisted = false; // a row exists in the store file
    bool m_dirty = false;     // changed since the last save
    bool m_inPending = false; // among the changes the observers have yet to hear of
    std::vector<Value> m_values;      // by attribute index
    std::vector<Relation> m_relations; // by relationship index
};

} // namespace platform::store
