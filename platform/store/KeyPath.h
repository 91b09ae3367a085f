#pragma once
// A key path such as "seqId" or "account.uid": an attribute of the object,
// or of an object reached through to-one relationships. Used by predicates,
// sort descriptors and section names. The path is resolved against an
// entity's description on first use and the resolution kept for the next
// object of the same entity.
#include "platform/store/Value.h"

#include <string>
#include <vector>

namespace platform::store {

class EntityDescription;
struct AttributeDescription;
class ManagedObject;

class KeyPath {
public:
    explicit KeyPath(std::string path);

    const std::string& string() const { return m_path; }
    // Nil when a relationship on the way is empty. A path that names no
    // attribute of the entity is a programming error: it is logged once
    // and reads as nil.
    Value valueIn(const ManagedObject& object) const;
    // The attribute's name when the path is a single component.
    bool isPlainKey() const { return m_components.size() == 1; }

private:
    bool resolve(const EntityDescription& entity) const;

    std::string m_path;
    std::vector<std::string> m_components;
    mutable const EntityDescription* m_entity = nullptr;
    mutable std::vector<int> m_ordinals; // relationships on the way
    mutable const AttributeDescription* m_attribute = nullptr;
    mutable bool m_valid = false;
};

} // namespace platform::store
