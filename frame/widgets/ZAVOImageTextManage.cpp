#include "frame/widgets/ZAVOImageTextManage.h"

#include "frame/base/ZAVOLoadingView.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOPhotoBrowserSupport.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Regex.h"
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

using platform::Range;
using platform::Regex;

namespace {

const Regex& tagPattern()
{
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
    return platform::trimmingNewlines(platform::utf16Substring(text, { from, to > from ? to - from : 0 }));
}

} // namespace

std::string ZAVOImageTextManage::TagRecord::attachmentId() const
{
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
    if (m_playerView)
        m_playerView->removeFromSuperview();
    m_imgTextMixView.reset();
}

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
        m_attachmentsMatchArray.push_back(std::move(record));
    }

    m_containVideo = !m_attachmentsMatchArray.empty() && m_attachmentsMatchArray.front().className == "class=video";

    if (m_attachmentsMatchArray.empty()) {
        if (m_content) {
            m_isHaveText = true;
            m_contentArray.push_back({ text, -1 });
        }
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
            for (size_t i = 0; i < tags.size(); ++i) {
                size_t end = tags[i].match->location + tags[i].match->length;
                size_t next = i + 1 < tags.size() ? tags[i + 1].match->location : length;
                m_contentArray.push_back({ between(text, end, next), static_cast<int>(i) });
            }
        }
    }

    if (!m_attachmentsSet.empty()) {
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

std::vector<std::string> ZAVOImageTextManage::linkAllowList()
{
    auto& config = platform::Configuration::shared();
    std::vector<std::string> hosts;
    for (const std::string& address : { config.string("product_web_url"), config.serviceBase() }) {
        std::string host = platform::Url(address).host();
        hosts.push_back("." + (host.empty() ? std::string("localhost") : host));
    }
    for (const char* site : { ".taobao.com", ".jd.com", ".amazon.cn", ".suning.com", ".tmall.com", ".yhd.com",
             ".gome.com.cn", ".vip.com", ".beibei.com", ".youku.com" })
        hosts.push_back(site);
    return hosts;
}

double ZAVOImageTextManage::addLabel(const std::string& text, double top)
{
    double width = ui::Screen::main().bounds().size.width;
    auto label = MLLinkLabel::krCustomInit();
    label->setBackgroundColor(ui::Color(0, 0, 0, 0));
    label->setAllowLinkArray(linkAllowList());
    // A text longer than a detail label is bounded at shows cut, and a
    // button under it opens it whole on a page that lays out only what
    // shows.
    const std::string shown = ZAVORowText::shown(text, ZAVORowText::kDetailUnits);
    label->setText(shown);
    label->setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
        if (link)
            ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGotoWebViewControllerWithUrl, { { "url", link->linkValue() } });
    });
    label->setFrame({ kGap, top, width - 2 * kGap, 0 });
    ui::Size size = label->sizeThatFits({ width - 2 * kGap, 0 });
    label->setFrame({ kGap, top, width - 2 * kGap, size.height });
    m_imgTextMixView->addSubview(label);
    if (shown.size() == text.size())
        return label->bottom() + kGap;
    auto whole = ui::Button::buttonWithType(ui::ButtonType::Custom);
    whole->setTitle(kWholeTextTitle, ui::ControlState::Normal);
    whole->setTitleColor(ui::Color(0.061, 0.515, 0.862), ui::ControlState::Normal);
    whole->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    whole->setFrame({ kGap, label->bottom(), width - 2 * kGap, kWholeTextButtonHeight });
    whole->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    whole->addAction([text](ui::Control&) {
        ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGoToFullTextViewController, { { "text", text } });
    }, ui::ControlEvent::TouchUpInside);
    m_imgTextMixView->addSubview(whole);
    return whole->bottom() + kGap;
}

double ZAVOImageTextManage::addPicture(size_t index, double top)
{
    double width = ui::Screen::main().bounds().size.width;
    const Attachment::Ptr& attachment = m_attachmentsArray[index];
    double height = (attachment->height() < 1 || attachment->width() < 1)
        ? 200
        : width * attachment->height() / attachment->width();
    auto picture = ui::View::make<ui::ImageView>(ui::Rect { 0, top, width, height });
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setTag(kPictureTagBase + static_cast<int64_t>(index));
    picture->setUserInteractionEnabled(true);
    std::weak_ptr<ZAVOImageTextManage> weak = weak_from_this();
    int64_t tag = picture->tag();
    std::weak_ptr<ui::ImageView> weakPicture = picture;
    picture->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>([weak, tag, weakPicture](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureRecognizerState::Recognized)
            return;
        auto self = weak.lock();
        if (!self)
            return;
        if (self->m_failedPictures.erase(tag)) {
            // A picture that failed to load asks again on a tap; the browser
            // would only show the placeholder.
            auto view = weakPicture.lock();
            size_t index = static_cast<size_t>(tag - kPictureTagBase);
            if (view && index < self->m_attachmentsArray.size())
                self->loadPicture(view, self->m_attachmentsArray[index]->fileUrl());
            return;
        }
        self->showImageFullScreen(tag);
    }));
    m_imgTextMixView->addSubview(picture);

    std::shared_ptr<ui::Image> inMemory;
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
                if (auto self = weakSelf.lock())
                    self->m_failedPictures.insert(tag);
                return;
            }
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
    m_failedPictures.clear();
    double width = ui::Screen::main().bounds().size.width;
    if (m_playerView)
        m_playerView->removeFromSuperview();
    m_playerView.reset();
    m_imgTextMixView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, 0 });
    m_imgTextMixView->setBackgroundColor(ui::Color(1, 1, 1, 1));
    double top = 0;
    if (m_isHaveText)
        top = addLabel(m_contentArray.front().desc, 0);

    if (m_containVideo) {
        if (!m_attachmentsArray.empty()) {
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
        for (size_t i = m_isHaveText ? 1 : 0; i < m_contentArray.size(); ++i) {
            const Segment& segment = m_contentArray[i];
            if (placeAmongSegments && segment.imgIndex >= 0 && static_cast<size_t>(segment.imgIndex) < count)
                top = addPicture(static_cast<size_t>(segment.imgIndex), top);
            if (!segment.desc.empty())
                top = addLabel(segment.desc, top);
        }
        // The pictures no segment placed.
        size_t first = (m_contentArray.empty() || m_contentArray.back().imgIndex < 0)
            ? 0
            : static_cast<size_t>(m_contentArray.back().imgIndex) + 1;
        for (size_t j = first; j < count; ++j)
            top = addPicture(j, top);
    }
    m_imgTextMixView->setFrame({ 0, 0, width, top });
    return m_imgTextMixView;
}

void ZAVOImageTextManage::showImageFullScreen(int64_t tag)
{
    auto view = m_imgTextMixView;
    int64_t start = tag - kPictureTagBase;
    ZAVOPhotoBrowserSupport::showAttachments(m_attachmentsArray,
        [view](size_t i) { return view ? view->viewWithTag(kPictureTagBase + static_cast<int64_t>(i)) : nullptr; },
        start < 0 ? 0 : static_cast<size_t>(start));
}

void ZAVOImageTextManage::relaseReusorce()
{
    if (!m_playerView)
        return;
    m_playerView->pause();
    m_playerView->removeFromSuperview();
    m_playerView.reset();
}
