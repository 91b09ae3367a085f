#include "community/subject/ZAVOTopicAggregateTableCell.h"

#include "frame/additions/NSDateZAVOAdditions.h"
#include "frame/base/ZAVOLoadingView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVOEmoticonTable.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/community/TopicAggregate.h"
#include "service/media/Attachment.h"

#include <algorithm>

using UILabelZAVOAdditions::calLabelFrameWithBoundSize;

namespace {

constexpr double kAvatarSide = 40;
constexpr double kAvatarRingSide = 44;
constexpr double kShadeHeight = 59;
constexpr double kCounterInset = 7;
constexpr double kLoadingSide = 60;

double screenWidth() { return ui::Screen::main().bounds().width(); }
double pictureTitleWidth() { return screenWidth() * 0.72 - 20; }

ui::Font w3(double size) { return ui::Font::fontWithName("HiraginoSansGB-W3", size); }
ui::Color grey() { return ui::Color::white(0.6); }

void styleLinkLabel(MLLinkLabel& label)
{
    label.setTextAlignment(ui::TextAlignment::Left);
    label.setAllowLineBreakInsideLinks(false);
    label.setLinkTextAttributes(std::nullopt);
    label.setActiveLinkTextAttributes(std::nullopt);
    label.setDataDetectorTypes(MLDataDetectorType::URL);
    // No real host ends with it: addresses stay plain text.
    label.setAllowLinkArray(std::vector<std::string> { ZAVOTopicAggregateTableCell::kNoHost });
    label.setExpression(ZAVOEmoticonTable::expression());
    label.setDidClickLinkBlock([](const std::shared_ptr<MLLink>& link, const std::string&, MLLinkLabel&) {
        if (link)
            ZAVOViewControllerTransManage::sharedInstance().gotoWebViewControllerWithUrl(link->linkValue(), std::nullopt);
    });
}

// The title's style, shared by the drawn label and the row's measure.
void styleTitleLabel(MLLinkLabel& label)
{
    styleLinkLabel(label);
    label.setNumberOfLines(0);
    label.setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    label.setTextColor(ui::Color::rgb(51, 51, 51));
}

std::shared_ptr<ui::Label> greyLabel()
{
    auto label = ui::View::make<ui::Label>();
    label->setNumberOfLines(1);
    label->setFont(w3(11));
    label->setTextColor(grey());
    return label;
}

std::shared_ptr<ui::Button> counterButton(const char* imageName)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->titleLabel()->setFont(w3(11));
    button->setTitleColor(grey());
    button->setBackgroundColor(ui::Color::clear());
    button->setImage(ui::Image::imageNamed(imageName));
    return button;
}

void placeCounter(ui::Button& button, int64_t count)
{
    button.setTitle(std::to_string(std::max<int64_t>(count, 0)));
    button.setTitleEdgeInsets({ 0, kCounterInset, 0, 0 });
    ui::Size text = calLabelFrameWithBoundSize(*button.titleLabel(), { 70, 18 });
    auto image = button.imageForState(ui::ControlState::Normal);
    ui::Size imageSize = image ? image->size() : ui::Size {};
    button.setSize({ imageSize.width + text.width + kCounterInset, text.height > 0 ? text.height : imageSize.height });
}

std::shared_ptr<Attachment> firstAttachment(const TopicAggregate& topic)
{
    auto ordered = Attachment::getAttachmentArrayListFromNSSetArray(topic.attachments());
    return ordered.empty() ? nullptr : ordered.front();
}

} // namespace

ZAVOTopicAggregateTableCell::ZAVOTopicAggregateTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    const double width = screenWidth();
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_backView = ui::View::make();
    m_backView->setBackgroundColor(ui::Color::whiteColor());
    m_backView->setCornerRadius(5);
    m_backView->setClipsToBounds(true);
    contentView().addSubview(m_backView);

    m_centerImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, width - 10, kPictureHeight });
    m_centerImgView->setCornerRadius(5);
    m_centerImgView->setClipsToBounds(true);
    m_centerImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_backView->addSubview(m_centerImgView);

    m_maskImageView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("帖子底部透明背景"));
    m_maskImageView->setFrame({ 0, kPictureHeight - kShadeHeight, width - 10, kShadeHeight });
    m_maskImageView->setCornerRadius(5);
    m_maskImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_backView->addSubview(m_maskImageView);

    m_playButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_playButton->setImage(ui::Image::imageNamed("play"));
    m_playButton->setSize({ 40, 40 });
    m_playButton->setCenter({ m_centerImgView->width() / 2, kPictureHeight / 2 });
    m_playButton->setUserInteractionEnabled(false);
    m_backView->addSubview(m_playButton);

    m_avatarBackView = ui::View::make(ui::Rect { 0, 0, kAvatarRingSide, kAvatarRingSide });
    m_avatarBackView->setBackgroundColor(ui::Color::whiteColor());
    m_avatarBackView->setCornerRadius(kAvatarRingSide / 2);
    m_backView->addSubview(m_avatarBackView);
    m_avatarView = ui::View::make<ZAVOAvatarView>(ui::Rect { 0, 0, kAvatarSide, kAvatarSide }, std::nullopt, false, false, 0);
    m_backView->addSubview(m_avatarView);

    m_titleLabel = ui::View::make<MLLinkLabel>();
    styleTitleLabel(*m_titleLabel);
    m_backView->addSubview(m_titleLabel);

    m_nameLabel = greyLabel();
    m_backView->addSubview(m_nameLabel);
    m_timeLabel = greyLabel();
    m_backView->addSubview(m_timeLabel);

    m_contentLabel = ui::View::make<MLLinkLabel>();
    styleLinkLabel(*m_contentLabel);
    m_contentLabel->setNumberOfLines(2);
    m_contentLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_contentLabel->setFont(w3(14));
    m_contentLabel->setTextColor(ui::Color::rgb(125, 114, 139));
    m_backView->addSubview(m_contentLabel);

    m_replyCountButton = counterButton("reply");
    m_backView->addSubview(m_replyCountButton);
    m_viewCountButton = counterButton("viewCount");
    m_backView->addSubview(m_viewCountButton);
}

ZAVOTopicAggregateTableCell::~ZAVOTopicAggregateTableCell() = default;

std::shared_ptr<TopicAggregate> ZAVOTopicAggregateTableCell::topic() const
{
    return std::dynamic_pointer_cast<TopicAggregate>(model());
}

double ZAVOTopicAggregateTableCell::heightForModel(const platform::store::ObjectPtr& model)
{
    auto topic = std::dynamic_pointer_cast<TopicAggregate>(model);
    if (!topic)
        return 0;
    bool picture = !topic->attachments().empty();
    double width = picture ? pictureTitleWidth() : screenWidth() - 10;
    return (picture ? kPictureCardExtra : kTextCardExtra) + MLLinkLabel::heightOfText(&styleTitleLabel, topic->title(), width);
}

std::string ZAVOTopicAggregateTableCell::pictureUrl(const TopicAggregate& topic)
{
    auto first = firstAttachment(topic);
    if (!first)
        return {};
    if (!topic.coverImg().empty() && !first->FileIsVideo())
        return topic.coverImg();
    return first->middleFileUrl();
}

void ZAVOTopicAggregateTableCell::refresh()
{
    auto topic = this->topic();
    if (!topic)
        return;
    const double width = screenWidth();
    const double rowHeight = heightForModel(topic);
    m_backView->setFrame({ 5, 5, width - 10, rowHeight - 5 });

    auto author = topic->account();
    m_avatarView->setImageUrlString(author ? author->profileImageOptional() : std::nullopt);
    m_avatarView->setIsConsultant(author && author->isCounsellor());
    m_avatarView->setUid(author ? author->uid() : 0);

    m_titleLabel->setText(topic->title());

    m_nameLabel->setText(author ? author->nickname() : std::string());
    m_nameLabel->setSize(calLabelFrameWithBoundSize(*m_nameLabel, { 120, 20 }));
    m_nameLabel->setTextColor(author && author->isSystemUser() ? ui::Color::rgb(255, 76, 76) : grey());

    auto posted = topic->postTime();
    m_timeLabel->setText((posted ? NSDateZAVOAdditions::shortRelativeDate(*posted) : std::string()) + "发帖");
    m_timeLabel->setSize(calLabelFrameWithBoundSize(*m_timeLabel, { 120, 20 }));

    placeCounter(*m_replyCountButton, topic->commentCount());
    placeCounter(*m_viewCountButton, topic->viewCount());

    const bool picture = !topic->attachments().empty();
    double titleTop = 10;
    m_playButton->setHidden(true);
    if (m_loadingView)
        m_loadingView->dismiss();
    m_loadingView.reset();
    if (!picture) {
        m_attachmentsArray.clear();
        m_centerImgView->setHidden(true);
        m_maskImageView->setHidden(true);
        m_contentLabel->setHidden(false);
        m_contentLabel->setText(topic->content());
        m_avatarView->setTop((rowHeight - m_avatarView->height()) * 0.5);
    } else {
        m_centerImgView->setHidden(false);
        m_maskImageView->setHidden(false);
        m_contentLabel->setHidden(true);
        showPicture(topic);
        m_avatarView->setTop(m_centerImgView->bottom() - m_avatarView->height() * 0.5);
        titleTop = m_centerImgView->bottom() + 10;
    }

    m_avatarView->setLeft(width * 0.72 + (width * 0.28 - m_avatarView->width()) * 0.5);
    m_avatarBackView->setCenter(m_avatarView->center());
    m_backView->bringSubviewToFront(m_avatarBackView.get());
    m_backView->bringSubviewToFront(m_avatarView.get());

    const double titleMax = picture ? pictureTitleWidth() : width - 10;
    m_titleLabel->setFrame({ 10, titleTop, titleMax, 0 });
    ui::Size fitted = m_titleLabel->sizeThatFits({ titleMax, 0 });
    m_titleLabel->setSize({ std::min(fitted.width, titleMax), fitted.height });

    m_nameLabel->setOrigin({ m_titleLabel->left(), m_titleLabel->bottom() });
    m_timeLabel->setOrigin({ m_nameLabel->right() + 10, m_titleLabel->bottom() });

    if (!picture) {
        m_contentLabel->setFrame({ m_titleLabel->left(), 0, pictureTitleWidth(), 0 });
        m_contentLabel->setSize(m_contentLabel->sizeThatFits({ pictureTitleWidth(), 0 }));
        m_contentLabel->setTop(m_nameLabel->bottom() + 15);
    }

    m_viewCountButton->setLeft(m_titleLabel->left());
    m_viewCountButton->setBottom(rowHeight - 15);
    m_replyCountButton->setLeft(m_viewCountButton->right() + 15);
    m_replyCountButton->setBottom(m_viewCountButton->bottom());
}

void ZAVOTopicAggregateTableCell::showPicture(const std::shared_ptr<TopicAggregate>& topic)
{
    m_attachmentsArray = Attachment::getAttachmentArrayListFromNSSetArray(topic->attachments());
    auto attachment = m_attachmentsArray.front();
    const std::string url = pictureUrl(*topic);
    if (attachment->FileIsVideo()) {
        m_playButton->setHidden(false);
        m_playButton->setCenter(m_centerImgView->center());
        m_backView->bringSubviewToFront(m_playButton.get());
    }
    if (!attachment->image()) {
        m_loadingView = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, kLoadingSide, kLoadingSide });
        m_loadingView->showInView(m_centerImgView);
    }
    std::weak_ptr<ZAVOLoadingView> weakLoading = m_loadingView;
    std::weak_ptr<ui::View> weakCell = weak_from_this();
    std::weak_ptr<TopicAggregate> weakTopic = topic;
    ZAVOAttachmentPicture::Options options;
    options.placeholder = kPlaceholderImageName;
    options.loaderOptions |= ui::ImageLoaderOption::CacheMemoryOnly;
    options.keepOnAttachment = true;
    options.stillWanted = [weakCell, weakTopic] {
        auto cell = std::static_pointer_cast<ZAVOTopicAggregateTableCell>(weakCell.lock());
        return cell && cell->topic() && cell->topic() == weakTopic.lock();
    };
    options.finished = [weakLoading] {
        if (auto loading = weakLoading.lock())
            loading->dismiss();
    };
    ZAVOAttachmentPicture::show(m_centerImgView, attachment, url, std::move(options));
}
