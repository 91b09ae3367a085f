/*
 * Exercises the shared keychain against its real file: items after a restart, file and folder
 * modes, damaged files and text that is not UTF-8. The keychain is one instance for the whole
 * process, so the fixture empties it before and after each test. Calling reload() stands for the
 * restart, as it makes the next lookup come from the file.
 */
#include "platform/foundation/Folders.h"
#include "platform/foundation/Keychain.h"

#include <filesystem>
#include <set>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override { Keychain::shared().resetForTests(); }
    void TearDown() override { Keychain::shared().resetForTests(); }
    static unsigned modeOf(const fs::path& p)
    {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        // The mask keeps the permission bits and drops the file type that st_mode also holds.
        return st.st_mode & 0777;
    }
};

TEST_F(KeychainTest, ItemsSurviveAReloadAndRemovalSticks)
{
    auto& k = Keychain::shared();
    ASSERT_TRUE(k.setString("deviceId", "D-1"));
    ASSERT_TRUE(k.setString("other", "x\"y\n中"));
    ASSERT_TRUE(k.remove("other"));
    ASSERT_TRUE(k.setString("third", "3"));
    k.reload();
    EXPECT_EQ(k.stringForKey("deviceId"), "D-1");
    EXPECT_EQ(k.stringForKey("other"), std::nullopt);
    EXPECT_EQ(k.stringForKey("third"), "3");
    // The JSON object keeps its keys sorted, so this order is by name and not by insertion.
    EXPECT_EQ(k.allKeys(), (std::vector<std::string> { "deviceId", "third" }));
}

TEST_F(KeychainTest, FileIsPrivateToTheUser)
{
    // Even a folder left open by someone else is closed again on write.
    Folders::ensure(Folders::keychainFolder());
    ::chmod(Folders::keychainFolder().c_str(), 0755);
    // The save is what tightens the folder: ensure() leaves the mode of an existing folder alone,
    // while saveLocked() sets it again.
    ASSERT_TRUE(Keychain::shared().setString("token", "t"));
    EXPECT_EQ(modeOf(Folders::keychainFile()), 0600u);
    EXPECT_EQ(modeOf(Folders::keychainFolder()), 0700u);
}

TEST_F(KeychainTest, DamagedFileIsKeptAsideAndTheKeychainStartsEmpty)
{
    // Damaged three times within the same second: a later copy must not
    // replace an earlier one. The last nests past what any reader accepts.
    const std::string damaged[] = { "[\"not an object\"", "{\"deviceId\": 5}",
        "{\"deviceId\": " + std::string(20000, '[') + std::string(20000, ']') + "}" };
    // The three texts fail at different checks: the first is cut off and does not parse, the
    // second holds a number where a string is needed, the third passes the depth limit.
    for (auto& text : damaged) {
        ASSERT_TRUE(Folders::writeAtomically(Folders::keychainFile(), text, 0600));
        Keychain::shared().reload();
        // The lookup triggers the load, which moves the damaged file aside and frees its name for
        // the next round.
        EXPECT_EQ(Keychain::shared().stringForKey("deviceId"), std::nullopt);
    }
    // Compared as a set because a directory is listed in no fixed order; a copy that had been
    // replaced would be missing from it.
    std::set<std::string> kept;
    for (auto& e : fs::directory_iterator(Folders::keychainFolder())) {
        if (e.path().filename().string().starts_with("keychain.json.damaged-")) {
            std::string text;
            Folders::readFile(e.path(), text);
            kept.insert(text);
            // The fixture's reset deletes only the keychain file itself, so the copies are removed
            // here.
            fs::remove(e.path());
        }
    }
    EXPECT_EQ(kept, (std::set<std::string>(std::begin(damaged), std::end(damaged))));
}

TEST_F(KeychainTest, ValueThatIsNotUtf8IsStoredWithReplacementCharacters)
{
    auto& k = Keychain::shared();
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape before it.
    ASSERT_TRUE(k.setString("qqToken", "a\xff\xfe" "b"));
    k.reload();
    EXPECT_EQ(k.stringForKey("qqToken"), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

} // namespace
