#pragma once
// Forward declarations of the object store, for headers that only name its
// types (entity classes, list views).
#include <memory>

namespace platform::store {

class Context;
class EntityDescription;
class FetchedResultsController;
class FetchedResultsControllerDelegate;
class KeyPath;
class ManagedObject;
class Predicate;
class RelationshipDescription;
struct AttributeDescription;
struct FetchRequest;
struct IndexPath;
struct SectionInfo;
struct SortDescriptor;

using ObjectPtr = std::shared_ptr<ManagedObject>;

} // namespace platform::store
