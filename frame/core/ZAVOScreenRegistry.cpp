/*
 * Keeps three maps from a name to a screen factory, a view factory or an action, and answers
 * requests by name. Registering clears the name from all three maps first, so a name has one kind
 * at a time. The three request methods share one path: look the name up, hand a miss to notBuilt,
 * otherwise copy the callable, record the request and call it. The record grows with every request
 * until it is cleared or the registry is reset.
 */
#include "frame/core/ZAVOScreenRegistry.h"

#include "platform/foundation/Logger.h"
#include "platform/ui/core/View.h"
#include "platform/ui/core/ViewController.h"

namespace {

// Made at first use, and held by pointer so that reset can put a new registry in its place.
std::unique_ptr<ZAVOScreenRegistry>& sharedRegistry()
{
    static std::unique_ptr<ZAVOScreenRegistry> registry = std::make_unique<ZAVOScreenRegistry>();
    return registry;
}

} // namespace

ZAVOScreenRegistry& ZAVOScreenRegistry::shared()
{
    return *sharedRegistry();
}

void ZAVOScreenRegistry::reset()
{
    // Destroys the old registry: a reference taken from shared earlier dangles after this, so
    // fetch it again.
    sharedRegistry() = std::make_unique<ZAVOScreenRegistry>();
}

void ZAVOScreenRegistry::registerScreen(const std::string& name, ScreenFactory factory, ScreenOptions options)
{
    // Assigning below would replace only a screen; this also removes a view or action of the same
    // name.
    unregister(name);
    m_screens[name] = ScreenEntry { std::move(factory), options };
}

void ZAVOScreenRegistry::registerView(const std::string& name, ViewFactory factory)
{
    unregister(name);
    m_views[name] = std::move(factory);
}

void ZAVOScreenRegistry::registerAction(const std::string& name, Action action)
{
    unregister(name);
    m_actions[name] = std::move(action);
}

void ZAVOScreenRegistry::unregister(const std::string& name)
{
    m_screens.erase(name);
    m_views.erase(name);
    m_actions.erase(name);
}

bool ZAVOScreenRegistry::hasScreen(const std::string& name) const { return m_screens.count(name) != 0; }
bool ZAVOScreenRegistry::hasView(const std::string& name) const { return m_views.count(name) != 0; }
bool ZAVOScreenRegistry::hasAction(const std::string& name) const { return m_actions.count(name) != 0; }

bool ZAVOScreenRegistry::isWholeWindow(const std::string& name) const
{
    auto it = m_screens.find(name);
    return it != m_screens.end() && it->second.options.wholeWindow;
}

std::vector<std::string> ZAVOScreenRegistry::screenNames() const
{
    std::vector<std::string> out;
    for (const auto& [name, entry] : m_screens)
        out.push_back(name);
    return out;
}

void ZAVOScreenRegistry::notBuilt(const std::string& name, Kind kind, const ZAVOScreenArguments& arguments)
{
    platform::log::warn("not built yet: {}", name);
    m_record.push_back(Request { name, kind, arguments, false });
}

std::shared_ptr<ui::ViewController> ZAVOScreenRegistry::makeScreen(const std::string& name, const ZAVOScreenArguments& arguments)
{
    auto it = m_screens.find(name);
    // An empty std::function counts as not registered, since calling it would throw; hasScreen
    // still answers true for such a name.
    if (it == m_screens.end() || !it->second.factory) {
        notBuilt(name, Kind::Screen, arguments);
        return nullptr;
    }
    // Copied: a factory may register or replace names while it runs.
    auto factory = it->second.factory;
    // Recorded before the factory runs, so requests the factory makes itself follow this one. The
    // entry stays marked built even when the factory returns null.
    m_record.push_back(Request { name, Kind::Screen, arguments, true });
    auto screen = factory(arguments);
    if (!screen)
        platform::log::warn("not built yet: {} (its factory made nothing)", name);
    return screen;
}

std::shared_ptr<ui::View> ZAVOScreenRegistry::makeView(const std::string& name, const ZAVOScreenArguments& arguments)
{
    auto it = m_views.find(name);
    if (it == m_views.end() || !it->second) {
        notBuilt(name, Kind::View, arguments);
        return nullptr;
    }
    auto factory = it->second;
    m_record.push_back(Request { name, Kind::View, arguments, true });
    return factory(arguments);
}

bool ZAVOScreenRegistry::perform(const std::string& name, const ZAVOScreenArguments& arguments)
{
    auto it = m_actions.find(name);
    if (it == m_actions.end() || !it->second) {
        notBuilt(name, Kind::Action, arguments);
        return false;
    }
    // Copied for the same reason as in makeScreen: an action that replaces or unregisters its own
    // name would otherwise destroy itself while running.
    auto action = it->second;
    m_record.push_back(Request { name, Kind::Action, arguments, true });
    action(arguments);
    return true;
}

// Searches from the newest request back. The pointer leads into the record's vector, so the next
// request or clearRecord may invalidate it.
const ZAVOScreenRegistry::Request* ZAVOScreenRegistry::lastRequest(const std::string& name) const
{
    for (auto it = m_record.rbegin(); it != m_record.rend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

bool ZAVOScreenRegistry::isValidName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        // Plain ASCII ranges do not depend on the locale and refuse every byte of a multi-byte
        // character. Registering does not apply this check, so names with ':' or '.' can be
        // registered though they are not valid here.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}
