/*
 * Turns emoticon codes in a text into pictures for rich labels. The expression's finder runs the
 * link scanner and reshapes each code into a regex-style match; its picture callback takes the
 * name from that match and looks it up through imageForName in the table. Table and expression are
 * built on first use and shared from then on.
 */
#include "frame/widgets/ZAVOEmoticonTable.h"

#include "frame/widgets/MLLinkScanner.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Logger.h"

const std::map<std::string, std::string>& ZAVOEmoticonTable::table()
{
    // The result of the first load stays for the whole run, even an empty map after a failed read,
    // and then each lookup gives null.
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> out;
        auto path = platform::Bundle::main().pathForResource("emoticons", "json");
        std::string text;
        if (!path || !platform::Folders::readFile(*path, text)) {
            platform::log::error("emoticons: no table in the resources");
            return out;
        }
        // With exceptions switched off, malformed JSON yields a value that is not an object and is
        // caught by the next check.
        auto json = platform::Json::parse(text, nullptr, false);
        if (!json.is_object())
            return out;
        for (auto& [name, picture] : json.items())
            if (picture.is_string())
                out[name] = picture.get<std::string>();
        return out;
    }();
    return names;
}

std::shared_ptr<ui::Image> ZAVOEmoticonTable::imageForName(const std::string& name)
{
    auto it = table().find(name);
    // A listed name whose picture is missing from the resources also gives null.
    if (it == table().end() || !ui::Image::hasImageNamed(it->second))
        return nullptr;
    return ui::Image::imageNamed(it->second);
}

std::shared_ptr<const ui::TextExpression> ZAVOEmoticonTable::expression()
{
    static const auto shared = std::make_shared<const ui::TextExpression>(ui::TextExpression {
        *platform::Regex::make(kPattern, platform::Regex::CaseInsensitive),
        [](const platform::Regex::Match& match) -> std::shared_ptr<const ui::Image> {
            auto name = match.textAt(2);
            return name ? imageForName(*name) : nullptr;
        },
        [](const std::string& text) {
            std::vector<platform::Regex::Match> out;
            for (auto& code : MLLinkScanner(text).emoticonCodes()) {
                platform::Regex::Match match;
                // The order is that of kPattern: whole match, outer group, name. The name skips
                // "[#" and drops "]": a code at 10 of length 5, such as "[#ab]", gives a name at
                // 12 of length 2.
                match.ranges = { code.range, code.range, platform::Range { code.range.location + 2, code.range.length - 3 } };
                match.texts = { code.text, code.text, std::move(code.name) };
                out.push_back(std::move(match));
            }
            return out;
        } });
    return shared;
}
