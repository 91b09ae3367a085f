/*
 * Splits tagged text into segments and attachment records, then stacks labels, pictures or a
 * player from them. read() runs once, in the constructor, and fills the arrays; getImageTextView
 * can run repeatedly, each time resetting the per-build state (text budget, link hosts, failed
 * pictures) and building a fresh view. addLabel and addPicture take the top edge for their piece
 * and return the top edge for the next, so the running value ends as the height of the view. A
 * picture's view tag is kPictureTagBase plus its place in m_attachmentsArray, and taps, failed
 * loads and the photo browser all find pictures by it.
 */
#include "frame/widgets/ZAVOImageTextManage.h"

#include "frame/base/ZAVOLoadingView.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOPhotoBrowserSupport.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Regex.h"
#include "service/support/ZAVOMediaTags.h"
#include "platform/foundation/Url.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "platform/ui/text/Font.h"

#include <algorithm>
#include <unordered_map>

using platform::Regex;

namespace {

const Regex& classValuePattern()
{
    // Compiled on first use and kept. classValueAt reads the same form by hand, so a change to the
    // words, the blank or the id's 5 to 36 characters has to be made in both places.
    static const Regex pattern
        = *Regex::make("class=(image|video|audio) value=([a-zA-Z0-9-]{5,36})", Regex::CaseInsensitive);
    return pattern;
}

// The same characters as the pattern's id bracket, spelled out as ranges so that the result does
// not depend on the locale.
bool isIdCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The length of classValuePattern's match at `at` in ASCII text, or 0.
size_t classValueAt(std::string_view text, size_t at)
{
    if (!ZAVOMediaTags::wordAt(text, at, "class="))
        return 0;
    size_t p = at + 6;
    if (!ZAVOMediaTags::wordAt(text, p, "image") && !ZAVOMediaTags::wordAt(text, p, "video")
        && !ZAVOMediaTags::wordAt(text, p, "audio"))
        return 0;
    // The three class words are all five letters long, so one step fits whichever matched.
    p += 5;
    if (!ZAVOMediaTags::wordAt(text, p, " value="))
        return 0;
    p += 7;
    size_t id = 0;
    // Stops at 36 characters, as the pattern does: a longer run still matches, with its first 36
    // as the id.
    while (id < 36 && p + id < text.size() && isIdCharacter(text[p + id]))
        ++id;
    // For "class=image value=12345" the length is 6 + 5 + 7 + 5 = 23. An id of four characters
    // gives 0, no match.
    return id >= 5 ? p + id - at : 0;
}

// The last "class=… value=…" of a tag's inside, split at its blank. An
// inside of ASCII is read here, as the pattern reads it (its letters have
// no case forms outside ASCII); any other goes to the pattern, which folds
// cases fully. Either way the inside is short (ZAVOMediaTags::kMaxInside).
std::optional<std::pair<std::string, std::string>> classAndValue(std::string_view inside)
{
    std::string pair;
    if (std::all_of(inside.begin(), inside.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (size_t at = 0; at < inside.size();) {
            if (size_t length = classValueAt(inside, at)) {
                pair = inside.substr(at, length);
                // Jumps past the whole match, so matches do not overlap; a later match replaces an
                // earlier one in pair.
                at += length;
            } else {
                ++at;
            }
        }
    } else if (auto found = classValuePattern().matches(inside); !found.empty()) {
        pair = found.back().text();
    }
    size_t blank = pair.find(' ');
    // Exactly one blank is required. "class=image value=12345" splits at offset 11 into
    // "class=image" and "value=12345"; no match at all gives nullopt, and the tag's record then
    // has neither part.
    if (pair.empty() || blank == std::string::npos || pair.find(' ', blank + 1) != std::string::npos)
        return std::nullopt;
    return std::make_pair(pair.substr(0, blank), pair.substr(blank + 1));
}

// The text between two byte offsets, line breaks trimmed at both ends.
std::string between(std::string_view text, size_t from, size_t to)
{
    // Offsets that meet or cross give an empty text; without the test the unsigned subtraction
    // would wrap round.
    return platform::trimmingNewlines(text.substr(from, to > from ? to - from : 0));
}

} // namespace

std::string ZAVOImageTextManage::TagRecord::attachmentId() const
{
    // "value=" is six characters, so "value=ab12c" gives "ab12c"; anything shorter has no id.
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

ZAVOImageTextManage::~ZAVOImageTextManage()
{
    // A caller may still hold the built view, so the player is taken out of it rather than left
    // there after the reader is gone.
    if (m_playerView)
        m_playerView->removeFromSuperview();
    m_imgTextMixView.reset();
}

void ZAVOImageTextManage::read()
{
    // Read as ICU reads text, an ill-formed byte as U+FFFD, so that the
    // tags' places count the units every other counter counts.
    const std::string text = platform::validUtf8(m_content.value_or(""));
    const auto tags = ZAVOMediaTags::find(text);
    m_attachmentsMatchArray.reserve(tags.size());
    // At most one segment before the first tag and one after each tag.
    m_contentArray.reserve(tags.size() + 1);
    for (const auto& tag : tags) {
        TagRecord record;
        record.match = tag.units;
        // A tag without a readable pair still gets a record, so records and tags keep the same
        // numbering, which the segments' imgIndex relies on.
        if (auto pair = classAndValue(tag.inside)) {
            record.className = std::move(pair->first);
            record.value = std::move(pair->second);
        }
        m_attachmentsMatchArray.push_back(std::move(record));
    }

    // The first tag alone decides; a video tag further on does not make this video content.
    m_containVideo = !m_attachmentsMatchArray.empty() && m_attachmentsMatchArray.front().className == "class=video";

    if (m_attachmentsMatchArray.empty()) {
        if (m_content) {
            m_isHaveText = true;
            m_contentArray.push_back({ *m_content, -1 });
        }
        // Without tags, each attachment gets a record of its own, so the lookup by id below serves
        // both cases. These records have no match, as they have no place in the text.
        for (auto& attachment : Attachment::getAttachmentArrayListFromNSSetArray(m_attachmentsSet)) {
            TagRecord record;
            record.className = "class=image";
            record.value = "value=" + attachment->attId();
            m_attachmentsMatchArray.push_back(std::move(record));
        }
    } else {
        // Content that opens with a tag has no leading segment and leaves m_isHaveText false, even
        // if text follows later.
        if (tags.front().begin > 0) {
            m_isHaveText = true;
            m_contentArray.push_back({ between(text, 0, tags.front().begin), -1 });
        }
        // Video content keeps just the text before its first tag.
        if (!m_containVideo) {
            // Text "a", tag 0, "b", tag 1 gives the segments {"a", -1}, {"b", 0}, {"", 1}. The
            // empty last one is kept because it marks where picture 1 belongs.
            for (size_t i = 0; i < tags.size(); ++i) {
                size_t next = i + 1 < tags.size() ? tags[i + 1].begin : text.size();
                m_contentArray.push_back({ between(text, tags[i].end, next), static_cast<int>(i) });
            }
        }
    }

    if (!m_attachmentsSet.empty()) {
        // Each tag's attachments found by id, not by a walk of the set.
        std::unordered_map<std::string, std::vector<Attachment::Ptr>> byId;
        for (auto& attachment : m_attachmentsSet)
            if (attachment)
                byId[attachment->attId()].push_back(attachment);
        // The result follows the order of the records, not of the given set. An id that matches no
        // attachment adds nothing, so this array can be shorter than the records; an id shared by
        // several attachments adds them all.
        for (auto& record : m_attachmentsMatchArray)
            if (auto found = byId.find(record.attachmentId()); found != byId.end())
                m_attachmentsArray.insert(m_attachmentsArray.end(), found->second.begin(), found->second.end());
    }

    // m_isHaveText is set only together with pushing the leading segment, so front() exists and is
    // that text.
    if (m_isHaveText)
        m_cleanContentString = m_contentArray.front().desc;
}

std::vector<std::string> ZAVOImageTextManage::linkAllowList()
{
    auto& config = platform::Configuration::shared();
    std::vector<std::string> hosts;
    for (const std::string& address : { config.string("product_web_url"), config.serviceBase() }) {
        std::string host = platform::Url(address).host();
        // The entry is the host with a dot in front. An address without a host becomes
        // ".localhost", which keeps a bare "." out of the list.
        hosts.push_back("." + (host.empty() ? std::string("localhost") : host));
    }
    for (const char* site : { ".taobao.com", ".jd.com", ".amazon.cn", ".suning.com", ".tmall.com", ".yhd.com",
             ".gome.com.cn", ".vip.com", ".beibei.com", ".youku.com" })
        hosts.push_back(site);
    return hosts;
}

double ZAVOImageTextManage::addLabel(const std::string& text, double top)
{
    // Once the text has been cut, later segments take no room and the top edge comes back
    // unchanged, so pictures below close up.
    if (m_textCut)
        return top;
    double width = ui::Screen::main().bounds().size.width;
    // The page's text as a whole is bounded as a detail label is: the
    // pieces show while their units stay within ZAVORowText::kDetailUnits
    // and their labels within kDetailLabels; the piece that reaches past
    // shows cut, those after it not at all, and one button where the text
    // stops opens the whole on a page that lays out only what shows.
    bool cut = m_labelsLeft == 0 || m_unitsLeft == 0;
    if (!cut) {
        std::string shown = ZAVORowText::capped(text, m_unitsLeft);
        // Compared before the cut mark is added, since the mark would lengthen shown and hide the
        // cut.
        cut = shown.size() < text.size();
        // The minimum keeps the unsigned budget from wrapping below zero. A text that uses up the
        // budget exactly is not cut itself; the next segment then shows as the button alone.
        m_unitsLeft -= std::min(m_unitsLeft, platform::utf16Length(shown));
        --m_labelsLeft;
        if (cut)
            shown += ZAVORowText::kCutMark;
        auto label = MLLinkLabel::krCustomInit();
        label->setBackgroundColor(ui::Color(0, 0, 0, 0));
        label->setAllowLinkArray(m_linkHosts);
        label->setText(shown);
        label->setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
            if (link)
                ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGotoWebViewControllerWithUrl, { { ZAVOArgumentKeys::kUrl, link->linkValue() } });
        });
        label->setFrame({ kGap, top, width - 2 * kGap, 0 });
        // Measured at the final width, since the wrapped height sets where the next piece starts.
        // On a screen 375 wide the label is 345 wide; at top 0 and 40 high, it returns 55.
        ui::Size size = label->sizeThatFits({ width - 2 * kGap, 0 });
        label->setFrame({ kGap, top, width - 2 * kGap, size.height });
        m_imgTextMixView->addSubview(label);
        if (!cut)
            return label->bottom() + kGap;
        // A cut label has no gap after it: the button sits right at its bottom edge. With a label
        // ending at 40, the button spans 40 to 70 and the next piece starts at 85.
        top = label->bottom();
    }
    m_textCut = true;
    auto whole = ui::Button::buttonWithType(ui::ButtonType::Custom);
    whole->setTitle(kWholeTextTitle, ui::ControlState::Normal);
    whole->setTitleColor(ui::Color(0.061, 0.515, 0.862), ui::ControlState::Normal);
    whole->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    whole->setFrame({ kGap, top, width - 2 * kGap, kWholeTextButtonHeight });
    whole->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // The action owns a copy of the whole text made now, so the button works even after the reader
    // is gone.
    whole->addAction([text = wholeText()](ui::Control&) {
        ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGoToFullTextViewController, { { ZAVOArgumentKeys::kText, text } });
    }, ui::ControlEvent::TouchUpInside);
    m_imgTextMixView->addSubview(whole);
    return whole->bottom() + kGap;
}

std::string ZAVOImageTextManage::wholeText() const
{
    // The pieces the page would show, a line apart.
    std::string whole;
    // Counts the segments without the label and unit limits, so the opened page has what the cut
    // left out. Empty segments are skipped and would otherwise add blank lines.
    size_t pieces = m_containVideo ? std::min<size_t>(m_contentArray.size(), 1) : m_contentArray.size();
    for (size_t i = 0; i < pieces; ++i) {
        const std::string& desc = m_contentArray[i].desc;
        if (desc.empty())
            continue;
        if (!whole.empty())
            whole += '\n';
        whole += desc;
    }
    return whole;
}

double ZAVOImageTextManage::addPicture(size_t index, double top)
{
    double width = ui::Screen::main().bounds().size.width;
    // index must be below the size of m_attachmentsArray; both loops in getImageTextView keep to
    // that.
    const Attachment::Ptr& attachment = m_attachmentsArray[index];
    // Scales to the screen's width: an 800 by 600 picture on a screen 375 wide is 281.25 high. A
    // size below 1 is taken as unknown and gets 200, which also avoids a division by zero.
    double height = (attachment->height() < 1 || attachment->width() < 1)
        ? 200
        : width * attachment->height() / attachment->width();
    auto picture = ui::View::make<ui::ImageView>(ui::Rect { 0, top, width, height });
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setTag(kPictureTagBase + static_cast<int64_t>(index));
    picture->setUserInteractionEnabled(true);
    // The view may outlive the reader and must not keep it alive, so taps hold it weakly. The
    // reader has to be owned by a shared_ptr, or this pointer is empty and taps do nothing.
    std::weak_ptr<ZAVOImageTextManage> weak = weak_from_this();
    int64_t tag = picture->tag();
    std::weak_ptr<ui::ImageView> weakPicture = picture;
    picture->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>([weak, tag, weakPicture](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureRecognizerState::Recognized)
            return;
        auto self = weak.lock();
        if (!self)
            return;
        // erase both tests and clears the mark, so while the new load runs a further tap opens the
        // browser instead of starting another load.
        if (self->m_failedPictures.erase(tag)) {
            // A picture that failed to load asks again on a tap; the browser
            // would only show the placeholder.
            auto view = weakPicture.lock();
            // The reverse of the tag made above: 10001 is picture 2.
            size_t index = static_cast<size_t>(tag - kPictureTagBase);
            if (view && index < self->m_attachmentsArray.size())
                self->loadPicture(view, self->m_attachmentsArray[index]->fileUrl());
            return;
        }
        self->showImageFullScreen(tag);
    }));
    m_imgTextMixView->addSubview(picture);

    std::shared_ptr<ui::Image> inMemory;
    // Bytes held by the attachment win over its address; the address is used when there are none
    // or they give no image.
    if (auto data = attachment->image())
        inMemory = ui::Image::imageWithData(std::string(data->begin(), data->end()));
    if (inMemory)
        picture->setImage(inMemory);
    else
        loadPicture(picture, attachment->fileUrl());
    return top + height + kGap;
}

void ZAVOImageTextManage::loadPicture(const std::shared_ptr<ui::ImageView>& picture, const std::string& url)
{
    auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    loading->showInView(picture);
    picture->setImage(ui::Image::imageNamed("图片默认"));
    std::weak_ptr<ZAVOImageTextManage> weakSelf = weak_from_this();
    std::weak_ptr<ui::ImageView> weakPicture = picture;
    std::weak_ptr<ZAVOLoadingView> weakLoading = loading;
    // The tag is taken now, so that a failure can be recorded under it without asking the view.
    int64_t tag = picture->tag();
    ui::ImageLoader::shared().loadImage(url, ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority,
        [weakSelf, weakPicture, weakLoading, tag](std::shared_ptr<ui::Image> image, auto, auto, const std::string&) {
            auto view = weakPicture.lock();
            if (!view)
                return;
            if (!image) {
                // The placeholder stays without a spinner; a tap asks again.
                if (auto l = weakLoading.lock())
                    l->dismiss();
                // Marks the picture for the tap handler in addPicture, which loads it again
                // instead of opening the browser.
                if (auto self = weakSelf.lock())
                    self->m_failedPictures.insert(tag);
                return;
            }
            // The spinner stays until the image is put in, so the two change together within the
            // dissolve.
            ui::Animator::transition(view, 0.75, ui::AnimationTransition::CrossDissolve, [view, image, weakLoading] {
                view->setImage(image);
                if (auto l = weakLoading.lock())
                    l->dismiss();
            });
        });
}

bool ZAVOImageTextManage::pictureFailed(int64_t tag) const { return m_failedPictures.count(tag) > 0; }

std::shared_ptr<ui::View> ZAVOImageTextManage::getImageTextView()
{
    // A new build reuses the same tags, so marks left from the last one would turn first taps into
    // reloads.
    m_failedPictures.clear();
    double width = ui::Screen::main().bounds().size.width;
    if (m_playerView)
        m_playerView->removeFromSuperview();
    m_playerView.reset();
    // Made before any piece is added, as addLabel and addPicture put their views straight into it.
    // Its height starts at 0 and is set at the end.
    m_imgTextMixView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, 0 });
    m_imgTextMixView->setBackgroundColor(ui::Color(1, 1, 1, 1));
    m_linkHosts = linkAllowList();
    m_unitsLeft = ZAVORowText::kDetailUnits;
    m_labelsLeft = kDetailLabels;
    m_textCut = false;
    double top = 0;
    if (m_isHaveText)
        top = addLabel(m_contentArray.front().desc, 0);

    if (m_containVideo) {
        if (!m_attachmentsArray.empty()) {
            // Only the first attachment plays. On a screen 375 wide the player is 281.25 high and
            // adds 296.25 with its gap; without an attachment just the text shows.
            const auto& video = m_attachmentsArray.front();
            m_playerView = ui::View::make<ZAVOPlayerView>(ui::Rect { 0, top, width, width * 0.75 }, video->fileUrl(),
                video->middleFileUrl(), false);
            m_imgTextMixView->addSubview(m_playerView);
            top += width * 0.75 + kGap;
        }
    } else {
        size_t count = m_attachmentsArray.size();
        // Pictures go among the segments only when every attachment of the
        // post was named by a tag.
        bool placeAmongSegments = m_attachmentsSet.size() == count;
        // Starts at 1 when the leading text has already been laid out above, so that it does not
        // show twice.
        for (size_t i = m_isHaveText ? 1 : 0; i < m_contentArray.size(); ++i) {
            const Segment& segment = m_contentArray[i];
            // The picture goes before the segment's text, as a segment holds what follows its tag.
            if (placeAmongSegments && segment.imgIndex >= 0 && static_cast<size_t>(segment.imgIndex) < count)
                top = addPicture(static_cast<size_t>(segment.imgIndex), top);
            if (!segment.desc.empty())
                top = addLabel(segment.desc, top);
        }
        // The pictures no segment placed.
        size_t first = (m_contentArray.empty() || m_contentArray.back().imgIndex < 0)
            ? 0
            : static_cast<size_t>(m_contentArray.back().imgIndex) + 1;
        // Starts after the last segment's index. Content without tags ends on index -1, so all its
        // pictures follow the text, from 0.
        for (size_t j = first; j < count; ++j)
            top = addPicture(j, top);
    }
    m_imgTextMixView->setFrame({ 0, 0, width, top });
    return m_imgTextMixView;
}

void ZAVOImageTextManage::showImageFullScreen(int64_t tag)
{
    // The browser's lookup shares this view, so it stays valid even if getImageTextView builds
    // another meanwhile.
    auto view = m_imgTextMixView;
    int64_t start = tag - kPictureTagBase;
    ZAVOPhotoBrowserSupport::showAttachments(m_attachmentsArray,
        [view](size_t i) { return view ? view->viewWithTag(kPictureTagBase + static_cast<int64_t>(i)) : nullptr; },
        start < 0 ? 0 : static_cast<size_t>(start));
}

void ZAVOImageTextManage::relaseReusorce()
{
    // Nothing to do for content without a player, or when called again: the pointer is cleared at
    // the end.
    if (!m_playerView)
        return;
    m_playerView->pause();
    m_playerView->removeFromSuperview();
    m_playerView.reset();
}
