#pragma once
// ui::webAttributeKeyword: an HTML attribute's value read as a keyword
// (a type, a method): in lower case, with any white space in it dropped,
// so that " POST " and "Post" read as "post". A missing value (null) is "".
#include <string>

namespace ui {

std::string webAttributeKeyword(const char* value);

} // namespace ui
