#pragma once
// The description of one entity kind: its attributes and relationships, the
// attribute that identifies a row for imports, and how an object of the kind
// is made. It is what the platform's object model says about one entity; here
// it is built once, on first use, from the field lines of the entity's class
// (see Entity.h), and everything else (import, export, persistence, fetching)
// works from it.
//
// Each attribute and relationship has an ordinal, fixed by its field line in
// the class (Entity.h), through which the generated accessors reach it, and
// an index, its position among the attributes or among the relationships,
// by which objects keep their values.
#include "platform/foundation/Json.h"
#include "platform/store/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::store {

class Context;
class EntityDescription;
class ManagedObject;
using ObjectPtr = std::shared_ptr<ManagedObject>;

// An entity's own import of one JSON object, in place of the mapper's. It may
// return an existing object, make one its own way, or call
// Context::importFromObjectDefault for the ordinary import.
using ImportOverride = ObjectPtr (*)(Context& context, const Json& object);

struct EntityOptions {
    // Attribute (integer or text) that identifies a row: an import finds the
    // row with the object's value and updates it instead of adding one.
    const char* primaryAttribute = nullptr;
    ImportOverride importObject = nullptr;
};

struct RelationshipOptions {
    // Name of the relationship at the other end that mirrors this one. Both
    // ends name each other; the store keeps them in step.
    const char* inverse = nullptr;
    DeleteRule deleteRule = DeleteRule::Nullify;
    // JSON key whose nested object (to-one) or array (to-many) an import
    // brings into this relationship; the relationship's name when unset.
    const char* importKey = nullptr;
};

struct AttributeDescription {
    std::string name;
    AttributeType type;
    int ordinal = 0;
    int index = 0; // position among the attributes
};

class RelationshipDescription {
public:
    // How a relationship is kept in the store file.
    enum class Storage {
        Column,    // a to-one: the destination's row id in a column of this table
        JoinTable, // a to-many without a to-one inverse: rows of a join table
        Derived    // a to-many kept by the other end (its column or join table)
    };

    std::string name;
    bool toMany = false;
    int ordinal = 0;
    int index = 0; // position among the relationships
    DeleteRule deleteRule = DeleteRule::Nullify;
    std::string importKey;
    std::string inverseName;

    const EntityDescription& owner() const { return *m_owner; }
    const EntityDescription& destination() const { return m_destination(); }
    // The mirroring relationship, or null. Resolved on first use (the other
    // entity may be described later); a mismatch is a programming error and
    // throws std::logic_error.
    const RelationshipDescription* inverse() const;
    Storage storage() const;
    std::string joinTableName() const;

private:
    friend class EntityBuilder;
    friend class EntityDescription;
    const EntityDescription* m_owner = nullptr;
    const EntityDescription& (*m_destination)() = nullptr;
    mutable bool m_resolved = false;
    mutable const RelationshipDescription* m_inverse = nullptr;
};

// Collects the field lines of an entity class (Entity.h), then becomes its
// EntityDescription.
class EntityBuilder {
public:
    using Factory = ObjectPtr (*)();
    EntityBuilder(std::string name, EntityOptions options, Factory factory);

    void attribute(int ordinal, const char* name, AttributeType type);
    template<class Destination>
    void relationship(int ordinal, const char* name, bool toMany, RelationshipOptions options)
    {
        addRelationship(ordinal, name, toMany, options, &Destination::entity);
    }

private:
    friend class EntityDescription;
    void addRelationship(int ordinal, const char* name, bool toMany, RelationshipOptions options,
                         const EntityDescription& (*destination)());

    std::string m_name;
    EntityOptions m_options;
    Factory m_factory;
    std::vector<AttributeDescription> m_attributes;
    std::vector<RelationshipDescription> m_relationships;
};

class EntityDescription {
public:
    // Validates the fields (unique names, a usable primary attribute) and
    // throws std::logic_error on a mistake in the entity's declaration.
    explicit EntityDescription(EntityBuilder&& builder);
    EntityDescription(const EntityDescription&) = delete;
    EntityDescription& operator=(const EntityDescription&) = delete;

    const std::string& name() const { return m_name; }
    // Every entity kind described so far in this run (each kind is
    // described on its first use), in the order they were described.
    static std::vector<const EntityDescription*> described();
    const std::vector<AttributeDescription>& attributes() const { return m_attributes; }
    const std::vector<RelationshipDescription>& relationships() const { return m_relationships; }
    const AttributeDescription* attributeNamed(std::string_view name) const;
    const RelationshipDescription* relationshipNamed(std::string_view name) const;
    const AttributeDescription* attributeAtOrdinal(int ordinal) const;
    const RelationshipDescription* relationshipAtOrdinal(int ordinal) const;
    // Size of an object's value vector.
    int ordinalCount() const { return int(m_slots.size()); }

    const AttributeDescription* primaryAttribute() const { return m_primary; }
    ImportOverride importOverride() const { return m_importOverride; }
    ObjectPtr makeObject() const { return m_factory(); }

    // What a JSON key of an imported object fills: one attribute (same name)
    // or one relationship (its import key); null for keys the entity ignores.
    struct ImportTarget {
        const AttributeDescription* attribute = nullptr;
        const RelationshipDescription* relationship = nullptr;
    };
    const ImportTarget* importTarget(std::string_view key) const;

private:
    struct Slot {
        int attribute = -1;
        int relationship = -1;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
    };
    using NameMap = std::unordered_map<std::string, ImportTarget, Hash, std::equal_to<>>;

    std::string m_name;
    std::vector<AttributeDescription> m_attributes;
    std::vector<RelationshipDescription> m_relationships;
    std::vector<Slot> m_slots;
    NameMap m_byName;   // property names
    NameMap m_byImport; // JSON keys
    const AttributeDescription* m_primary = nullptr;
    ImportOverride m_importOverride = nullptr;
    EntityBuilder::Factory m_factory = nullptr;
};

} // namespace platform::store
