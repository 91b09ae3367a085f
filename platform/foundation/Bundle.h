#pragma once
// The app bundle: its information dictionary (display name, short version
// string, ...) and its resource folder. Resources are the project's
// resources/ folder: $ZAVO_RESOURCES, else "resources" next to the
// executable or one of its parent folders. The information dictionary is
// resources/Info.json.
#include "platform/foundation/Json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class Bundle {
public:
    static Bundle& main();

    const std::filesystem::path& resourcePath() const { return m_resources; }
    // Path of a resource by name and type, when the file exists.
    std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& type) const;
    Json objectForInfoDictionaryKey(const std::string& key) const;
    std::string displayName() const;        // "CFBundleDisplayName"
    std::string shortVersionString() const; // "CFBundleShortVersionString"

    // Tests and the app's start-up.
    void setResourcePath(std::filesystem::path path);
    void setInfoValue(const std::string& key, Json value);

private:
    Bundle();
    void loadInfo();
    std::filesystem::path m_resources;
    Json m_info = Json::object();
};

} // namespace platform
