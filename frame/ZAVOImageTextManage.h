#pragma once
// ZAVOImageTextManage: the reader of rich content, the text of posts and
// goods descriptions with media tags where photos or a video belong, and
// the builder of its view.
//
// A tag is "{#ZAVO" ... "/ZAVO#}" (any letter case), holding
// "class=image|video|audio value=<id>" with an attachment id of 5 to 36
// letters, digits or hyphens. Reading cuts the text into segments (the text
// before the first tag has index -1; the text after tag i has index i) and
// finds each tag's attachment among the post's attachments, in tag order.
// Positions are UTF-16 units, as the platform's text counts them. Content
// that is missing reads as no text (no segment); its attachments still show.
//
// Made with std::make_shared: the pictures it builds call back into it
// (weakly) when tapped.
#include "platform/foundation/Utf16.h"
#include "service/media/Attachment.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZAVOImageTextManage : public std::enable_shared_from_this<ZAVOImageTextManage> {
public:
    struct Segment {
        std::string desc;
        int imgIndex = -1;
        bool operator==(const Segment&) const = default;
    };
    // One tag, or one attachment standing in for a tag when the text has none.
    struct TagRecord {
        std::optional<std::string> className; // "class=image"
        std::optional<std::string> value;     // "value=<id>"
        std::optional<platform::Range> match; // the tag's place in the text
        // The attachment id: the value after "value=" ("" without a value).
        std::string attachmentId() const;
    };

    ZAVOImageTextManage(std::optional<std::string> content, std::vector<Attachment::Ptr> attachments);
    ~ZAVOImageTextManage();
    ZAVOImageTextManage(const ZAVOImageTextManage&) = delete;
    ZAVOImageTextManage& operator=(const ZAVOImageTextManage&) = delete;

    const std::optional<std::string>& content() const { return m_content; }
    const std::vector<Attachment::Ptr>& attachmentsSet() const { return m_attachmentsSet; }
    const std::vector<Segment>& contentArray() const { return m_contentArray; }
    const std::vector<TagRecord>& attachmentsMatchArray() const { return m_attachmentsMatchArray; }
    const std::vector<Attachment::Ptr>& attachmentsArray() const { return m_attachmentsArray; }
    bool containVideo() const { return m_containVideo; }
    bool isHaveText() const { return m_isHaveText; }
    const std::optional<std::string>& cleanContentString() const { return m_cleanContentString; }

private:
    void read();

    std::optional<std::string> m_content;
    std::vector<Attachment::Ptr> m_attachmentsSet;
    std::vector<Segment> m_contentArray;
    std::vector<TagRecord> m_attachmentsMatchArray;
    std::vector<Attachment::Ptr> m_attachmentsArray;
    bool m_containVideo = false;
    bool m_isHaveText = false;
    std::optional<std::string> m_cleanContentString;
};
