// Every name one part of the app asks of another through the screen
// registry is registered by the app as start-up wires it. The names are
// read from the sources themselves (the frame, the feature libraries and the
// app, tests left out), so a name renamed on one side only, or asked before
// anyone registers it, fails here:
//   - a text handed straight to a registry call or the router
//     (perform, makeScreen, makeView, open, registerCellNamed,
//     pushBaseScreen), a selector's colons included;
//   - a screen's, view's or row's name ("ZAVO…ViewController", "…Controller",
//     "…View", "…Cell") handed to any call, a helper of its own too;
//   - a named action written as "Class.operation" anywhere;
//   - a constant that names a screen, view or row ("…ViewController",
//     "…Controller", "…View", "…Cell");
//   - the names kept in tables, read from the tables themselves: the tab
//     bar's screens and 我的收藏's lists.
//   - the names the frame asks of its upper floors and of the features,
//     the constants of frame/core/ZAVOFrameActions.h and
//     ZAVOFeatureActions.h, which asker and owner both use (so a rename of
//     the constant changes both; a side that writes the name out instead
//     fails here).
#include "account/lists/ZAVOCollectViewController.h"
#include "app/AppRegistrationTestFixture.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Where each name is asked: the first file and line found.
using AskedNames = std::map<std::string, std::string>;

bool isTestSource(const fs::path& path)
{
    std::string name = path.filename().string();
    return name.find("Test") != std::string::npos;
}

// "City.db", "clip.mp4": file names, not actions.
bool isFileName(const std::string& name)
{
    static const std::set<std::string> extensions { "db", "tsv", "json", "png", "jpg", "jpeg", "gif", "mp3", "mp4",
        "html", "txt", "plist", "sqlite", "wav", "m4a", "caf", "css", "js", "ttf", "otf" };
    auto dot = name.rfind('.');
    return dot != std::string::npos && extensions.count(name.substr(dot + 1));
}

size_t lineOf(const std::string& text, size_t offset)
{
    return 1 + size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
}

AskedNames namesAskedInTheSources(const fs::path& root)
{
    static const std::regex call(
        R"re(\b(perform|makeScreen|makeView|open|registerCellNamed|pushBaseScreen)\(\s*"([A-Za-z][A-Za-z0-9_.:]*)")re");
    static const std::regex screenToAnyCall(R"re(\b\w+\(\s*"(ZAVO[A-Za-z0-9_]*(?:ViewController|Controller|View|Cell))")re");
    static const std::regex action(R"re("([A-Z][A-Za-z0-9_]*\.[a-z][A-Za-z0-9_]*)")re");
    static const std::regex constant(
        R"re(constexpr\s+(?:const\s+)?char\s*\*\s*(k\w+)\s*=\s*"(ZAVO\w*(?:ViewController|Controller|View|Cell))")re");
    AskedNames asked;
    auto note = [&](const std::string& name, const fs::path& file, const std::string& text, size_t offset) {
        if (isFileName(name))
            return;
        asked.emplace(name, fs::relative(file, root).string() + ":" + std::to_string(lineOf(text, offset)));
    };
    for (const char* folder : { "frame", "questions", "community", "knowledge", "account", "messages", "home", "shop",
             "coins", "media", "app" }) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h") || isTestSource(entry.path()))
                continue;
            std::ifstream in(entry.path());
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string text = buffer.str();
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
                note((*it)[2].str(), entry.path(), text, size_t(it->position(2)));
            for (std::sregex_iterator it(text.begin(), text.end(), screenToAnyCall), end; it != end; ++it)
                note((*it)[1].str(), entry.path(), text, size_t(it->position(1)));
            for (std::sregex_iterator it(text.begin(), text.end(), action), end; it != end; ++it)
                note((*it)[1].str(), entry.path(), text, size_t(it->position(1)));
            for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it) {
                // A list's reuse identifier names its rows inside the list only.
                if ((*it)[1].str().find("Reuse") == std::string::npos)
                    note((*it)[2].str(), entry.path(), text, size_t(it->position(2)));
            }
        }
    }
    static const std::regex named(R"re(constexpr\s+const\s+char\s*\*\s*(k\w+)\s*=\s*"([^"]+)")re");
    for (const char* header : { "frame/core/ZAVOFrameActions.h", "frame/core/ZAVOFeatureActions.h" }) {
        std::ifstream in(root / header);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
            // An argument's key ("handledBlock"), not a name asked.
            if ((*it)[1].str().ends_with("Block"))
                continue;
            note((*it)[2].str(), root / header, text, size_t(it->position(2)));
        }
    }
    for (const auto& tab : ZAVOTabBarManage::kTabs)
        asked.emplace(tab.screen, "ZAVOTabBarManage::kTabs");
    for (const char* list : ZAVOCollectViewController::kListNames)
        asked.emplace(list, "ZAVOCollectViewController::kListNames");
    return asked;
}

class AppRegistrationNamesTest : public AppRegistrationTestFixture {
};

TEST_F(AppRegistrationNamesTest, EveryNameAskedByNameIsRegistered)
{
    const fs::path root = platform::Bundle::main().resourcePath().parent_path();
    ASSERT_TRUE(fs::is_directory(root / "frame")) << root;
    const AskedNames asked = namesAskedInTheSources(root);
    // The reading finds each way of asking: a call with the text, an action
    // one feature asks of another, a row constant, the frame's routes.
    for (const char* known : { "ZAVOBoardAction.getQuestionInfoFromBoardId", "ZAVOPaymentManage.alipayCallBack",
             "ZAVOTopicCell", "ZAVOMineOrderListViewController", "ZAVOLaunchGuideViewController", "ZAVOMasterTableView",
             "ZAVOServiceViewController", "ZAVOKnowledgeCollectTableView", "pageBegin", "ZAVOSoundManager.pause",
             "ZAVOMyWelfareViewController", "goToGoldMissionViewController",
             "gotoPutQuestionViewControllerWithQuestionType:coinsNubmer:vc:questionInfo:" })
        EXPECT_TRUE(asked.count(known)) << known << " is not found in the sources";

    const auto& registry = ZAVOScreenRegistry::shared();
    for (const auto& [name, where] : asked) {
        bool registered = registry.hasScreen(name) || registry.hasView(name) || registry.hasAction(name);
        EXPECT_TRUE(registered) << name << " (asked at " << where << ") is registered by no one";
    }
}

} // namespace
