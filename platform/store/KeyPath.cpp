/*
 * Turns a dotted path into relationship ordinals ending in one attribute, then walks them from an
 * object to read the value. The constructor splits the text, resolve matches the pieces to an
 * entity, and valueIn runs resolve when the object's entity differs from the last one. The result
 * sits in mutable members, so even a const read can write to them.
 */
#include "platform/store/KeyPath.h"

#include "platform/foundation/Logger.h"
#include "platform/store/ManagedObject.h"

namespace platform::store {

KeyPath::KeyPath(std::string path)
    : m_path(std::move(path))
{
    // For "account.uid" the dot is at 7, giving "account", and the second pass starts at 8 and
    // takes the rest. An empty path still yields one empty component.
    size_t start = 0;
    while (true) {
        size_t dot = m_path.find('.', start);
        m_components.push_back(m_path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
}

bool KeyPath::resolve(const EntityDescription& entity) const
{
    // Recorded before the outcome is known, so a failing path is not resolved and logged again for
    // the next object of this entity.
    m_entity = &entity;
    m_ordinals.clear();
    m_attribute = nullptr;
    m_valid = false;
    const EntityDescription* current = &entity;
    for (size_t i = 0; i < m_components.size(); ++i) {
        const std::string& name = m_components[i];
        if (i + 1 == m_components.size()) {
            const AttributeDescription* a = current->attributeNamed(name);
            if (!a)
                break;
            m_attribute = a;
            m_valid = true;
        } else {
            const RelationshipDescription* r = current->relationshipNamed(name);
            if (!r || r->toMany)
                break;
            m_ordinals.push_back(r->ordinal);
            current = &r->destination();
        }
    }
    if (!m_valid)
        log::error("store: key path '{}' names no attribute of {}", m_path, entity.name());
    return m_valid;
}

Value KeyPath::valueIn(const ManagedObject& object) const
{
    const EntityDescription& entity = object.entityDescription();
    if (m_entity != &entity)
        resolve(entity);
    if (!m_valid)
        return {};
    const ManagedObject* current = &object;
    // Keeps the object that current points to alive during the walk.
    ObjectPtr hold;
    for (int ordinal : m_ordinals) {
        hold = current->toOneAt(ordinal);
        if (!hold)
            return {};
        current = hold.get();
    }
    return current->value(*m_attribute);
}

} // namespace platform::store
