/*
 * Runs webAttributeKeyword() over a table of C strings, a null one among them, and compares each
 * result with the expected keyword.
 */
#include "platform/ui/web/content/WebAttributeKeyword.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(WebAttributeKeywordTest, ReadsAValueAsALowerCaseWordWithoutWhiteSpace)
{
    struct Case {
        const char* value;
        const char* keyword;
    };
    for (const Case& c : {
             Case { nullptr, "" },
             Case { "", "" },
             Case { "post", "post" },
             Case { " POST ", "post" },
             Case { "Sub mit", "submit" },
             Case { "\tCheckBox\n", "checkbox" },
             Case { "tel\xc2\xa0", "tel\xc2\xa0" }, // bytes of other white space are kept as they are
         }) {
        // Names the row in a failure; null has no text of its own to print.
        SCOPED_TRACE(c.value ? c.value : "(none)");
        EXPECT_EQ(webAttributeKeyword(c.value), c.keyword);
    }
}

} // namespace
} // namespace ui
