/*
 * Runs the settings store against the real settings file and keychain, and checks both what the
 * getters return and what lands on disk. Because the store is one shared object, the fixture
 * empties it and the keychain around each test. A restart is played by reload(), which drops
 * memory so that the next read comes from disk. Tests of stored content therefore follow the order
 * set, synchronize, reload, read.
 */
#include "platform/foundation/Folders.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Resets before each test in case something was left behind, and afterwards so that nothing leaks
// into other tests of the same process.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Keychain::shared().resetForTests();
        d().resetForTests();
    }
    void TearDown() override
    {
        d().resetForTests();
        Keychain::shared().resetForTests();
    }
    static UserDefaults& d() { return UserDefaults::standard(); }
    // Reads the file directly, past the store, so a test sees what was written and not what memory
    // holds.
    static std::string settingsText()
    {
        std::string text;
        Folders::readFile(Folders::settingsFile(), text);
        return text;
    }
};

// One stored value and what each converting getter must return for it. A nullopt in asString means
// the kind has no text form.
struct Conversion {
    const char* what;
    Json stored;
    int64_t asInteger;
    bool asBool;
    double asDouble;
    std::optional<std::string> asString;
};

TEST_F(UserDefaultsTest, ReadsConvertValuesOfEveryKind)
{
    // The getters convert independently. "YES" is true as a bool but 0 as a number, and the
    // 20-digit text saturates as an integer while it stays 1e20 as a double. The text itself comes
    // back untouched, spaces included.
    const Conversion cases[] = {
        { "text number", "12", 12, true, 12.0, "12" },
        { "text with spaces and tail", "  -42abc", -42, true, -42.0, "  -42abc" },
        { "text decimal", "3.75", 3, true, 3.75, "3.75" },
        { "text YES", "YES", 0, true, 0.0, "YES" },
        { "text true", "true", 0, true, 0.0, "true" },
        { "text no", "no", 0, false, 0.0, "no" },
        { "text zero", "0", 0, false, 0.0, "0" },
        { "text leading zeros", "007", 7, true, 7.0, "007" },
        { "text word", "abc", 0, false, 0.0, "abc" },
        { "text empty", "", 0, false, 0.0, "" },
        { "text huge saturates", "99999999999999999999", INT64_MAX, true, 1e20, "99999999999999999999" },
        { "integer", 12, 12, true, 12.0, "12" },
        { "negative integer", -5, -5, true, -5.0, "-5" },
        { "integer zero", 0, 0, false, 0.0, "0" },
        { "double", 2.5, 2, true, 2.5, "2.5" },
        { "double truncates toward zero", -2.9, -2, true, -2.9, "-2.9" },
        { "double whole", 3.0, 3, true, 3.0, "3" },
        { "double tenth", 0.1, 0, true, 0.1, "0.1" },
        { "bool true", true, 1, true, 1.0, "1" },
        { "bool false", false, 0, false, 0.0, "0" },
        { "array", Json::array({ 1, 2 }), 0, false, 0.0, std::nullopt },
        { "dictionary", Json { { "a", 1 } }, 0, false, 0.0, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row reuses the same key, so a value is also shown to replace one of another kind.
        d().setObject("k", c.stored);
        EXPECT_EQ(d().integerForKey("k"), c.asInteger);
        EXPECT_EQ(d().boolForKey("k"), c.asBool);
        EXPECT_DOUBLE_EQ(d().doubleForKey("k"), c.asDouble);
        EXPECT_EQ(d().optionalStringForKey("k"), c.asString);
        // Where optionalStringForKey tells "no text" from "empty text", stringForKey gives empty
        // text for both.
        EXPECT_EQ(d().stringForKey("k"), c.asString.value_or(""));
        EXPECT_TRUE(d().hasKey("k"));
    }
}

TEST_F(UserDefaultsTest, AbsentKeysAndTypedReadsOfOtherKinds)
{
    EXPECT_FALSE(d().hasKey("none"));
    EXPECT_TRUE(d().objectForKey("none").is_null());
    EXPECT_EQ(d().integerForKey("none"), 0);
    EXPECT_FALSE(d().boolForKey("none"));
    EXPECT_EQ(d().doubleForKey("none"), 0.0);
    EXPECT_EQ(d().stringForKey("none"), "");
    EXPECT_EQ(d().optionalStringForKey("none"), std::nullopt);
    EXPECT_EQ(d().dateForKey("none"), std::nullopt);
    EXPECT_EQ(d().dataForKey("none"), std::nullopt);
    EXPECT_TRUE(d().arrayForKey("none").is_null());
    EXPECT_TRUE(d().dictionaryForKey("none").is_null());

    // Typed reads give nothing for a value of another kind.
    d().setString("text", "1700000000");
    // The text looks like a time in seconds, but only setDate makes a date.
    EXPECT_EQ(d().dateForKey("text"), std::nullopt);
    EXPECT_EQ(d().dataForKey("text"), std::nullopt);
    EXPECT_TRUE(d().arrayForKey("text").is_null());
    d().setDate("when", 1'700'000'000.5);
    EXPECT_EQ(d().dateForKey("when"), 1'700'000'000.5);
    EXPECT_EQ(d().objectForKey("when"), Json(1'700'000'000.5));
    // The date is a number inside, yet it has no text form, unlike a double.
    EXPECT_EQ(d().optionalStringForKey("when"), std::nullopt);
    // The length is given because the bytes start with a zero, where a plain literal would end.
    d().setData("bytes", std::string("\x00\x01\xff", 3));
    EXPECT_EQ(d().dataForKey("bytes"), std::string("\x00\x01\xff", 3));
    EXPECT_EQ(d().optionalStringForKey("bytes"), std::nullopt);

    // Null removes, like setting nil.
    d().setInteger("n", 5);
    d().setObject("n", Json());
    EXPECT_FALSE(d().hasKey("n"));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilAValueIsSet)
{
    d().registerDefaults({ { "volume", 7 }, { "sound", true } });
    EXPECT_EQ(d().integerForKey("volume"), 7);
    d().setInteger("volume", 3);
    EXPECT_EQ(d().integerForKey("volume"), 3);
    // Removing the stored 3 uncovers the registered 7 again instead of reading as 0.
    d().removeObjectForKey("volume");
    EXPECT_EQ(d().integerForKey("volume"), 7);
    ASSERT_TRUE(d().synchronize());
    EXPECT_EQ(settingsText().find("sound"), std::string::npos); // never written
    // "volume" was removed and "sound" was only registered, so no stored key remains.
    EXPECT_EQ(d().allKeys(), std::vector<std::string> {});
}

TEST_F(UserDefaultsTest, EveryKindSurvivesSynchronizeAndReload)
{
    // Chosen to stress the '$' escaping: "$date" is written as "$$date" and "$$x" as "$$$x", and
    // each loses one '$' on reading. The null inside the list must survive, as only a null at the
    // top level means absent.
    Json nested = { { "list", { 1, "two", 3.5, nullptr, false } },
                    { "$date", "an app key that looks like a tag" },
                    { "$$x", 1 },
                    { "blob", Json::binary({ 0, 255, 10 }) } };
    d().setBool("b", true);
    d().setInteger("i", -9'000'000'000'000);
    d().setDouble("f", 3.0); // stays a double
    d().setString("s", "中文 \"quoted\"\n");
    d().setDate("t", 1'234'567'890.25);
    d().setData("raw", std::string("\0\x7f\x80", 3));
    d().setObject("arr", Json::array({ 1, Json::binary({ 9 }) }));
    d().setObject("dict", nested);
    ASSERT_TRUE(d().synchronize());

    // From here on values come from the file; without this call the checks would only see memory.
    d().reload();
    EXPECT_EQ(d().objectForKey("b"), Json(true));
    EXPECT_EQ(d().integerForKey("i"), -9'000'000'000'000);
    // The number is written as 3.0, so parsing gives a float again and not the integer 3.
    EXPECT_TRUE(d().objectForKey("f").is_number_float());
    EXPECT_EQ(d().stringForKey("s"), "中文 \"quoted\"\n");
    EXPECT_EQ(d().dateForKey("t"), 1'234'567'890.25);
    EXPECT_EQ(d().dataForKey("raw"), std::string("\0\x7f\x80", 3));
    EXPECT_EQ(d().arrayForKey("arr"), Json::array({ 1, Json::binary({ 9 }) }));
    EXPECT_EQ(d().dictionaryForKey("dict"), nested);
    EXPECT_EQ(d().allKeys(), (std::vector<std::string> { "arr", "b", "dict", "f", "i", "raw", "s", "t" }));
}

TEST_F(UserDefaultsTest, UnsavedChangesAreGoneAfterReload)
{
    d().setInteger("saved", 1);
    ASSERT_TRUE(d().synchronize());
    d().setInteger("unsaved", 2);
    d().reload();
    EXPECT_TRUE(d().hasKey("saved"));
    EXPECT_FALSE(d().hasKey("unsaved"));
}

TEST_F(UserDefaultsTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    d().setInteger("a", 1);
    ASSERT_TRUE(d().synchronize());
    // Changes the file behind the store's back. Memory still holds "a" until the reload below.
    ASSERT_TRUE(Folders::writeAtomically(Folders::settingsFile(), "{\"a\": 1, trunc"));
    // Static, so the hook can reach it without a capture. It is cleared because it outlives a run
    // when the test is repeated.
    static std::vector<std::string> lines;
    lines.clear();
    log::setHook([](log::Level, const std::string& line) { lines.push_back(line); });
    d().reload();
    // This read does the loading, not reload() itself, so the hook must stay in place until after
    // it to catch the warning.
    EXPECT_FALSE(d().hasKey("a"));
    log::setHook(nullptr);

    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(Folders::settingsFile().parent_path())) {
        // Only the start of the name is compared, as the rest varies.
        if (e.path().filename().string().starts_with("settings.json.damaged-"))
            aside.push_back(e.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    std::string kept;
    Folders::readFile(aside[0], kept);
    // The damaged text is kept exactly, so it can still be inspected.
    EXPECT_EQ(kept, "{\"a\": 1, trunc");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("damaged"), std::string::npos);

    // The store works again and the next save makes a sound file.
    d().setInteger("b", 2);
    ASSERT_TRUE(d().synchronize());
    d().reload();
    EXPECT_EQ(d().integerForKey("b"), 2);
    // Removed by hand, because resetForTests deletes the settings file alone and a leftover would
    // upset the count of the next test.
    fs::remove(aside[0]);
}

TEST_F(UserDefaultsTest, FileNestedPastTheLimitIsDamaged)
{
    // The brackets are balanced, so the nesting depth is what makes the text unreadable. The file
    // is refused as a whole, which is why "a" is gone as well.
    const std::string deep = "{\"a\": 1, \"b\": " + std::string(20000, '[') + std::string(20000, ']') + "}";
    ASSERT_TRUE(Folders::writeAtomically(Folders::settingsFile(), deep));
    d().reload();
    EXPECT_FALSE(d().hasKey("a"));
    // arrayForKey gives a null Json here, and empty() is true for null.
    EXPECT_TRUE(d().arrayForKey("b").empty());
    size_t aside = 0;
    for (auto& e : fs::directory_iterator(Folders::settingsFile().parent_path())) {
        if (e.path().filename().string().starts_with("settings.json.damaged-")) {
            ++aside;
            fs::remove(e.path());
        }
    }
    EXPECT_EQ(aside, 1u);

    // A secret kept in the keychain is read the same way.
    d().setString("token", "t-1");
    // Writes past the store, under the prefixed name it uses for "token", and so replaces "t-1".
    // The store asks the keychain on each read, so no reload is needed.
    ASSERT_TRUE(Keychain::shared().setString("defaults.token", std::string(1000, '[') + std::string(1000, ']')));
    EXPECT_EQ(d().optionalStringForKey("token"), std::nullopt);
}

TEST_F(UserDefaultsTest, SecretsReadBackButNeverReachTheSettingsFile)
{
    d().setString("token", "tok-SECRET-1");
    // A dictionary takes the same path as text: it is stored in the keychain as JSON and must come
    // back as a dictionary.
    d().setObject("KAppUserInfoKey", { { "uid", 7 }, { "nick", "n" } });
    d().setString("qqOpenID", "OPENID-SECRET");
    d().setString("plain", "visible");
    ASSERT_TRUE(d().synchronize());

    std::string file = settingsText();
    EXPECT_NE(file.find("visible"), std::string::npos);
    EXPECT_EQ(file.find("SECRET"), std::string::npos);
    // The names of secret keys must stay out of the file too, not just their values.
    EXPECT_EQ(file.find("token"), std::string::npos);
    EXPECT_EQ(file.find("uid"), std::string::npos);

    d().reload(); // a restart: keychain and settings read from disk again
    EXPECT_EQ(d().stringForKey("token"), "tok-SECRET-1");
    EXPECT_EQ(d().dictionaryForKey("KAppUserInfoKey"), (Json { { "uid", 7 }, { "nick", "n" } }));
    EXPECT_EQ(d().allKeys(), (std::vector<std::string> { "KAppUserInfoKey", "plain", "qqOpenID", "token" }));

    d().removeObjectForKey("token");
    // There is no synchronize() before this reload: removing a secret goes to the keychain
    // directly.
    d().reload();
    EXPECT_FALSE(d().hasKey("token"));
}

TEST_F(UserDefaultsTest, KeyMadeSecretLaterLeavesTheFile)
{
    d().setString("weiboToken", "WB-SECRET");
    ASSERT_TRUE(d().synchronize());
    // Shows that the value did reach the file while the key was ordinary; otherwise its absence
    // later would prove nothing.
    ASSERT_NE(settingsText().find("WB-SECRET"), std::string::npos);

    d().addSecretKey("weiboToken");
    EXPECT_TRUE(d().isSecretKey("weiboToken"));
    // addSecretKey moves the value in memory, but the old copy leaves the file only with this
    // write.
    ASSERT_TRUE(d().synchronize());
    EXPECT_EQ(settingsText().find("WB-SECRET"), std::string::npos);
    d().reload();
    // reload() keeps the set of secret keys, so this read goes to the keychain.
    EXPECT_EQ(d().stringForKey("weiboToken"), "WB-SECRET");
}

// Four threads set 200 keys each, with names that differ by thread, which makes the 800 keys
// expected at the end. Each thread also saves at i = 0, 50, 100 and 150, so writes of the file mix
// with changes from the others.
TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                UserDefaults::standard().setInteger("k" + std::to_string(t) + "-" + std::to_string(i), i);
                if (i % 50 == 0)
                    UserDefaults::standard().synchronize();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    // Keys set after a thread's last save at i = 150 may not be on disk yet.
    ASSERT_TRUE(d().synchronize());
    d().reload();
    EXPECT_EQ(d().allKeys().size(), 800u);
    EXPECT_EQ(d().integerForKey("k3-199"), 199);
}

TEST_F(UserDefaultsTest, ABatchWritesTheFileOnceWhenTheOutermostEnds)
{
    // Gives the file known content, so that the checks inside the batch can tell an unchanged file
    // from a missing one.
    d().setInteger("before", 1);
    ASSERT_TRUE(d().synchronize());
    {
        UserDefaults::Batch outer;
        d().setInteger("first", 2);
        // True although nothing is written: inside a batch it means the request was noted.
        EXPECT_TRUE(d().synchronize());
        {
            UserDefaults::Batch inner;
            d().setString("second", "x");
            EXPECT_TRUE(d().synchronize());
        }
        // Nothing written yet, not even at the inner batch's end.
        EXPECT_NE(settingsText().find("before"), std::string::npos);
        EXPECT_EQ(settingsText().find("first"), std::string::npos);
        EXPECT_EQ(settingsText().find("second"), std::string::npos);
    }
    // The outer batch ended at the brace above, and its destructor wrote both values in one go.
    EXPECT_NE(settingsText().find("first"), std::string::npos);
    EXPECT_NE(settingsText().find("second"), std::string::npos);
    d().reload();
    EXPECT_EQ(d().integerForKey("first"), 2);
    EXPECT_EQ(d().stringForKey("second"), "x");
}

TEST_F(UserDefaultsTest, ABatchWithoutASynchronizeWritesNothing)
{
    {
        // Without a synchronize() call no write is due, so the destructor returns early and
        // "unsaved" stays in memory.
        UserDefaults::Batch batch;
        d().setInteger("unsaved", 1);
    }
    // SetUp deleted the file, so one found here could only have come from the batch.
    EXPECT_FALSE(fs::exists(Folders::settingsFile()));
    d().reload();
    EXPECT_FALSE(d().hasKey("unsaved"));
    // After the batch, synchronize writes at once again.
    d().setInteger("saved", 2);
    ASSERT_TRUE(d().synchronize());
    EXPECT_NE(settingsText().find("saved"), std::string::npos);
}

} // namespace
