#pragma once
// ZAVOEmoticonTable: the emoticons that user texts write as "[#name]". The
// names and their pictures come from a fixed table in the resources
// ("emoticons.json": name -> picture name); a name is only ever looked up
// there, so text from outside never names a file, and a name the table does
// not know stays text.
#include "platform/ui/images/Image.h"
#include "platform/ui/text/RichLabel.h"

#include <map>
#include <memory>
#include <string>

class ZAVOEmoticonTable {
public:
    // The markup of an emoticon code, matched without regard to case; labels
    // find the codes with the link scanner, which gives the same matches in
    // linear time.
    static constexpr const char* kPattern = "(\\[\\#(.*?)\\])";

    // name -> picture name, read once.
    static const std::map<std::string, std::string>& table();
    // The picture of an emoticon name, or null for a name not in the table.
    static std::shared_ptr<ui::Image> imageForName(const std::string& name);
    // The expression that rich labels use to show the codes as pictures.
    static std::shared_ptr<const ui::TextExpression> expression();
};
