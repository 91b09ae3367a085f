#pragma once
// A live query for a list on screen: the platform's fetched-results
// controller. It fetches once (performFetch), then follows the context's
// change reports: after each turn of the main run loop that changed objects
// of its entity it updates its sections and tells its delegate, between
// controllerWillChangeContent and controllerDidChangeContent, which sections
// were inserted or deleted and which objects were inserted, deleted, moved
// or updated.
//
// Index paths are given as the platform gives them: a deletion's (and a
// section deletion's) index refers to the sections before the change, an
// insertion's to the sections after it, a move and an update carry both. An
// updated object that stays in the list is reported as moved when its place
// among the objects that stayed changed (or its section did), else as
// updated. Objects whose place shifted only because others came or went are
// not reported.
//
// Sections: without a section key path there is always exactly one section
// (possibly empty). With one, objects are grouped by the key's value as text
// (numbers in decimal, a bool as "0"/"1", nil as ""), sections in the order
// of their first object; the first sort key is expected to order the
// sections, as on the platform.
//
// The fetch limit bounds only the first fetch; objects that come later are
// all shown. Caches: nothing is kept on disk (the lists are rebuilt from
// memory faster than a cache could be read), so a cache name only marks the
// list; deleteCacheWithName forgets the name, and with an empty name every
// name, so code written for the platform's caches runs unchanged.
#include "platform/foundation/Error.h"
#include "platform/store/Context.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/KeyPath.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform::store {

struct IndexPath {
    size_t section = 0;
    size_t row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

// The platform's change type values.
enum class ChangeType { Insert = 1, Delete = 2, Move = 3, Update = 4 };

struct SectionInfo {
    std::string name;
    std::vector<ObjectPtr> objects;
    size_t numberOfObjects() const { return objects.size(); }
};

class FetchedResultsController;

class FetchedResultsControllerDelegate {
public:
    virtual ~FetchedResultsControllerDelegate() = default;
    virtual void controllerWillChangeContent(FetchedResultsController&) { }
    virtual void controllerDidChangeSection(FetchedResultsController&, const SectionInfo& /*section*/,
                                            size_t /*sectionIndex*/, ChangeType) { }
    virtual void controllerDidChangeObject(FetchedResultsController&, const ObjectPtr& /*object*/,
                                           std::optional<IndexPath> /*indexPath*/, ChangeType,
                                           std::optional<IndexPath> /*newIndexPath*/) { }
    virtual void controllerDidChangeContent(FetchedResultsController&) { }
};

class FetchedResultsController {
public:
    FetchedResultsController(FetchRequest request, Context& context, std::string sectionNameKeyPath = {},
                             std::string cacheName = {});
    ~FetchedResultsController();
    FetchedResultsController(const FetchedResultsController&) = delete;
    FetchedResultsController& operator=(const FetchedResultsController&) = delete;

    const FetchRequest& fetchRequest() const { return m_request; }
    const std::string& sectionNameKeyPath() const { return m_sectionKeyPath; }
    const std::string& cacheName() const { return m_cacheName; }
    void setDelegate(std::weak_ptr<FetchedResultsControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // Fetches now and follows the context's changes from here on. False
    // (with `error`) when the context is gone or the request has no entity.
    bool performFetch(Error* error = nullptr);

    const std::vector<SectionInfo>& sections() const { return m_sections; }
    // All objects in section order.
    std::vector<ObjectPtr> fetchedObjects() const;
    // Null for an index path outside the sections.
    ObjectPtr objectAtIndexPath(const IndexPath& indexPath) const;
    template<class T>
    std::shared_ptr<T> objectAt(const IndexPath& indexPath) const
    {
        return std::static_pointer_cast<T>(objectAtIndexPath(indexPath));
    }
    std::optional<IndexPath> indexPathForObject(const ManagedObject& object) const;

    static void deleteCacheWithName(const std::string& name);
    static bool hasCacheWithName(const std::string& name);

private:
    void contextDidChange(const Context::Changes& changes);
    std::string sectionName(const ManagedObject& object) const;
    void rebuildSections();

    FetchRequest m_request;
    std::weak_ptr<Context> m_context;
    std::string m_sectionKeyPath;
    std::optional<KeyPath> m_sectionKey;
    std::string m_cacheName;
    std::weak_ptr<FetchedResultsControllerDelegate> m_delegate;
    std::shared_ptr<void> m_observation;
    // Expires with the controller: a delegate may drop the controller from
    // inside a report, after which the report must not go on.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
    std::vector<ObjectPtr> m_objects; // in fetch order
    std::unordered_set<const ManagedObject*> m_members;
    std::vector<SectionInfo> m_sections;
};

} // namespace platform::store
