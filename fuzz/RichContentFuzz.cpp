// The rich content of posts and goods: any bytes read as the marked-up
// text of a post whose attachments are "img-001" to "img-003".
//
// Holds: tags lie inside the text, in order, without overlapping; without
// tags there is one segment (-1) and a tag record per attachment; with a
// video first only the text before the first tag is a segment; otherwise
// every tag is followed by exactly one segment, numbered in order; every
// attachment placed is one of the post's; the clean text is the first
// segment's when there is text; the tags are where the pattern
// "\{\#ZAVO(.{0,100}?)\/ZAVO\#\}" finds them (the inside bounded as the
// reader bounds it), in UTF-16 units of the text as ICU reads it.
#include "frame/widgets/ZAVOImageTextManage.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Utf16.h"
#include "service/support/ZAVOMediaTags.h"
#include "platform/store/Context.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(fuzzsupport::bytes(data, size));
    static std::vector<Attachment::Ptr> set = [] {
        std::vector<Attachment::Ptr> out;
        for (const char* id : { "img-001", "img-002", "img-003" }) {
            auto a = platform::store::Context::defaultContext().insert<Attachment>();
            a->setAttId(id);
            out.push_back(a);
        }
        return out;
    }();
    auto reader = std::make_shared<ZAVOImageTextManage>(text, set);
    const auto& tags = reader->attachmentsMatchArray();
    const auto& segments = reader->contentArray();
    size_t length = platform::utf16Length(text);

    bool tagged = !tags.empty() && tags.front().match.has_value();
    if (!tagged) {
        FUZZ_CHECK(segments.size() == 1 && segments.front().imgIndex == -1 && segments.front().desc == text);
        FUZZ_CHECK(tags.size() == set.size());
        FUZZ_CHECK(!reader->containVideo());
    } else {
        size_t end = 0;
        for (const auto& tag : tags) {
            FUZZ_CHECK(tag.match.has_value());
            FUZZ_CHECK(tag.match->location >= end);
            end = tag.match->location + tag.match->length;
            FUZZ_CHECK(end <= length);
            FUZZ_CHECK(tag.className.has_value() == tag.value.has_value());
            if (tag.value)
                FUZZ_CHECK(tag.attachmentId().size() >= 5 && tag.attachmentId().size() <= 36);
        }
        size_t textSegments = reader->isHaveText() ? 1 : 0;
        FUZZ_CHECK(reader->isHaveText() == (tags.front().match->location > 0));
        if (reader->containVideo()) {
            FUZZ_CHECK(segments.size() == textSegments);
        } else {
            FUZZ_CHECK(segments.size() == textSegments + tags.size());
            for (size_t i = 0; i < tags.size(); ++i)
                FUZZ_CHECK(segments[textSegments + i].imgIndex == static_cast<int>(i));
        }
    }
    static const auto pattern = platform::Regex::make("\\{\\#ZAVO(.{0," + std::to_string(ZAVOMediaTags::kMaxInside)
            + "}?)\\/ZAVO\\#\\}",
        platform::Regex::CaseInsensitive);
    auto found = pattern->matches(text);
    FUZZ_CHECK(found.size() == (tagged ? tags.size() : 0));
    static const auto classValue = platform::Regex::make("class=(image|video|audio) value=([a-zA-Z0-9-]{5,36})",
        platform::Regex::CaseInsensitive);
    for (size_t i = 0; tagged && i < found.size(); ++i) {
        FUZZ_CHECK(tags[i].match == found[i].range());
        // Class and value as the inner pattern reads the inside: its last
        // match, split at its one blank.
        auto pairs = classValue->matches(found[i].textAt(1).value_or(""));
        if (pairs.empty()) {
            FUZZ_CHECK(!tags[i].className);
        } else {
            const std::string& pair = pairs.back().text();
            FUZZ_CHECK(tags[i].className && *tags[i].className + " " + *tags[i].value == pair);
        }
    }

    for (const auto& attachment : reader->attachmentsArray())
        FUZZ_CHECK(std::find(set.begin(), set.end(), attachment) != set.end());
    if (reader->isHaveText())
        FUZZ_CHECK(reader->cleanContentString() == segments.front().desc);
    else
        FUZZ_CHECK(!reader->cleanContentString());
    return 0;
}
