/*
 * Cuts rich text into segments and pairs its media tags with attachments, all in one pass from the
 * constructor; the accessors then hand out the finished results. read() fills the tag records
 * first, derives the video flag and the segments from them, and looks up attachments last, so its
 * blocks depend on their order. Text without tags gets records made from the attachments instead,
 * and the lookup by id then works the same way for both.
 */
#include "frame/ZAVOImageTextManage.h"

#include "platform/foundation/Regex.h"

using platform::Range;
using platform::Regex;

namespace {

const Regex& tagPattern()
{
    // The lazy group stops at the first closing mark, so two tags in a row give two matches, not
    // one long one.
    static const Regex pattern = *Regex::make("\\{\\#ZAVO(.*?)\\/ZAVO\\#\\}", Regex::CaseInsensitive);
    return pattern;
}

const Regex& classValuePattern()
{
    static const Regex pattern
        = *Regex::make("class=(image|video|audio) value=([a-zA-Z0-9-]{5,36})", Regex::CaseInsensitive);
    return pattern;
}

// The text between two UTF-16 positions, line breaks trimmed at both ends.
std::string between(const std::string& text, size_t from, size_t to)
{
    // Clamped because the positions are unsigned: a `to` before `from` would wrap to a huge
    // length.
    return platform::trimmingNewlines(platform::utf16Substring(text, { from, to > from ? to - from : 0 }));
}

} // namespace

std::string ZAVOImageTextManage::TagRecord::attachmentId() const
{
    // Six is the length of "value=": "value=ab-12" gives "ab-12".
    if (!value || value->size() < 6)
        return {};
    return value->substr(6);
}

ZAVOImageTextManage::ZAVOImageTextManage(std::optional<std::string> content, std::vector<Attachment::Ptr> attachments)
    : m_content(std::move(content))
    , m_attachmentsSet(std::move(attachments))
{
    read();
}

ZAVOImageTextManage::~ZAVOImageTextManage() = default;

void ZAVOImageTextManage::read()
{
    const std::string text = m_content.value_or("");
    for (auto& match : tagPattern().matches(text)) {
        TagRecord record;
        record.match = match.range();
        auto inner = match.textAt(1).value_or("");
        auto found = classValuePattern().matches(inner);
        if (!found.empty()) {
            // The last match counts; it splits at its one blank.
            const std::string& pair = found.back().text();
            size_t blank = pair.find(' ');
            if (blank != std::string::npos && pair.find(' ', blank + 1) == std::string::npos) {
                record.className = pair.substr(0, blank);
                record.value = pair.substr(blank + 1);
            }
        }
        // A tag without a readable class and value is still recorded, so the numbering of segments
        // stays in step with the tags.
        m_attachmentsMatchArray.push_back(std::move(record));
    }

    m_containVideo = !m_attachmentsMatchArray.empty() && m_attachmentsMatchArray.front().className == "class=video";

    if (m_attachmentsMatchArray.empty()) {
        // Empty content differs from missing content: it still gives one segment, "", and counts
        // as text.
        if (m_content) {
            m_isHaveText = true;
            m_contentArray.push_back({ text, -1 });
        }
        // These records have no `match`; it is only dereferenced in the other branch, where every
        // record came from a tag.
        for (auto& attachment : Attachment::getAttachmentArrayListFromNSSetArray(m_attachmentsSet)) {
            TagRecord record;
            record.className = "class=image";
            record.value = "value=" + attachment->attId();
            m_attachmentsMatchArray.push_back(std::move(record));
        }
    } else {
        const auto& tags = m_attachmentsMatchArray;
        if (tags.front().match->location > 0) {
            m_isHaveText = true;
            m_contentArray.push_back({ between(text, 0, tags.front().match->location), -1 });
        }
        if (!m_containVideo) {
            size_t length = platform::utf16Length(text);
            // "Hi{tag}{tag}Bye" gives "Hi" at -1, "" at 0 and "Bye" at 1: adjacent tags still
            // produce a segment.
            for (size_t i = 0; i < tags.size(); ++i) {
                size_t end = tags[i].match->location + tags[i].match->length;
                size_t next = i + 1 < tags.size() ? tags[i + 1].match->location : length;
                m_contentArray.push_back({ between(text, end, next), static_cast<int>(i) });
            }
        }
    }

    if (!m_attachmentsSet.empty()) {
        // An id without an attachment adds nothing and a repeated id adds its attachment again, so
        // positions here can differ from tag indexes.
        for (auto& record : m_attachmentsMatchArray) {
            std::string id = record.attachmentId();
            for (auto& attachment : m_attachmentsSet)
                if (attachment && attachment->attId() == id)
                    m_attachmentsArray.push_back(attachment);
        }
    }

    if (m_isHaveText)
        m_cleanContentString = m_contentArray.front().desc;
}
