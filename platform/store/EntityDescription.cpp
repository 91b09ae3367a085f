/*
 * Builds and checks the description of an entity kind, then answers lookups on it by name, ordinal
 * or JSON key. EntityBuilder gathers the fields in line order; the EntityDescription constructor
 * takes them over, fills its slot table and name maps, and adds itself to a process-wide list.
 * Inverses are not checked there: inverse() resolves them on first use, and storage() decides from
 * the result which end of a relationship keeps the data.
 */
#include "platform/store/EntityDescription.h"

#include <mutex>
#include <stdexcept>

namespace platform::store {

namespace {
// Column names the store file uses for itself.
bool isReservedName(std::string_view name)
{
    // Keeps the prefix free for names such as Z_File_tags from joinTableName(), so an entity's
    // table cannot collide with a join table.
    return name.starts_with("Z_");
}
} // namespace

const RelationshipDescription* RelationshipDescription::inverse() const
{
    if (!m_resolved) {
        if (!inverseName.empty()) {
            // This may describe the other entity right here. It cannot loop back, since the
            // constructor does not resolve inverses.
            const EntityDescription& dest = destination();
            const RelationshipDescription* inv = dest.relationshipNamed(inverseName);
            const std::string where = m_owner->name() + "." + name;
            if (!inv)
                throw std::logic_error(where + ": inverse '" + inverseName + "' is not a relationship of " + dest.name());
            if (&inv->destination() != m_owner || inv->inverseName != name)
                throw std::logic_error(where + ": inverse '" + dest.name() + "." + inverseName + "' does not point back");
            m_inverse = inv;
        }
        // Set only after the checks pass, so a mismatch throws again on a later call instead of
        // turning into a null inverse.
        m_resolved = true;
    }
    return m_inverse;
}

RelationshipDescription::Storage RelationshipDescription::storage() const
{
    if (!toMany)
        return Storage::Column;
    const RelationshipDescription* inv = inverse();
    if (!inv)
        return Storage::JoinTable;
    if (!inv->toMany)
        return Storage::Derived;
    // Many-to-many: one end keeps the join table, the other reads it.
    if (inv == this)
        return Storage::JoinTable;
    // Both ends compare the same two pairs and so reach opposite answers. For File.tags and
    // Tag.files, ("File", "tags") sorts before ("Tag", "files"), so File.tags keeps the table. A
    // relationship that is its own inverse would compare equal and get Derived, hence the test
    // above.
    auto mine = std::make_pair(std::string_view(m_owner->name()), std::string_view(name));
    auto theirs = std::make_pair(std::string_view(inv->m_owner->name()), std::string_view(inv->name));
    return mine < theirs ? Storage::JoinTable : Storage::Derived;
}

std::string RelationshipDescription::joinTableName() const
{
    return "Z_" + m_owner->name() + "_" + name;
}

EntityBuilder::EntityBuilder(std::string name, EntityOptions options, Factory factory)
    : m_name(std::move(name))
    , m_options(options)
    , m_factory(factory)
{
}

void EntityBuilder::attribute(int ordinal, const char* name, AttributeType type)
{
    AttributeDescription a;
    a.name = name;
    a.type = type;
    a.ordinal = ordinal;
    // Taken before the push, so the first attribute gets 0. The index counts attributes alone,
    // while the ordinal counts source lines and may skip numbers.
    a.index = int(m_attributes.size());
    m_attributes.push_back(std::move(a));
}

void EntityBuilder::addRelationship(int ordinal, const char* name, bool toMany, RelationshipOptions options,
                                    const EntityDescription& (*destination)())
{
    RelationshipDescription r;
    r.name = name;
    r.toMany = toMany;
    r.ordinal = ordinal;
    r.index = int(m_relationships.size());
    r.deleteRule = options.deleteRule;
    r.importKey = options.importKey ? options.importKey : name;
    r.inverseName = options.inverse ? options.inverse : "";
    // Stored, not called: calling it would describe the destination in the middle of describing
    // this entity, and two entities that refer to each other would recurse.
    r.m_destination = destination;
    m_relationships.push_back(std::move(r));
}

namespace {

struct DescribedKinds {
    std::mutex mutex;
    std::vector<const EntityDescription*> kinds;
};

DescribedKinds& describedKinds()
{
    static DescribedKinds kinds;
    return kinds;
}

} // namespace

std::vector<const EntityDescription*> EntityDescription::described()
{
    auto& d = describedKinds();
    // The list is copied under the lock, so a caller can walk its copy while further kinds are
    // being described.
    std::lock_guard lock(d.mutex);
    return d.kinds;
}

EntityDescription::EntityDescription(EntityBuilder&& builder)
    : m_name(std::move(builder.m_name))
    , m_attributes(std::move(builder.m_attributes))
    , m_relationships(std::move(builder.m_relationships))
    , m_importOverride(builder.m_options.importObject)
    , m_factory(builder.m_factory)
{
    auto fail = [&](const std::string& what) { throw std::logic_error("entity " + m_name + ": " + what); };
    if (m_name.empty() || isReservedName(m_name))
        fail("unusable entity name");
    // One slot per ordinal up to the highest used. Fields at ordinals 0, 1 and 3 give four slots,
    // and slot 2 keeps -1 for both kinds.
    int slots = 0;
    for (auto& a : m_attributes)
        slots = std::max(slots, a.ordinal + 1);
    for (auto& r : m_relationships)
        slots = std::max(slots, r.ordinal + 1);
    m_slots.resize(size_t(slots));

    auto addName = [&](const std::string& name, ImportTarget target) {
        if (name.empty() || isReservedName(name))
            fail("unusable property name '" + name + "'");
        if (!m_byName.emplace(name, target).second)
            fail("property '" + name + "' declared twice");
    };
    // From here on the maps hold pointers into the two vectors, so neither vector may grow or move
    // afterwards.
    for (auto& a : m_attributes) {
        addName(a.name, { &a, nullptr });
        m_slots[size_t(a.ordinal)].attribute = a.index;
        m_byImport.emplace(a.name, ImportTarget { &a, nullptr });
    }
    for (auto& r : m_relationships) {
        r.m_owner = this;
        addName(r.name, { nullptr, &r });
        m_slots[size_t(r.ordinal)].relationship = r.index;
    }
    // A relationship's import key may not hide an attribute of the same name.
    for (auto& r : m_relationships) {
        if (!m_byImport.emplace(r.importKey, ImportTarget { nullptr, &r }).second)
            fail("import key '" + r.importKey + "' of '" + r.name + "' is also an attribute's key");
    }
    if (const char* primary = builder.m_options.primaryAttribute) {
        // A relationship's name yields null here and fails like an unknown one.
        m_primary = attributeNamed(primary);
        if (!m_primary)
            fail(std::string("primary attribute '") + primary + "' is not an attribute");
        if (m_primary->type != AttributeType::Text && !isIntegerType(m_primary->type))
            fail("primary attribute must be an integer or a text");
    }
    // Registration comes last, so a description whose checks threw is not listed.
    auto& d = describedKinds();
    std::lock_guard lock(d.mutex);
    d.kinds.push_back(this);
}

const AttributeDescription* EntityDescription::attributeNamed(std::string_view name) const
{
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second.attribute;
}

const RelationshipDescription* EntityDescription::relationshipNamed(std::string_view name) const
{
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second.relationship;
}

const AttributeDescription* EntityDescription::attributeAtOrdinal(int ordinal) const
{
    // Null for an ordinal out of range, a line without a field, or a relationship's line.
    if (ordinal < 0 || ordinal >= int(m_slots.size()) || m_slots[size_t(ordinal)].attribute < 0)
        return nullptr;
    return &m_attributes[size_t(m_slots[size_t(ordinal)].attribute)];
}

const RelationshipDescription* EntityDescription::relationshipAtOrdinal(int ordinal) const
{
    if (ordinal < 0 || ordinal >= int(m_slots.size()) || m_slots[size_t(ordinal)].relationship < 0)
        return nullptr;
    return &m_relationships[size_t(m_slots[size_t(ordinal)].relationship)];
}

const EntityDescription::ImportTarget* EntityDescription::importTarget(std::string_view key) const
{
    auto it = m_byImport.find(key);
    return it == m_byImport.end() ? nullptr : &it->second;
}

} // namespace platform::store
