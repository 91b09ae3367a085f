/*
 * Keeps a sorted, sectioned list of managed objects in step with a context. performFetch fills
 * m_objects and m_members, derives m_sections and subscribes to the context. After that
 * contextDidChange sorts the reported objects into removed, added and stayed, patches m_objects
 * and rebuilds the sections. It notes the places of the changed objects before and after the
 * rebuild and works out the delegate's reports from the two. The three members must change
 * together: membership decides how the next change is read, and the sections are what callers see.
 */
#include "platform/store/FetchedResultsController.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace platform::store {

namespace {
// One set for the whole process, built on first use and shared by the controllers and the static
// cache methods.
std::set<std::string>& cacheNames()
{
    static std::set<std::string> names;
    return names;
}
} // namespace

FetchedResultsController::FetchedResultsController(FetchRequest request, Context& context, std::string sectionNameKeyPath,
                                                   std::string cacheName)
    : m_request(std::move(request))
    , m_context(context.weak_from_this())
    , m_sectionKeyPath(std::move(sectionNameKeyPath))
    , m_cacheName(std::move(cacheName))
{
    if (!m_sectionKeyPath.empty())
        m_sectionKey.emplace(m_sectionKeyPath);
    // Gives a list without a section key its one empty section even before performFetch has run.
    rebuildSections();
}

FetchedResultsController::~FetchedResultsController() = default;

void FetchedResultsController::deleteCacheWithName(const std::string& name)
{
    if (name.empty())
        cacheNames().clear();
    else
        cacheNames().erase(name);
}

bool FetchedResultsController::hasCacheWithName(const std::string& name)
{
    return cacheNames().count(name) > 0;
}

// On failure the earlier objects, sections and subscription stay as they were. On success the
// whole list is replaced and the delegate is told nothing. A second call fetches again but keeps
// the first subscription, so a change is not handled twice.
bool FetchedResultsController::performFetch(Error* error)
{
    auto context = m_context.lock();
    if (!context || !m_request.entity) {
        if (error)
            *error = Error("NSCocoaErrorDomain", 134060, "The fetch has no context or no entity.");
        return false;
    }
    m_objects = context->execute(m_request);
    m_members.clear();
    for (const ObjectPtr& o : m_objects)
        m_members.insert(o.get());
    rebuildSections();
    if (!m_observation)
        m_observation = context->observeChanges([this](const Context::Changes& changes) { contextDidChange(changes); });
    // Runs at each successful fetch, so a name forgotten by deleteCacheWithName is back after the
    // next one.
    if (!m_cacheName.empty())
        cacheNames().insert(m_cacheName);
    return true;
}

std::string FetchedResultsController::sectionName(const ManagedObject& object) const
{
    return m_sectionKey ? valueDescription(m_sectionKey->valueIn(object)) : std::string();
}

void FetchedResultsController::rebuildSections()
{
    m_sections.clear();
    if (!m_sectionKey) {
        m_sections.push_back(SectionInfo { {}, m_objects });
        return;
    }
    // Maps a section name to its position in m_sections. emplace leaves an existing entry alone,
    // so objects with the keys 1, 2, 1 give the sections "1" and "2", and the third object joins
    // section 0 although it does not follow the first.
    std::unordered_map<std::string, size_t> index;
    for (const ObjectPtr& o : m_objects) {
        std::string name = sectionName(*o);
        auto [it, added] = index.emplace(name, m_sections.size());
        if (added)
            m_sections.push_back(SectionInfo { std::move(name), {} });
        m_sections[it->second].objects.push_back(o);
    }
}

// Reads the sections and not m_objects, because the two orders differ when the sort does not keep
// a section's objects together: keys 1, 2, 1 come out as first, third, second.
std::vector<ObjectPtr> FetchedResultsController::fetchedObjects() const
{
    std::vector<ObjectPtr> out;
    for (const SectionInfo& s : m_sections)
        out.insert(out.end(), s.objects.begin(), s.objects.end());
    return out;
}

ObjectPtr FetchedResultsController::objectAtIndexPath(const IndexPath& p) const
{
    if (p.section >= m_sections.size() || p.row >= m_sections[p.section].objects.size())
        return nullptr;
    return m_sections[p.section].objects[p.row];
}

// Searches every section in turn and compares addresses, so the cost grows with the list.
std::optional<IndexPath> FetchedResultsController::indexPathForObject(const ManagedObject& object) const
{
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const auto& objects = m_sections[s].objects;
        for (size_t r = 0; r < objects.size(); ++r) {
            if (objects[r].get() == &object)
                return IndexPath { s, r };
        }
    }
    return std::nullopt;
}

void FetchedResultsController::contextDidChange(const Context::Changes& changes)
{
    const EntityDescription* entity = m_request.entity;
    // Compares addresses of descriptions: an object counts when its description is the very one
    // the request points to.
    auto mine = [&](const ObjectPtr& o) { return &o->entityDescription() == entity; };
    auto matches = [&](const ObjectPtr& o) { return !o->isDeleted() && m_request.predicate.evaluate(*o); };

    std::unordered_set<const ManagedObject*> removed;
    std::vector<ObjectPtr> removedList;
    std::vector<ObjectPtr> added;
    std::unordered_set<const ManagedObject*> addedSet;
    std::vector<ObjectPtr> stayed; // updated and still in the list
    std::unordered_set<const ManagedObject*> stayedSet;

    auto remove = [&](const ObjectPtr& o) {
        if (removed.insert(o.get()).second)
            removedList.push_back(o);
    };
    auto add = [&](const ObjectPtr& o) {
        if (addedSet.insert(o.get()).second)
            added.push_back(o);
    };
    for (const ObjectPtr& o : changes.deleted) {
        if (mine(o) && m_members.count(o.get()))
            remove(o);
    }
    for (const ObjectPtr& o : changes.inserted) {
        if (mine(o) && !m_members.count(o.get()) && matches(o))
            add(o);
    }
    // Membership before the change is set against the predicate now: in and out is a removal, out
    // and in an addition, in both a stay, and in neither is ignored. The sets take care of
    // duplicates, so an object both inserted and updated is added once.
    for (const ObjectPtr& o : changes.updated) {
        if (!mine(o))
            continue;
        const bool member = m_members.count(o.get()) > 0;
        const bool now = matches(o);
        if (member && !now)
            remove(o);
        else if (!member && now)
            add(o);
        else if (member && now && stayedSet.insert(o.get()).second)
            stayed.push_back(o);
    }
    // Nothing of the list has been touched up to here, so an unrelated change costs no rebuild and
    // no report.
    if (removedList.empty() && added.empty() && stayed.empty())
        return;

    // Where the changed objects were.
    struct Place {
        IndexPath path;
        size_t rank = 0; // among the objects that stay
        // Kept by name, since a section's index shifts when another section comes or goes before
        // it.
        std::string section;
    };
    std::unordered_map<const ManagedObject*, Place> before;
    std::vector<std::string> oldSectionNames;
    {
        size_t rank = 0;
        for (size_t s = 0; s < m_sections.size(); ++s) {
            oldSectionNames.push_back(m_sections[s].name);
            const auto& objects = m_sections[s].objects;
            for (size_t r = 0; r < objects.size(); ++r) {
                const ManagedObject* o = objects[r].get();
                const bool gone = removed.count(o) > 0;
                if (gone || stayedSet.count(o))
                    before[o] = Place { IndexPath { s, r }, rank, m_sections[s].name };
                // Removed objects take no rank here and added ones take none in the count after
                // the rebuild, so both counts run over the same objects and can be compared.
                if (!gone)
                    ++rank;
            }
        }
    }
    // The old contents must outlive the rebuild, because the reports of deleted sections pass them
    // on.
    const std::vector<SectionInfo> oldSections = std::move(m_sections);

    // The new order: take out what left or changed, put back what is in.
    std::erase_if(m_objects, [&](const ObjectPtr& o) { return removed.count(o.get()) || stayedSet.count(o.get()); });
    auto before_ = [&](const ObjectPtr& a, const ObjectPtr& b) { return sortsBefore(m_request.sortDescriptors, *a, *b); };
    // upper_bound needs a sorted range, which is why the changed objects were taken out before any
    // is put back. An object goes behind those with equal keys.
    for (const auto* list : { &stayed, &added }) {
        for (const ObjectPtr& o : *list)
            m_objects.insert(std::upper_bound(m_objects.begin(), m_objects.end(), o, before_), o);
    }
    for (const ObjectPtr& o : removedList)
        m_members.erase(o.get());
    for (const ObjectPtr& o : added)
        m_members.insert(o.get());
    rebuildSections();

    std::unordered_map<const ManagedObject*, Place> after;
    std::vector<std::string> newSectionNames;
    {
        size_t rank = 0;
        for (size_t s = 0; s < m_sections.size(); ++s) {
            newSectionNames.push_back(m_sections[s].name);
            const auto& objects = m_sections[s].objects;
            for (size_t r = 0; r < objects.size(); ++r) {
                const ManagedObject* o = objects[r].get();
                const bool isNew = addedSet.count(o) > 0;
                if (isNew || stayedSet.count(o))
                    after[o] = Place { IndexPath { s, r }, rank, m_sections[s].name };
                if (!isNew)
                    ++rank;
            }
        }
    }

    // Taken after the list is up to date, so a list without a delegate still follows the context.
    // The strong reference holds the delegate until the last report.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;

    std::vector<size_t> deletedSections;
    std::vector<size_t> insertedSections;
    if (m_sectionKey) {
        for (size_t s = 0; s < oldSectionNames.size(); ++s) {
            if (std::find(newSectionNames.begin(), newSectionNames.end(), oldSectionNames[s]) == newSectionNames.end())
                deletedSections.push_back(s);
        }
        for (size_t s = 0; s < newSectionNames.size(); ++s) {
            if (std::find(oldSectionNames.begin(), oldSectionNames.end(), newSectionNames[s]) == oldSectionNames.end())
                insertedSections.push_back(s);
        }
    }
    auto byOldPath = [&](const ObjectPtr& a, const ObjectPtr& b) { return before[a.get()].path < before[b.get()].path; };
    auto byNewPath = [&](const ObjectPtr& a, const ObjectPtr& b) { return after[a.get()].path < after[b.get()].path; };
    std::sort(removedList.begin(), removedList.end(), byOldPath);
    std::sort(added.begin(), added.end(), byNewPath);
    std::sort(stayed.begin(), stayed.end(), byNewPath);

    // Each call may drop this controller (its owner leaves or refetches).
    std::weak_ptr<char> alive = m_alive;
    delegate->controllerWillChangeContent(*this);
    for (size_t s : deletedSections) {
        if (alive.expired())
            return;
        delegate->controllerDidChangeSection(*this, oldSections[s], s, ChangeType::Delete);
    }
    for (size_t s : insertedSections) {
        if (alive.expired())
            return;
        delegate->controllerDidChangeSection(*this, m_sections[s], s, ChangeType::Insert);
    }
    for (const ObjectPtr& o : removedList) {
        if (alive.expired())
            return;
        delegate->controllerDidChangeObject(*this, o, before[o.get()].path, ChangeType::Delete, std::nullopt);
    }
    for (const ObjectPtr& o : added) {
        if (alive.expired())
            return;
        delegate->controllerDidChangeObject(*this, o, std::nullopt, ChangeType::Insert, after[o.get()].path);
    }
    for (const ObjectPtr& o : stayed) {
        if (alive.expired())
            return;
        const Place& was = before[o.get()];
        const Place& now = after[o.get()];
        // With x c a d e, deleting d and inserting y in front leaves e at rank 3 before and after:
        // an update. Moving the first of five behind two others takes it from rank 0 to 2: a move.
        const bool moved = was.rank != now.rank || was.section != now.section;
        delegate->controllerDidChangeObject(*this, o, was.path, moved ? ChangeType::Move : ChangeType::Update, now.path);
    }
    if (alive.expired())
        return;
    delegate->controllerDidChangeContent(*this);
}

} // namespace platform::store
