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
// The view (getImageTextView) stacks the text segments as link labels and
// the attachments as pictures (or, for a video, one inline player); a tap on
// a picture opens the photo browser on it; a tap on a link opens it in the
// in-app web page through the router ("gotoWebViewControllerWithUrl").
// The text as a whole is bounded as a detail label is: the segments show
// while their UTF-16 units stay within ZAVORowText::kDetailUnits and their
// labels within kDetailLabels. The segment that reaches past shows cut
// (with "…"), the segments after it not at all, and one "查看全文" button
// where the text stops opens the whole text (the segments a line apart) on
// "ZAVOFullTextViewController", which lays out only what shows; the
// pictures keep their places.
//
// Tags are found by ZAVOMediaTags: in one pass, a tag's inside at most
// ZAVOMediaTags::kMaxInside characters (an opening whose end lies further
// is text).
// Links are active only for the hosts of the allow-list: the service's own
// two web domains (of "product_web_url" and "service_base") and ten
// shopping and video sites.
//
// Difference from the design it follows: a picture that holds its image in
// memory (a photo just taken) shows it wherever it is placed, not only at
// the end of the content; a picture that fails to load drops its spinner
// and keeps the placeholder, and a tap on it loads it again.
//
// Made with std::make_shared: the pictures it builds call back into it
// (weakly) when tapped. Main loop only.
#include "frame/widgets/ZAVOPlayerView.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/core/View.h"
#include "service/media/Attachment.h"

#include <memory>
#include <optional>
#include <set>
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

    static constexpr int64_t kPictureTagBase = 9999;
    static constexpr double kGap = 15;
    // Where the page's text is cut (ZAVORowText::kDetailUnits, or more
    // than kDetailLabels segments): opens it whole.
    static constexpr const char* kWholeTextTitle = "查看全文";
    static constexpr double kWholeTextButtonHeight = 30;
    // Labels of text segments on the page: a composer's post has at most
    // ten segments (nine pictures), a goods description a few dozen; each
    // label costs a layout of its own.
    static constexpr size_t kDetailLabels = 50;

    // A new view of the content, the screen's width wide and as high as its
    // contents; kept as imgTextMixView.
    std::shared_ptr<ui::View> getImageTextView();
    const std::shared_ptr<ui::View>& imgTextMixView() const { return m_imgTextMixView; }
    const std::shared_ptr<ZAVOPlayerView>& playerView() const { return m_playerView; }
    // Opens the photo browser on the picture tagged `tag` (9999 + its place).
    void showImageFullScreen(int64_t tag);
    // Whether the picture tagged `tag` failed to load (it shows the
    // placeholder without a spinner; a tap on it loads it again).
    bool pictureFailed(int64_t tag) const;
    // Pauses and takes away the inline player (the owner's screen goes).
    void relaseReusorce();

    // The text "查看全文" opens: the segments the page shows, a line apart.
    std::string wholeText() const;

    // The hosts whose links are active.
    static std::vector<std::string> linkAllowList();

private:
    void read();
    double addLabel(const std::string& text, double top);
    double addPicture(size_t index, double top);
    void loadPicture(const std::shared_ptr<ui::ImageView>& picture, const std::string& url);

    std::optional<std::string> m_content;
    std::vector<Attachment::Ptr> m_attachmentsSet;
    std::vector<Segment> m_contentArray;
    std::vector<TagRecord> m_attachmentsMatchArray;
    std::vector<Attachment::Ptr> m_attachmentsArray;
    bool m_containVideo = false;
    bool m_isHaveText = false;
    std::optional<std::string> m_cleanContentString;
    std::shared_ptr<ui::View> m_imgTextMixView;
    std::shared_ptr<ZAVOPlayerView> m_playerView;
    std::set<int64_t> m_failedPictures;
    // While the view is built: the link hosts, what the text bound leaves.
    std::vector<std::string> m_linkHosts;
    size_t m_unitsLeft = 0;
    size_t m_labelsLeft = 0;
    bool m_textCut = false;
};
