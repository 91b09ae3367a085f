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
//
// The names areas share by text are each spelled once: a notification
// name, a settings key or a screen argument key may not be written out as
// text in two top folders, nor be written out beside a constant that holds
// it, nor be the value of two constants (SharedNamesAreSpelledOnce). A
// rename on one side then fails to compile where the constant is used, or
// fails here. The names are found where they are used: the notification
// centre's calls, the settings' and keychain's calls, and the screen
// arguments' (their readers and setters, and the pair lists handed to the
// registry and the router); a constant counts by where it is used, so a
// reply's "result" or a list's cache name "article" is no argument key.
#include "account/lists/ZAVOCollectViewController.h"
#include "app/AppRegistrationTestFixture.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "platform/foundation/Bundle.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/client/ZAVOSettingsKeys.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Where each name is asked: the first file and line found.
using AskedNames = std::map<std::string, std::string>;

// The suffixes the build compiles and includes, read from the build's own
// list (cmake/ZavoSourceFiles.cmake: ZAVO_SOURCE_SUFFIXES, then
// ZAVO_HEADER_SUFFIXES), so the reading never misses a file the build takes.
std::pair<std::set<std::string>, std::set<std::string>> buildSuffixes(const fs::path& root)
{
    std::ifstream in(root / "cmake/ZavoSourceFiles.cmake");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    auto listed = [&](const std::string& name) {
        std::set<std::string> suffixes;
        std::smatch match;
        if (std::regex_search(text, match, std::regex("set\\(" + name + "([^)]*)\\)"))) {
            std::istringstream words(match[1].str());
            for (std::string word; words >> word;)
                suffixes.insert("." + word);
        }
        return suffixes;
    };
    return { listed("ZAVO_SOURCE_SUFFIXES"), listed("ZAVO_HEADER_SUFFIXES") };
}

// Test code as the build tells it (cmake/ZavoSourceFiles.cmake): a source
// named *Test.cpp (.cc ...), a header with "Test" as a word of its name.
bool isTestSource(const fs::path& path, bool source)
{
    static const std::regex test(R"re(Test\.[^/.]+$)re");
    static const std::regex testHeader(R"re(Test([A-Z_][^/.]*)?\.[^/.]+$)re");
    return std::regex_search(path.filename().string(), source ? test : testHeader);
}

using Sources = std::map<std::string, std::string>;

// The app's own code, tests left out, by path from the root: every file
// with a suffix the build compiles or includes.
Sources readSources(const fs::path& root, std::initializer_list<const char*> folders)
{
    const auto [sourceSuffixes, headerSuffixes] = buildSuffixes(root);
    EXPECT_TRUE(sourceSuffixes.count(".cpp") && headerSuffixes.count(".h")) << "the build's suffixes are not read";
    Sources sources;
    for (const char* folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            const bool source = sourceSuffixes.count(extension) > 0;
            if (!entry.is_regular_file() || (!source && !headerSuffixes.count(extension))
                || isTestSource(entry.path(), source))
                continue;
            std::ifstream in(entry.path());
            std::stringstream buffer;
            buffer << in.rdbuf();
            sources.emplace(fs::relative(entry.path(), root).string(), buffer.str());
        }
    }
    return sources;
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
    const Sources sources = readSources(root, { "frame", "questions", "community", "knowledge", "account", "messages",
                                                  "home", "shop", "coins", "media", "app" });
    for (const auto& [file, text] : sources) {
        const fs::path path = root / file;
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            note((*it)[2].str(), path, text, size_t(it->position(2)));
        for (std::sregex_iterator it(text.begin(), text.end(), screenToAnyCall), end; it != end; ++it)
            note((*it)[1].str(), path, text, size_t(it->position(1)));
        for (std::sregex_iterator it(text.begin(), text.end(), action), end; it != end; ++it)
            note((*it)[1].str(), path, text, size_t(it->position(1)));
        for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it) {
            // A list's reuse identifier names its rows inside the list only.
            if ((*it)[1].str().find("Reuse") == std::string::npos)
                note((*it)[2].str(), path, text, size_t(it->position(2)));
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

// One use of a shared name: where, and by which constant ("" when written
// out as text).
struct SharedNameUse {
    std::string file;
    size_t line = 0;
    std::string constant;
};

// The kinds of shared name, each found by the calls that take one.
enum class SharedNameKind { Notification, Setting, Argument };

const char* kindName(SharedNameKind kind)
{
    switch (kind) {
    case SharedNameKind::Notification: return "notification";
    case SharedNameKind::Setting: return "settings key";
    case SharedNameKind::Argument: return "screen argument key";
    }
    return "";
}

std::string topFolder(const std::string& file)
{
    return file.substr(0, file.find('/'));
}

std::string stemOf(const std::string& file)
{
    return fs::path(file).stem().string();
}

// Every use of a notification name, settings or keychain key, or argument
// key, by kind and value. A name is read however it is handed over: as a
// text, as a text made a string ("std::string(\"…\")", "…"sv), as a
// constant, or through a variable the file sets from one of those (a local,
// or a loop over a list of them). A constant written as "Class::kName" is
// looked up in the class's own files (one class per file), a bare "kName"
// in the using file's; a constant not found so (another kind of name) is
// left out. The calls are found by their names whatever the receiver is
// called; the argument readers and the keychain's remove, whose names other
// classes share, on whatever the file holds as screen arguments or as the
// keychain.
std::map<std::pair<SharedNameKind, std::string>, std::vector<SharedNameUse>> sharedNameUses(const Sources& sources)
{
    static const std::string key = R"re(("[^"\\\n]*"(?:sv|s)?|(?:std::)?string(?:_view)?\s*[({]\s*"[^"\\\n]*"\s*[)}])re"
                                   R"re(|(?:\w+::)*k\w+|[a-z_]\w*))re";
    // Each way of writing a name is a call (a word of the sources) and what
    // follows it, read only where the word stands: reading every position
    // of the whole tree with one pattern is slow.
    struct Call {
        SharedNameKind kind;
        std::vector<std::string> words;
        std::regex after;
        bool pairList = false;
    };
    static const std::regex argumentReader(R"re(\s*(?:\.|->)\s*(?:set|setAny|text|integer|number|flag|has|remove|)re"
                                           R"re(find|(?:object|any)<[^;"]*?>)\(\s*)re"
        + key);
    static const std::regex keychainRemove(R"re(\s*(?:\.|->)\s*remove\(\s*)re" + key);
    // The names a file holds screen arguments or the keychain by.
    static const std::regex argumentsHeld(
        R"re(ZAVOScreenArguments\s*(?:const\s*)?[&*]?\s*(\w+)\s*[;,)=({]|)re"
        R"re(auto\s*[&*]?\s*(\w+)\s*=\s*(?:std::move\()?[\w.>-]*(?:arguments|Arguments|args)\b)re");
    static const std::regex keychainHeld(R"re((?:auto|Keychain)\s*&\s*(\w+)\s*=\s*(?:platform::)?Keychain::shared\(\))re");
    static const std::regex constantName(R"re((?:\w+::)+k\w+|k[A-Z0-9_]\w*)re");
    static const std::vector<Call> calls {
        { SharedNameKind::Notification, { "observe", "post", "observerCount" }, std::regex(R"re(\(\s*)re" + key) },
        { SharedNameKind::Notification, { "addObserver", "removeObserver" }, std::regex(R"re(\(\s*[^,();]+,\s*)re" + key) },
        { SharedNameKind::Setting,
            { "setObject", "setString", "setInteger", "setBool", "setDouble", "setDate", "setData", "removeObjectForKey",
                "objectForKey", "hasKey", "stringForKey", "optionalStringForKey", "integerForKey", "boolForKey",
                "doubleForKey", "dateForKey", "dataForKey", "arrayForKey", "dictionaryForKey" },
            std::regex(R"re(\(\s*)re" + key) },
        // The screen arguments' readers and setters, on anything named
        // "…arguments" or "args" (and below, on any name the file holds
        // screen arguments by).
        { SharedNameKind::Argument, { "arguments", "Arguments", "args" }, argumentReader },
        // A pair list of arguments handed to the registry or the router, or
        // making a ZAVOScreenArguments: its keys are the first of each pair.
        { SharedNameKind::Argument, { "perform", "open", "makeScreen", "makeView", "push", "pushBaseScreen" },
            std::regex(R"re(\s*\([^;{}"]*(?:"[^"\n]*"[^;{}"]*)?,\s*\{\s*\{)re"), true },
        { SharedNameKind::Argument, { "ZAVOScreenArguments" }, std::regex(R"re(\s*\w*\s*\(?\s*\{\s*\{)re"), true },
    };
    // A constant however it is declared: a pointer, an array, a string view
    // or a string, constexpr or const.
    static const std::regex constantDefinition(
        R"re(const(?:expr)?\s+(?:const\s+)?(?:char\s*\*\s*(?:const\s+)?|char\s+|(?:std::)?string(?:_view)?\s+|auto\s+))re"
        R"re((k\w+)\s*(?:\[\s*\d*\s*\])?\s*(?:=\s*|\{\s*|\(\s*)(?:(?:std::)?string(?:_view)?\s*[({]\s*)?"([^"\\\n]*)")re");
    static const std::regex pairKey(R"re(\{\s*)re" + key + R"re(\s*,)re");
    auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // Each place `word` stands in `text` as a word of its own (or as the
    // end of a longer name, `asSuffix`), with what follows it matching `after`.
    auto forEachMatch = [&](const std::string& text, const std::string& word, bool asSuffix, const std::regex& after,
                            const std::function<void(const std::smatch&)>& found) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            size_t next = at + word.size();
            if ((!asSuffix && at > 0 && isWordCharacter(text[at - 1])) || (next < text.size() && isWordCharacter(text[next])))
                continue;
            std::smatch match;
            if (std::regex_search(text.begin() + std::ptrdiff_t(next), text.end(), match, after,
                    std::regex_constants::match_continuous))
                found(match);
        }
    };

    std::map<std::string, std::map<std::string, std::string>> constants; // stem -> name -> value
    for (const auto& [file, text] : sources) {
        for (size_t at = text.find("const"); at != std::string::npos; at = text.find("const", at + 1)) {
            if (at > 0 && isWordCharacter(text[at - 1]))
                continue;
            std::smatch match;
            if (std::regex_search(text.begin() + std::ptrdiff_t(at), text.end(), match, constantDefinition,
                    std::regex_constants::match_continuous))
                constants[stemOf(file)][match[1].str()] = match[2].str();
        }
    }
    // What a variable handed to a call holds, as the file sets it before
    // `offset`: the text or constant it was last set from, or each one of
    // the list a loop takes it from (none: a parameter, or made at run time).
    static const std::string settable = R"re(("[^"\\\n]*"(?:sv|s)?|(?:std::)?string(?:_view)?\s*[({]\s*"[^"\\\n]*"|(?:\w+::)*k\w+))re";
    auto valuesOf = [](const std::string& text, const std::string& name, size_t offset) {
        std::vector<std::pair<std::string, size_t>> values;
        const std::string before = text.substr(0, offset);
        const std::regex set("\\b" + name + R"re(\s*(?:=(?!=)\s*|\{\s*|\(\s*))re" + settable);
        const std::regex loop(R"re(for\s*\((?:[^;:()]|::)*\b)re" + name + R"re(\s*:\s*\{([^{}]*)\})re");
        std::smatch last;
        for (std::sregex_iterator it(before.begin(), before.end(), set), end; it != end; ++it)
            last = *it;
        std::smatch lastLoop;
        for (std::sregex_iterator it(before.begin(), before.end(), loop), end; it != end; ++it)
            lastLoop = *it;
        if (!lastLoop.empty() && (last.empty() || lastLoop.position(0) > last.position(0))) {
            const std::string list = lastLoop[1].str();
            static const std::regex item(settable);
            for (std::sregex_iterator it(list.begin(), list.end(), item), end; it != end; ++it)
                values.emplace_back(it->str(1), size_t(lastLoop.position(1) + it->position(1)));
        } else if (!last.empty()) {
            values.emplace_back(last[1].str(), size_t(last.position(1)));
        }
        return values;
    };
    std::map<std::pair<SharedNameKind, std::string>, std::vector<SharedNameUse>> uses;
    for (const auto& [file, text] : sources) {
        std::function<void(SharedNameKind, const std::string&, size_t, bool)> noteOnce;
        noteOnce = [&, &file = file, &text = text](SharedNameKind kind, const std::string& written, size_t offset, bool read) {
            SharedNameUse use { file, lineOf(text, offset), {} };
            if (auto quote = written.find('"'); quote != std::string::npos) {
                uses[{ kind, written.substr(quote + 1, written.find('"', quote + 1) - quote - 1) }].push_back(use);
                return;
            }
            if (!std::regex_match(written, constantName)) {
                // A variable: what the file set it from, read once.
                if (!read)
                    for (const auto& [value, at] : valuesOf(text, written, offset))
                        noteOnce(kind, value, at, true);
                return;
            }
            auto colons = written.rfind("::");
            std::string name = colons == std::string::npos ? written : written.substr(colons + 2);
            std::string owner = stemOf(file);
            if (colons != std::string::npos) {
                std::string qualifier = written.substr(0, colons);
                auto inner = qualifier.rfind("::");
                owner = inner == std::string::npos ? qualifier : qualifier.substr(inner + 2);
            }
            auto stem = constants.find(owner);
            if (stem == constants.end() || !stem->second.count(name))
                return;
            use.constant = owner + "::" + name;
            uses[{ kind, stem->second.at(name) }].push_back(use);
        };
        auto note = [&](SharedNameKind kind, const std::string& written, size_t offset) { noteOnce(kind, written, offset, false); };
        // The names this file holds screen arguments and the keychain by.
        std::set<std::string> argumentNames, keychainNames;
        for (std::sregex_iterator it(text.begin(), text.end(), argumentsHeld), end; it != end; ++it)
            argumentNames.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
        for (std::sregex_iterator it(text.begin(), text.end(), keychainHeld), end; it != end; ++it)
            keychainNames.insert((*it)[1].str());
        for (const auto& name : argumentNames)
            if (!name.ends_with("arguments") && !name.ends_with("Arguments") && name != "args")
                forEachMatch(text, name, false, argumentReader, [&, &text = text](const std::smatch& match) {
                    note(SharedNameKind::Argument, match[1].str(), size_t(match[1].first - text.begin()));
                });
        static const std::regex sharedKeychainRemove(R"re(::shared\(\)\s*\.\s*remove\(\s*)re" + key);
        forEachMatch(text, "Keychain", false, sharedKeychainRemove, [&, &text = text](const std::smatch& match) {
            note(SharedNameKind::Setting, match[1].str(), size_t(match[1].first - text.begin()));
        });
        for (const auto& name : keychainNames)
            forEachMatch(text, name, false, keychainRemove, [&, &text = text](const std::smatch& match) {
                note(SharedNameKind::Setting, match[1].str(), size_t(match[1].first - text.begin()));
            });
        for (const auto& call : calls) {
            for (const auto& word : call.words) {
                const bool asSuffix = word == "arguments" || word == "Arguments";
                forEachMatch(text, word, asSuffix, call.after, [&, &text = text](const std::smatch& match) {
                    size_t matchStart = size_t(match[0].first - text.begin());
                    if (!call.pairList) {
                        note(call.kind, match[1].str(), size_t(match[1].first - text.begin()));
                        return;
                    }
                    size_t open = matchStart + size_t(match.length(0)) - 1;
                    size_t close = open + 1;
                    for (int depth = 1; close < text.size() && depth > 0; ++close)
                        depth += text[close] == '{' ? 1 : text[close] == '}' ? -1 : 0;
                    const std::string list = text.substr(open, close - open);
                    for (std::sregex_iterator pair(list.begin(), list.end(), pairKey), end; pair != end; ++pair)
                        note(call.kind, (*pair)[1].str(), open + size_t(pair->position(1)));
                });
            }
        }
    }
    return uses;
}

// What spells a shared name a second time, one line each.
std::vector<std::string> secondSpellings(const Sources& sources)
{
    std::vector<std::string> found;
    for (const auto& [named, uses] : sharedNameUses(sources)) {
        const auto& [kind, value] = named;
        std::set<std::string> constants, textFolders;
        std::vector<std::string> texts;
        for (const auto& use : uses) {
            if (use.constant.empty()) {
                textFolders.insert(topFolder(use.file));
                texts.push_back(use.file + ":" + std::to_string(use.line));
            } else {
                constants.insert(use.constant);
            }
        }
        auto list = [](const auto& items) {
            std::string joined;
            for (const auto& item : items)
                joined += (joined.empty() ? "" : ", ") + item;
            return joined;
        };
        std::string what = std::string("the ") + kindName(kind) + " \"" + value + "\"";
        if (constants.size() > 1)
            found.push_back(what + " is the value of two constants: " + list(constants));
        if (textFolders.size() > 1)
            found.push_back(what + " is written out as text in " + list(textFolders) + " (" + list(texts) + ")");
        if (!texts.empty() && !constants.empty())
            found.push_back(what + " is written out as text (" + list(texts) + ") beside its constant " + list(constants));
    }
    return found;
}

// `text` with its comments blanked (line breaks kept, so lines still
// count), texts and characters left as written.
std::string withoutComments(const std::string& text)
{
    std::string code = text;
    for (size_t i = 0; i < code.size();) {
        if (code.compare(i, 2, "//") == 0) {
            size_t end = std::min(code.find('\n', i), code.size());
            std::fill(code.begin() + std::ptrdiff_t(i), code.begin() + std::ptrdiff_t(end), ' ');
            i = end;
        } else if (code.compare(i, 2, "/*") == 0) {
            size_t end = code.find("*/", i + 2);
            end = end == std::string::npos ? code.size() : end + 2;
            for (size_t j = i; j < end; ++j)
                code[j] = code[j] == '\n' ? '\n' : ' ';
            i = end;
        } else if (code[i] == '"' || code[i] == '\'') {
            size_t j = i + 1;
            while (j < code.size() && code[j] != code[i] && code[j] != '\n')
                j += code[j] == '\\' ? 2 : 1;
            i = j + 1;
        } else {
            ++i;
        }
    }
    return code;
}

// The service paths written in the code of `sources`, however spelled
// ("follow/count.json", "/rest/follow/count.json", with a query after it),
// as "file:line path".
std::vector<std::string> servicePathsWritten(const Sources& sources)
{
    static const std::regex path(R"re("/?[A-Za-z][A-Za-z0-9_]*(?:/[A-Za-z0-9_]+)+\.json(?:\?[^"\n]*)?")re");
    std::vector<std::string> found;
    for (const auto& [file, text] : sources) {
        const std::string code = withoutComments(text);
        for (std::sregex_iterator it(code.begin(), code.end(), path), end; it != end; ++it)
            found.push_back(file + ":" + std::to_string(lineOf(code, size_t(it->position(0)))) + " " + it->str());
    }
    return found;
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

TEST(AppRegistrationSharedNamesTest, SharedNamesAreSpelledOnce)
{
    const fs::path root = platform::Bundle::main().resourcePath().parent_path();
    ASSERT_TRUE(fs::is_directory(root / "service")) << root;
    const Sources sources = readSources(root, { "service", "frame", "questions", "community", "knowledge", "account",
                                                  "messages", "home", "shop", "coins", "media", "app" });
    // The reading finds each kind by its calls, by text and by constant.
    const auto uses = sharedNameUses(sources);
    for (const auto& [kind, value] : std::vector<std::pair<SharedNameKind, std::string>> {
             { SharedNameKind::Notification, ZAVONotifications::kUserLogInFinish },
             { SharedNameKind::Setting, ZAVOSettingsKeys::kToken },
             { SharedNameKind::Setting, ZAVOLifeStageSettings::kLastMensesDateKey },
             { SharedNameKind::Argument, ZAVOArgumentKeys::kFansId },
             { SharedNameKind::Argument, ZAVOArgumentKeys::kQuestionInfoBlock } })
        EXPECT_TRUE(uses.count({ kind, value })) << kindName(kind) << " \"" << value << "\" is not found in the sources";

    for (const auto& spelling : secondSpellings(sources))
        ADD_FAILURE() << spelling << ": name it by one constant in frame/core/ZAVONotifications.h, "
                      << "service/client/ZAVOSettingsKeys.h or frame/core/ZAVOArgumentKeys.h";
}

// The reading over small made-up sources: each way a second spelling comes
// in is found, and what is no second spelling is let be.
TEST(AppRegistrationSharedNamesTest, SecondSpellingsAreFoundInEachForm)
{
    struct Case {
        const char* what;
        Sources sources;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases {
        { "a notification posted by text in one area and heard by text in another",
            { { "community/ZAVOSend.cpp", "center.post(\"SENT\");" },
                { "home/ZAVOHome.cpp", "center.addObserver(this, \"SENT\", [](auto&) {});" } },
            { "the notification \"SENT\" is written out as text in community, home "
              "(community/ZAVOSend.cpp:1, home/ZAVOHome.cpp:1)" } },
        { "a settings key read by text in the frame and the service",
            { { "frame/core/ZAVOUpload.cpp", "x = defaults.stringForKey(\"token\");" },
                { "service/account/Account.cpp", "\n\ndefaults.setObject(\"token\", token);" } },
            { "the settings key \"token\" is written out as text in frame, service "
              "(frame/core/ZAVOUpload.cpp:1, service/account/Account.cpp:3)" } },
        { "an argument key handed by text in a pair list and read by text elsewhere",
            { { "account/ZAVOAction.cpp", "registry.perform(kMail, { { \"fansId\", id }, { kOther, 1 } });" },
                { "messages/ZAVORegistration.cpp", "page->setFansId(arguments.text(\"fansId\").value_or(\"\"));" } },
            { "the screen argument key \"fansId\" is written out as text in account, messages "
              "(account/ZAVOAction.cpp:1, messages/ZAVORegistration.cpp:1)" } },
        { "an argument key that two areas' constants spell",
            { { "community/ZAVOBoard.h", "static constexpr const char* kBlock = \"infoBlock\";" },
                { "community/ZAVOBoard.cpp", "auto b = arguments.any<std::function<void()>>(ZAVOBoard::kBlock);" },
                { "questions/ZAVOAsk.h", "static constexpr const char* kInfoBlock = \"infoBlock\";" },
                { "questions/ZAVOAsk.cpp", "ZAVOScreenArguments arguments;\narguments.setAny(kInfoBlock, f);" } },
            { "the screen argument key \"infoBlock\" is the value of two constants: ZAVOAsk::kInfoBlock, "
              "ZAVOBoard::kBlock" } },
        { "a settings key read by text beside its constant",
            { { "service/client/ZAVOKeys.h", "static constexpr const char* kUid = \"uid\";" },
                { "service/account/Account.cpp", "defaults.setObject(ZAVOKeys::kUid, uid);" },
                { "service/account/CurrentUser.h", "return defaults.integerForKey(\"uid\");" } },
            { "the settings key \"uid\" is written out as text (service/account/CurrentUser.h:1) beside its "
              "constant ZAVOKeys::kUid" } },
        { "a notification's second constant as a character array",
            { { "community/ZAVOSend.h", "static constexpr char kFinish[] = \"SEND_FINISH\";" },
                { "community/ZAVOSend.cpp", "center.post(kFinish);" },
                { "frame/core/ZAVONotes.h", "static constexpr const char* kSendFinish = \"SEND_FINISH\";" },
                { "home/ZAVOHome.cpp", "center.addObserver(this, ZAVONotes::kSendFinish, f);" } },
            { "the notification \"SEND_FINISH\" is the value of two constants: ZAVONotes::kSendFinish, ZAVOSend::kFinish" } },
        { "a settings key's second constant as a string view, and as a const string",
            { { "service/client/ZAVOKeys.h", "static constexpr const char* kUid = \"uid\";" },
                { "service/account/Account.cpp", "defaults.setObject(ZAVOKeys::kUid, uid);" },
                { "account/ZAVOMine.h", "inline constexpr std::string_view kUidKey { \"uid\" };" },
                { "account/ZAVOMine.cpp", "defaults.integerForKey(kUidKey);" },
                { "coins/ZAVOCoins.h", "static const std::string kUser = \"uid\";" },
                { "coins/ZAVOCoins.cpp", "defaults.integerForKey(kUser);" } },
            { "the settings key \"uid\" is the value of two constants: ZAVOCoins::kUser, ZAVOKeys::kUid, ZAVOMine::kUidKey" } },
        { "a notification made a string at the call, beside its constant",
            { { "frame/core/ZAVONotes.h", "static constexpr const char* kSendFinish = \"SEND_TOPIC_FINISH_NOTIFY\";" },
                { "home/ZAVOHome.cpp", "center.addObserver(this, ZAVONotes::kSendFinish, f);" },
                { "community/ZAVOSend.cpp", "\ncenter.post(std::string(\"SEND_TOPIC_FINISH_NOTIFY\"));" } },
            { "the notification \"SEND_TOPIC_FINISH_NOTIFY\" is written out as text (community/ZAVOSend.cpp:2) beside its "
              "constant ZAVONotes::kSendFinish" } },
        { "a notification held in a local variable and posted through it, and a key read in a loop",
            { { "community/ZAVOSend.cpp", "const std::string name = \"SENT\";\nauto& center = defaultCenter();\ncenter.post(name);" },
                { "home/ZAVOHome.cpp", "center.addObserver(this, \"SENT\", f);\n"
                                       "for (const char* key : { \"city\", \"date\" }) arguments.text(key);" },
                { "shop/ZAVOShop.cpp", "open(\"ZAVOShop\", { { \"city\", c } });" } },
            { "the notification \"SENT\" is written out as text in community, home (community/ZAVOSend.cpp:1, home/ZAVOHome.cpp:1)",
                "the screen argument key \"city\" is written out as text in home, shop (home/ZAVOHome.cpp:2, shop/ZAVOShop.cpp:1)" } },
        { "arguments read through another name",
            { { "messages/ZAVORegistration.cpp", "registry.registerScreen(\"X\", [](const ZAVOScreenArguments& given) {\n"
                                                 "    return make(given.text(\"fansId\"));\n});" },
                { "account/ZAVOAction.cpp", "const auto& held = page->arguments;\nheld.integer(\"fansId\");" },
                { "frame/core/ZAVOArgumentKeys.h", "static constexpr const char* kFansId = \"fansId\";" },
                { "home/ZAVOOpen.cpp", "arguments.set(ZAVOArgumentKeys::kFansId, id);" } },
            { "the screen argument key \"fansId\" is written out as text in account, messages (account/ZAVOAction.cpp:2, "
              "messages/ZAVORegistration.cpp:2)",
                "the screen argument key \"fansId\" is written out as text (account/ZAVOAction.cpp:2, "
                "messages/ZAVORegistration.cpp:2) beside its constant ZAVOArgumentKeys::kFansId" } },
        { "a keychain key removed by text beside its constant",
            { { "service/client/ZAVOSettingsKeys.h", "static constexpr const char* kDeviceId = \"deviceId\";" },
                { "service/client/ZAVONet.cpp", "keychain.setString(ZAVOSettingsKeys::kDeviceId, id);" },
                { "account/ZAVOLogout.cpp", "platform::Keychain::shared().remove(\"deviceId\");" },
                { "account/ZAVOReset.cpp", "auto& chain = platform::Keychain::shared();\nchain.remove(\"deviceId\");" } },
            { "the settings key \"deviceId\" is written out as text (account/ZAVOLogout.cpp:1, account/ZAVOReset.cpp:2) "
              "beside its constant ZAVOSettingsKeys::kDeviceId" } },
        { "a key one area keeps to itself, a reply's key and a cache name are no second spelling",
            { { "messages/ZAVOList.cpp", "open(\"ZAVOMail\", { { \"fansId\", id } });" },
                { "messages/ZAVORegistration.cpp", "arguments.text(\"fansId\");" },
                { "service/account/Fans.cpp", "verifiedObjectForKey(reply, \"result\"); Json { { \"result\", 1 } };" },
                { "frame/core/ZAVOPay.cpp", "arguments.setAny(\"result\", r);" },
                { "frame/core/ZAVOKeys.h", "static constexpr const char* kArticle = \"article\";" },
                { "frame/core/ZAVOOpen.cpp", "arguments.set(ZAVOKeys::kArticle, a);" },
                { "knowledge/ZAVOList.h", "static constexpr const char* kCacheName = \"article\";" } },
            {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(secondSpellings(c.sources), c.found) << c.what;
}

// Requests are sent from one floor: the frame, the features and the app ask
// service/ for them, so no path of the service is written above it (a
// comment may name one).
TEST(AppRegistrationSharedNamesTest, NoServicePathIsWrittenAboveTheService)
{
    const fs::path root = platform::Bundle::main().resourcePath().parent_path();
    ASSERT_TRUE(fs::is_directory(root / "service")) << root;
    EXPECT_FALSE(servicePathsWritten(readSources(root, { "service" })).empty()) << "the reading finds the service's own";
    for (const auto& written : servicePathsWritten(readSources(root, { "frame", "questions", "community", "knowledge",
             "account", "messages", "home", "shop", "coins", "media", "app" })))
        ADD_FAILURE() << written << ": ask the service layer's call for it";

    const Sources made {
        { "messages/ZAVOMail.cpp", "// Sends \"follow/mail/compose.json\".\n/* \"follow/list2.json\" */ send();\n"
                                   "jsonPost(2, \"follow/mail/compose.json\", p); x = \"a // b\"; y = \"emoticons.json\";" },
        { "shop/ZAVOOrders.cc", "auto url = base + \"/rest/shop/order/list.json\";\nopen(\"rest/shop/pay.json?id=2\");" },
    };
    EXPECT_EQ(servicePathsWritten(made),
        (std::vector<std::string> { "messages/ZAVOMail.cpp:3 \"follow/mail/compose.json\"",
            "shop/ZAVOOrders.cc:1 \"/rest/shop/order/list.json\"", "shop/ZAVOOrders.cc:2 \"rest/shop/pay.json?id=2\"" }));
}

// The reading takes every file with a suffix the build compiles or
// includes, and leaves out test code as the build tells it.
TEST(AppRegistrationSharedNamesTest, EverySuffixTheBuildCompilesIsRead)
{
    const fs::path root = platform::Bundle::main().resourcePath().parent_path();
    const fs::path made = fs::temp_directory_path() / ("names-test-" + std::to_string(::getpid()));
    fs::create_directories(made / "cmake");
    fs::copy_file(root / "cmake/ZavoSourceFiles.cmake", made / "cmake/ZavoSourceFiles.cmake");
    fs::create_directories(made / "shop");
    const std::vector<std::string> read { "shop/ZAVOOrders.cpp", "shop/ZAVOOrders.cc", "shop/ZAVOOrders.cxx",
        "shop/ZAVOOrders.h", "shop/ZAVOOrders.hpp", "shop/ZAVOOrders.inl", "shop/ZAVOOrders.ipp",
        "shop/ZAVOTestimonial.cc", "shop/ZAVOOrdersTestFixture.cc" };
    const std::vector<std::string> left { "shop/ZAVOOrdersTest.cc", "shop/ZAVOOrdersTest.cpp", "shop/ZAVOOrdersTestFixture.hpp",
        "shop/notes.txt", "shop/CMakeLists.txt" };
    for (const auto& list : { read, left })
        for (const auto& file : list)
            std::ofstream(made / file) << "x";
    const Sources sources = readSources(made, { "shop" });
    std::vector<std::string> found;
    for (const auto& [file, text] : sources)
        found.push_back(file);
    std::vector<std::string> expected = read;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    std::error_code ignored;
    fs::remove_all(made, ignored);
}

} // namespace

