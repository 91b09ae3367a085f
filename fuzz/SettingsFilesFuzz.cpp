// The settings and keychain file loaders on damaged files: the input, split
// at its first NUL byte, becomes the keychain file and the settings file,
// and both are read as at start-up.
//
// Holds: a file is either read (and stays where it is) or moved aside as
// damaged, and a moved file leaves its store empty; every key reads as
// every kind without throwing; after a change and a save both stores
// read back what was written, from sound files.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>

using platform::Folders;
using platform::Keychain;
using platform::UserDefaults;
namespace fs = std::filesystem;

namespace {

// Removes the damaged copies next to `file`; how many there were.
size_t takeDamagedCopies(const fs::path& file)
{
    size_t count = 0;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(file.parent_path(), ec)) {
        if (e.path().filename().string().starts_with(file.filename().string() + ".damaged-")) {
            fs::remove(e.path(), ec);
            ++count;
        }
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input = fuzzsupport::bytes(data, size);
    const size_t nul = input.find('\0');
    const std::string keychainText(input.substr(0, nul));
    const std::string settingsText(nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));

    auto& keychain = Keychain::shared();
    auto& defaults = UserDefaults::standard();
    Folders::ensure(Folders::keychainFolder());
    Folders::ensure(Folders::settingsFile().parent_path());
    FUZZ_CHECK(Folders::writeAtomically(Folders::keychainFile(), keychainText, 0600));
    FUZZ_CHECK(Folders::writeAtomically(Folders::settingsFile(), settingsText));
    keychain.reload();
    defaults.reload();

    const std::vector<std::string> keychainKeys = keychain.allKeys();
    for (const std::string& key : keychainKeys)
        FUZZ_CHECK(keychain.stringForKey(key).has_value());
    const std::vector<std::string> keys = defaults.allKeys();
    for (const std::string& key : keys) {
        (void)defaults.objectForKey(key);
        (void)defaults.stringForKey(key);
        (void)defaults.integerForKey(key);
        (void)defaults.boolForKey(key);
        (void)defaults.doubleForKey(key);
        (void)defaults.dateForKey(key);
        (void)defaults.dataForKey(key);
        (void)defaults.arrayForKey(key);
        (void)defaults.dictionaryForKey(key);
    }

    // A damaged file is moved, never rewritten, and leaves its store empty
    // (the settings keep only secrets, which live in the keychain; reading
    // the settings may also move secrets into the keychain).
    const bool keychainAside = takeDamagedCopies(Folders::keychainFile()) > 0;
    const bool settingsAside = takeDamagedCopies(Folders::settingsFile()) > 0;
    if (keychainAside)
        FUZZ_CHECK(keychainKeys.empty());
    FUZZ_CHECK(fs::exists(Folders::settingsFile()) != settingsAside);
    if (settingsAside) {
        for (const std::string& key : keys)
            FUZZ_CHECK(defaults.isSecretKey(key));
    }

    defaults.setString("fuzz", "值");
    FUZZ_CHECK(defaults.synchronize());
    FUZZ_CHECK(keychain.setString("fuzz", "秘"));
    keychain.reload();
    defaults.reload();
    FUZZ_CHECK(defaults.stringForKey("fuzz") == "值");
    FUZZ_CHECK(keychain.stringForKey("fuzz") == "秘");
    FUZZ_CHECK(takeDamagedCopies(Folders::keychainFile()) == 0);
    FUZZ_CHECK(takeDamagedCopies(Folders::settingsFile()) == 0);
    return 0;
}
