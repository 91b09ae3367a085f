/*
 * Feeds a cycling scroll view with picture pages and keeps the page dots in step with it. The
 * picture list is the source for both: appendPeriodViewPicture resets the dots and the view cache
 * and installs callbacks, and the cycling view then asks pageView for pages as it needs them.
 * pageView makes an image view once per index, fills it from a ready image or starts a load, and
 * hands the same view back later. Callbacks can run after the carousel is gone, so they test a
 * weak copy of m_alive before touching members.
 */
#include "frame/widgets/ZAVOImageCycleScrollView.h"

#include "frame/base/ZAVOLoadingView.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageLoader.h"
#include "service/media/Attachment.h"
#include "service/system/ViewPicture.h"

namespace {
const ui::Color kBackground = ui::Color::rgb(255, 249, 234);
}

std::vector<ZAVOImageCycleScrollView::Picture> ZAVOImageCycleScrollView::picturesOfViewPictures(
    const std::vector<std::shared_ptr<ViewPicture>>& banners)
{
    std::vector<Attachment::AttachmentOrSet> sets;
    // One set per banner keeps the banners' order. The banners must not be null, since each is
    // dereferenced here.
    for (const auto& banner : banners)
        sets.emplace_back(banner->attachments());
    std::vector<Picture> images;
    for (auto& entry : Attachment::getImagesUrlArrayFromAttachemntArray(sets)) {
        // An entry is either image bytes, decoded here into a ready picture, or an address left
        // for pageView to load.
        if (auto* data = std::get_if<platform::store::Data>(&entry))
            images.emplace_back(ui::Image::imageWithData(std::string(data->begin(), data->end())));
        else
            images.emplace_back(std::get<std::string>(entry));
    }
    return images;
}

ZAVOImageCycleScrollView::ZAVOImageCycleScrollView(std::vector<Picture> imagesArray, int32_t heightRate) : m_heightRate(heightRate)
{
    double w = ui::Screen::main().bounds().width();
    // The rate is a whole multiple of the width, with 0 standing for 0.375: a screen 400 wide
    // gives a height of 150, and a rate of 2 gives 800.
    double h = w * (m_heightRate != 0 ? m_heightRate : 0.375);
    setFrame({ 0, 0, w, h });
    m_imagesArray = std::move(imagesArray);
    m_cycleScrollView = ui::View::make<ZAVOCycleScrollView>(ui::Rect { 0, 0, w, h }, kPeriod);
    m_cycleScrollView->setBackgroundColor(kBackground);
    addSubview(m_cycleScrollView);
    // Added after the cycling view so that the dots lie over the pictures: 15 high, starting 20
    // above the bottom edge, which leaves 5 below them.
    m_pageControl = ui::View::make<ui::PageControl>(ui::Rect { 0, m_cycleScrollView->bottom() - 20, w, 15 });
    m_pageControl->setBackgroundColor(ui::Color::clear());
    m_pageControl->setCurrentPage(0);
    m_pageControl->setNumberOfPages(0);
    m_pageControl->setUserInteractionEnabled(false);
    addSubview(m_pageControl);
    // Comes last, as it uses both subviews and the picture list set above.
    appendPeriodViewPicture();
}

ZAVOImageCycleScrollView::~ZAVOImageCycleScrollView()
{
    // The accessor shares the cycling view, so it can outlive the carousel; it is paused here
    // rather than left running.
    m_cycleScrollView->pauseScroll();
    m_imagesArray.clear();
}

void ZAVOImageCycleScrollView::setImagesArray(std::vector<Picture> images)
{
    m_imagesArray = std::move(images);
    appendPeriodViewPicture();
}

void ZAVOImageCycleScrollView::stopScrollViewPicture() { m_cycleScrollView->pauseScroll(); }

void ZAVOImageCycleScrollView::autoScrollInfomationview() { m_cycleScrollView->resumeScroll(); }

void ZAVOImageCycleScrollView::appendPeriodViewPicture()
{
    m_cycleScrollView->pauseScroll();
    // The cached views are keyed by index alone, so after a change of pictures an old view would
    // show the wrong one.
    m_imagViewsDic.clear();
    int count = static_cast<int>(m_imagesArray.size());
    m_pageControl->setNumberOfPages(count);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setHidden(count == 1);
    // The cycling view belongs to the carousel; the callbacks check that
    // the carousel is still there.
    std::weak_ptr<bool> alive = m_alive;
    m_cycleScrollView->setFetchContentViewAtIndex([this, alive](int32_t index, int32_t current) -> std::shared_ptr<ui::View> {
        return alive.lock() ? pageView(index, current) : nullptr;
    });
    m_cycleScrollView->setTotalPagesCount([this, alive]() -> int32_t { return alive.lock() ? static_cast<int32_t>(m_imagesArray.size()) : 0; });
    m_cycleScrollView->setTapActionBlock([this, alive](int32_t index) {
        if (alive.lock() && m_imageTapBlock) {
            // The handler runs from a copy, so it may replace the tap block or bring down the
            // carousel without destroying the function being run.
            auto block = m_imageTapBlock;
            block(index);
        }
    });
}

std::shared_ptr<ui::View> ZAVOImageCycleScrollView::pageView(int32_t index, int32_t current)
{
    // index is the page wanted and current the page showing; they differ when a neighbour is
    // fetched. The dots follow current, even when index turns out to be out of range.
    if (m_pageControl->currentPage() != current)
        m_pageControl->setCurrentPage(current);
    if (index < 0 || static_cast<size_t>(index) >= m_imagesArray.size())
        return nullptr;
    std::string key = std::to_string(index);
    std::shared_ptr<ui::ImageView> view;
    if (m_imagViewsDic.size() > static_cast<size_t>(index)) {
        if (auto it = m_imagViewsDic.find(key); it != m_imagViewsDic.end())
            view = it->second;
    }
    if (!view) {
        view = ui::View::make<ui::ImageView>(m_cycleScrollView->bounds());
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setBackgroundColor(ui::Color::clear());
        view->setClipsToBounds(true);
        m_imagViewsDic[key] = view;
    }
    // A view that already has its image goes back as it is, without a second load.
    if (view->image())
        return view;
    const Picture& entry = m_imagesArray[static_cast<size_t>(index)];
    if (auto* image = std::get_if<std::shared_ptr<ui::Image>>(&entry); image && *image) {
        view->setImage(*image);
        return view;
    }
    const std::string url = std::holds_alternative<std::string>(entry) ? std::get<std::string>(entry) : std::string();
    auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    loading->showInView(view);
    // Held weakly, so a load still under way does not keep alive a view that setImagesArray has
    // dropped; its late result is then ignored.
    std::weak_ptr<ui::ImageView> weakView = view;
    std::weak_ptr<ZAVOLoadingView> weakLoading = loading;
    std::weak_ptr<bool> alive = m_alive;
    auto placeholder = ui::Image::imageWithColor(kBackground.r, kBackground.g, kBackground.b, 1, { 1, 1 });
    ui::ImageLoader::setImage(view, url, placeholder, ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority,
        [this, alive, weakView, weakLoading](std::shared_ptr<ui::Image> image, std::optional<platform::Error> error, ui::ImageCacheType,
            const std::string&) {
            // The spinner goes before the checks below, so it also disappears when the load
            // failed.
            if (auto l = weakLoading.lock())
                l->dismiss();
            if (error)
                platform::log::warn("carousel picture: {}", error->description());
            auto v = weakView.lock();
            // Without a picture the placeholder stays.
            if (!alive.lock() || !v || !image)
                return;
            // m_imagesArray is read only after the check on alive above. One or two pictures are
            // set at once; from three on, the picture dissolves in over kDissolve seconds.
            if (m_imagesArray.size() < 3)
                v->setImage(image);
            else
                ui::Animator::transition(v, kDissolve, ui::AnimationTransition::CrossDissolve, [v, image] { v->setImage(image); });
        });
    return view;
}
