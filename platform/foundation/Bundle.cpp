#include "platform/foundation/Bundle.h"

#include "platform/foundation/Folders.h"

#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {
fs::path findResources()
{
    if (const char* env = std::getenv("ZAVO_RESOURCES"); env && *env)
        return fs::path(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_regular_file(dir / "resources" / "Info.json", ec))
            return dir / "resources";
        if (dir == dir.parent_path())
            break;
    }
    return fs::current_path(ec) / "resources";
}
} // namespace

Bundle& Bundle::main()
{
    static Bundle bundle;
    return bundle;
}

Bundle::Bundle()
    : m_resources(findResources())
{
    loadInfo();
}

void Bundle::loadInfo()
{
    std::string text;
    if (Folders::readFile(m_resources / "Info.json", text)) {
        if (auto parsed = parseJson(text); parsed && parsed->is_object())
            m_info = std::move(*parsed);
    }
}

void Bundle::setResourcePath(fs::path path)
{
    m_resources = std::move(path);
    m_info = Json::object();
    loadInfo();
}

void Bundle::setInfoValue(const std::string& key, Json value)
{
    m_info[key] = std::move(value);
}

std::optional<fs::path> Bundle::pathForResource(const std::string& name, const std::string& type) const
{
    // Only plain names: a name that could leave the resource folder is no resource.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos
        || type.find('/') != std::string::npos)
        return std::nullopt;
    fs::path p = m_resources / (type.empty() ? name : name + "." + type);
    std::error_code ec;
    if (fs::is_regular_file(p, ec))
        return p;
    return std::nullopt;
}

Json Bundle::objectForInfoDictionaryKey(const std::string& key) const
{
    auto it = m_info.find(key);
    return it == m_info.end() ? Json() : *it;
}

std::string Bundle::displayName() const
{
    auto v = objectForInfoDictionaryKey("CFBundleDisplayName");
    return v.is_string() ? v.get<std::string>() : std::string();
}

std::string Bundle::shortVersionString() const
{
    auto v = objectForInfoDictionaryKey("CFBundleShortVersionString");
    return v.is_string() ? v.get<std::string>() : std::string();
}

} // namespace platform
