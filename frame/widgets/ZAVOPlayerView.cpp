/*
 * Plays one video, from a local file or from a web address that is downloaded first, with or
 * without a cover. Without a cover the constructor starts it; with one, a tap does. videoPlay
 * picks the source and leads to startplay, for an address by way of downVideo unless a stored copy
 * exists. startplay creates the player and has a still decoded on a worker; showStill then sizes
 * the view on the main loop and begins playback. Problems end in showFailure, which drops the
 * player so that the next tap starts again from videoPlay. m_playPause and m_playEnd decide what a
 * tap or a return to the foreground does.
 */
#include "frame/widgets/ZAVOPlayerView.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/PendingCount.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/VideoThumbnail.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"
#include "service/media/ZAVODownloadHandler.h"

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;
using platform::media::MoviePlayer;
using platform::media::MoviePlayerStatus;
using platform::media::MoviePlayerView;

namespace {

constexpr double kPlayButtonSide = 50;

// Stills being decoded on workers whose views have not had them yet.
platform::PendingCount& stillsPending()
{
    static platform::PendingCount count;
    return count;
}
constexpr double kDissolve = 0.75;

// The still's largest size in pixels: the screen's.
int stillMaxWidth()
{
    // Rounded up, so a fractional product does not cost the still its last pixel.
    return static_cast<int>(std::ceil(ui::Screen::main().bounds().size.width * ui::Screen::main().scale()));
}
int stillMaxHeight()
{
    return static_cast<int>(std::ceil(ui::Screen::main().bounds().size.height * ui::Screen::main().scale()));
}

// A portrait 3:4 still; one the decoder scaled down to the screen may be a
// pixel off the exact shape.
bool isThreeByFour(int w, int h)
{
    // Multiplying crosswise avoids fractions: 720 x 960 gives 2880 on both sides.
    if (w * 4 == h * 3)
        return true;
    bool scaled = w == stillMaxWidth() || h == stillMaxHeight();
    // One pixel of height changes the difference by 3: 750 x 1001 on a screen 750 pixels wide
    // gives 3000 against 3003 and still passes. A still that touches neither screen limit has to
    // match exactly.
    return scaled && std::abs(w * 4 - h * 3) <= 3;
}

bool isWebAddress(const std::string& url)
{
    // rfind from position 0 can match only at the very start. The comparison is case-sensitive.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Whether `path` lies inside `folder` (both made absolute and normal).
bool isInside(const fs::path& path, const fs::path& folder)
{
    std::error_code ec;
    // Resolves links and ".." as far as the path exists, so a path that climbs out of the folder
    // is compared by where it really leads. An error counts as not inside.
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    fs::path f = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    // Compares whole path components, so "videos2" is not taken to lie in "videos". The folder
    // itself does not count as inside either, because something of the path must be left over.
    auto [fi, pi] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    return fi == f.end() && pi != p.end();
}

} // namespace

// m_withCover reads the member because the parameter has been moved from by then; this needs
// m_coverUrl to be declared before m_withCover.
ZAVOPlayerView::ZAVOPlayerView(ui::Rect frame, std::string videoUrl, std::string coverUrl, bool isLocalPath)
    : ZAVOBaseView(frame)
    , m_videoUrl(std::move(videoUrl))
    , m_coverUrl(std::move(coverUrl))
    , m_isLocalPath(isLocalPath)
    , m_withCover(!m_coverUrl.empty())
{
    setBackgroundColor(ui::Color(1, 1, 1, 1));
    setClipsToBounds(true);
    auto& center = platform::NotificationCenter::defaultCenter();
    m_resignObserver = center.observe(ui::Application::kWillResignActiveNotification,
        [this](const platform::Notification&) { pause(); });
    m_foregroundObserver = center.observe(ui::Application::kWillEnterForegroundNotification,
        [this](const platform::Notification&) { applicationWillEnterForeground(); });
    // Without a cover there is no play button, ring, failure label or tap recogniser either, which
    // is why the other methods test these pointers or m_withCover before using them.
    if (!m_withCover) {
        videoPlay();
        return;
    }
    m_coverImageview = View::make<ui::ImageView>(bounds());
    m_coverImageview->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_coverImageview->setClipsToBounds(true);
    addSubview(m_coverImageview);
    auto placeholder = ui::Image::imageNamed("默认图片");
    if (ui::ImageLoader::isFetchableURL(m_coverUrl)) {
        // The load may finish after the view has gone, and a weak reference does not keep the
        // cover alive for it. A result without an image changes nothing.
        std::weak_ptr<ui::ImageView> weakCover = m_coverImageview;
        ui::ImageLoader::setImage(m_coverImageview, m_coverUrl, placeholder,
            ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority,
            [weakCover](std::shared_ptr<ui::Image> image, std::optional<platform::Error>, ui::ImageCacheType,
                const std::string&) {
                auto cover = weakCover.lock();
                if (image && cover)
                    ui::Animator::transition(cover, kDissolve, ui::AnimationTransition::CrossDissolve,
                        [cover, image] { cover->setImage(image); });
            });
    } else {
        // A cover address that cannot be fetched still counts as a cover, so the video waits for a
        // tap behind the placeholder.
        m_coverImageview->setImage(placeholder);
    }
    // Button and ring are created at the origin; layoutSubviews centres them.
    m_playBtnView = View::make<ui::ImageView>(ui::Rect { 0, 0, kPlayButtonSide, kPlayButtonSide });
    m_playBtnView->setImage(ui::Image::imageNamed("play"));
    addSubview(m_playBtnView);
    m_progressLayer = View::make<ZAVOProgressRing>(ui::Rect { 0, 0, kPlayButtonSide, kPlayButtonSide });
    m_progressLayer->setStrokeColor(ui::Color(255 / 255.0, 76 / 255.0, 76 / 255.0, 1));
    m_progressLayer->setLineWidth(5);
    m_progressLayer->setHidden(true);
    addSubview(m_progressLayer);
    m_failureLabel = View::make<ui::Label>(ui::Rect {});
    m_failureLabel->setText(kPlaybackFailedText);
    m_failureLabel->setFont(ui::Font::systemFontOfSize(13));
    m_failureLabel->setTextColor(ui::Color(1, 1, 1, 1));
    m_failureLabel->setBackgroundColor(ui::Color(0, 0, 0, 0.5));
    m_failureLabel->setTextAlignment(ui::TextAlignment::Center);
    m_failureLabel->setHidden(true);
    addSubview(m_failureLabel);
    m_tapGestyreRecognizer = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer& recognizer) { playTouch(recognizer); });
    m_tapGestyreRecognizer->setNumberOfTapsRequired(1);
    m_tapGestyreRecognizer->setNumberOfTouchesRequired(1);
    addGestureRecognizer(m_tapGestyreRecognizer);
    setNeedsLayout();
}

// The recogniser's handler captures the bare view, so its targets go first. The player is stopped
// and taken off its view before the reference to it is dropped.
ZAVOPlayerView::~ZAVOPlayerView()
{
    *m_alive = false;
    if (m_tapGestyreRecognizer)
        m_tapGestyreRecognizer->removeAllTargets();
    if (m_player)
        m_player->pause();
    if (m_playerView)
        m_playerView->setPlayer(nullptr);
    m_player.reset();
}

void ZAVOPlayerView::layoutSubviews()
{
    const ui::Rect b = bounds();
    ui::Point middle { b.width() / 2, b.height() / 2 };
    if (m_coverImageview)
        m_coverImageview->setFrame(b);
    if (m_playBtnView)
        m_playBtnView->setCenter(middle);
    if (m_progressLayer)
        m_progressLayer->setCenter(middle);
    if (m_failureLabel) {
        // The text's own size is needed first; the frame then adds 8 points on either side and 3
        // above and below. In a view 300 high the label starts at 185: the middle at 150, half the
        // button and a gap of 10.
        m_failureLabel->sizeToFit();
        ui::Size size = m_failureLabel->bounds().size;
        m_failureLabel->setFrame({ (b.width() - size.width - 16) / 2, middle.y + kPlayButtonSide / 2 + 10,
            size.width + 16, size.height + 6 });
    }
}

bool ZAVOPlayerView::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

void ZAVOPlayerView::play()
{
    // Only resumes a player that exists; a first start goes through videoPlay.
    if (!m_player)
        return;
    if (m_coverImageview)
        m_coverImageview->setHidden(true);
    if (m_playBtnView)
        m_playBtnView->setHidden(true);
    if (m_failureLabel)
        m_failureLabel->setHidden(true);
    if (m_playerView)
        m_playerView->setHidden(false);
    // Both flags have to be cleared, or the next tap would call play again instead of pause.
    m_playPause = false;
    m_playEnd = false;
    m_player->play();
}

void ZAVOPlayerView::pause()
{
    if (m_playBtnView)
        m_playBtnView->setHidden(false);
    // Set even when there is no player yet; showStill clears it when playback begins. The cover
    // stays hidden, so the paused picture remains visible under the button.
    m_playPause = true;
    if (m_player)
        m_player->pause();
}

void ZAVOPlayerView::applicationWillEnterForeground()
{
    // Resigning active has set m_playPause before this runs, so both flags together mean that the
    // clip had already ended; it stays at its cover.
    if (m_playEnd && m_playPause)
        return;
    // A video never started stays behind its cover.
    if (!m_player)
        return;
    play();
}

// Names the file by the hash of the whole address, query included, so addresses that differ only
// in the query get separate files. Only the extension comes from the path: "a/clip.mov?x=1" yields
// the hash followed by ".mov".
std::string ZAVOPlayerView::cacheFileName(const std::string& urlString)
{
    std::string path = urlString.substr(0, urlString.find_first_of("?#"));
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole path is
    // taken.
    std::string last = path.substr(path.find_last_of('/') + 1);
    std::string extension = ".mp4";
    auto dot = last.find_last_of('.');
    // Accepts an extension of one to eight characters. "clip", "clip." and longer endings keep
    // ".mp4".
    if (dot != std::string::npos && dot + 1 < last.size() && last.size() - dot <= 9) {
        std::string candidate = last.substr(dot + 1);
        bool plain = true;
        // Only ASCII letters and digits pass, so no separator or escape from the address reaches
        // the file name.
        for (char c : candidate)
            plain &= (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain)
            extension = "." + candidate;
    }
    return platform::md5Hex(urlString) + extension;
}

bool ZAVOPlayerView::isPlayableLocalFile(const fs::path& path) const
{
    std::error_code ec;
    // A folder, a missing file or a path outside the root folder gives false; the error code keeps
    // is_regular_file from throwing.
    return fs::is_regular_file(path, ec) && isInside(path, platform::Folders::root());
}

void ZAVOPlayerView::videoPlay()
{
    if (m_playerView)
        m_playerView->removeFromSuperview();
    m_playerView = View::make<MoviePlayerView>(bounds());
    m_playerView->setClipsToBounds(true);
    // Directly below the button the player view still covers the cover image, and the button can
    // show over a paused picture.
    if (m_playBtnView)
        insertSubviewBelow(m_playerView, m_playBtnView.get());
    else
        addSubview(m_playerView);
    // The earlier player is stopped before its reference goes, so it does not play on beside the
    // next one.
    if (m_player)
        m_player->pause();
    m_player.reset();
    if (m_failureLabel)
        m_failureLabel->setHidden(true);
    if (m_withCover)
        m_playBtnView->setHidden(true);

    // A local path never falls through to the download: it either plays or shows the failure.
    if (m_isLocalPath) {
        if (isPlayableLocalFile(m_videoUrl))
            startplay(m_videoUrl);
        else
            showFailure();
        return;
    }
    if (!isWebAddress(m_videoUrl)) {
        // Neither a file nor a web address: nothing is asked for.
        if (m_playBtnView)
            m_playBtnView->setHidden(false);
        return;
    }
    std::string fileName = cacheFileName(m_videoUrl);
    auto& context = platform::store::Context::defaultContext();
    m_vcache = context.findFirst<VideoCache>(platform::store::Key("weburl") == m_videoUrl);
    if (m_vcache) {
        fs::path local = m_vcache->localpath();
        std::error_code ec;
        // A stored row is used only while its file exists inside the video directory; otherwise
        // the clip is downloaded again.
        if (fs::is_regular_file(local, ec) && isInside(local, ZAVODownloadHandler::getLocalVideoDirectory())) {
            startplay(local.string());
            return;
        }
        // Several rows can exist for one address, since a finished download inserts one without
        // looking for another. All of them go, so findFirst does not meet an outdated one next
        // time.
        for (auto& row : context.fetch<VideoCache>(platform::store::Key("weburl") == m_videoUrl))
            context.deleteObject(row);
        context.save();
        m_vcache.reset();
    }
    downVideo(m_videoUrl, fileName);
}

void ZAVOPlayerView::startplay(const std::string& path)
{
    // Frames are kept no larger than the screen can show of them here: the
    // view's pixels, or the screen-wide 3:4 frame a portrait clip gets.
    double scale = ui::Screen::main().scale();
    double screenWidth = ui::Screen::main().bounds().size.width;
    // For a 320 x 180 view on a screen 375 wide at scale 2 the limits are 750 x 1000, because the
    // 375 x 500 portrait frame is larger than the view.
    int maxWidth = static_cast<int>(std::ceil(std::max(bounds().width(), screenWidth) * scale));
    int maxHeight = static_cast<int>(std::ceil(std::max(bounds().height(), screenWidth * 4 / 3) * scale));
    m_player = std::make_shared<MoviePlayer>(path, maxWidth, maxHeight);
    std::weak_ptr<bool> alive = m_alive;
    // The player keeps the observer, so a strong reference to the player inside it would be a
    // cycle.
    std::weak_ptr<MoviePlayer> weakPlayer = m_player;
    platform::media::MoviePlayer::Observer observer;
    observer.statusChanged = [this, alive, weakPlayer](MoviePlayerStatus status) {
        if (status == MoviePlayerStatus::ReadyToPlay) {
            platform::log::info("AVPlayerStatusReadyToPlay");
            return;
        }
        if (status != MoviePlayerStatus::Failed)
            return;
        platform::log::info("AVPlayerStatusFailed");
        // A player that has since been replaced must not put up the failure over its successor.
        if (alive.lock() && weakPlayer.lock() == m_player)
            showFailure();
    };
    observer.didPlayToEnd = [this, alive, weakPlayer] {
        // Only this view's own item.
        if (alive.lock() && weakPlayer.lock() == m_player)
            moviePlayDidEnd();
    };
    m_player->setObserver(std::move(observer));
    m_playerView->setPlayer(m_player);

    // The still of a large clip takes long to decode: on a worker, never on
    // the main loop; the rest follows there, for this view's own player.
    platform::DispatchQueue::global().async([this, alive, weakPlayer, path, pending = stillsPending().begin()]() mutable {
        auto still = thumbnailImageForVideo(path);
        platform::DispatchQueue::main().async([this, alive, weakPlayer, still, pending = std::move(pending)]() mutable {
            // Given back on the main loop before the checks, so the count also falls when the view
            // or its player has gone.
            pending.reset();
            // The separate test for null matters: a released player locks to null, which would
            // equal an empty m_player.
            if (alive.lock() && weakPlayer.lock() && weakPlayer.lock() == m_player)
                showStill(still);
        });
    });
}

// Playback waits for this step: the still's shape decides the player view's frame, and a clip
// without a still is treated as one that cannot play.
void ZAVOPlayerView::showStill(const std::shared_ptr<ui::Image>& still)
{
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<MoviePlayer> weakPlayer = m_player;
    if (!still) {
        showFailure();
        return;
    }
    if (isThreeByFour(still->pixelWidth(), still->pixelHeight())) {
        // A portrait 3:4 video fills the screen's width, bottom-aligned.
        double width = ui::Screen::main().bounds().size.width;
        double height = width * 4 / 3;
        // At a width of 375 the height is 500. In a view 600 high the top lies at 100; in one 300
        // high it lies at -200, and the view's clipping cuts what sticks out.
        m_playerView->setFrame({ 0, bounds().height() - height, width, height });
    } else {
        m_playerView->setFrame(bounds());
    }
    // With a cover this runs only after the 0.75 second dissolve, when the view may be gone or
    // another player in place, so it checks both again.
    auto begin = [this, alive, weakPlayer] {
        if (!alive.lock() || weakPlayer.lock() != m_player)
            return;
        HUDZAVOAddition::dismiss();
        m_playEnd = false;
        m_playPause = false;
        m_player->play();
    };
    // With no cover to dissolve, playback begins at once.
    if (!m_coverImageview) {
        begin();
        return;
    }
    ui::Animator::transition(m_coverImageview, kDissolve, ui::AnimationTransition::CrossDissolve,
        [this] { m_coverImageview->setHidden(true); }, [begin](bool) { begin(); });
}

void ZAVOPlayerView::downVideo(const std::string& urlString, const std::string& fileName)
{
    auto self = std::static_pointer_cast<ZAVOPlayerView>(weak_from_this().lock());
    if (!self) {
        // Made without a cover in the constructor: start once the view is held.
        std::weak_ptr<bool> alive = m_alive;
        // The weak m_alive drops the call if the view is destroyed first. If no shared pointer
        // holds the view by then, downVideo posts itself again.
        platform::RunLoop::main().post([this, alive, urlString, fileName] {
            if (alive.lock())
                downVideo(urlString, fileName);
        });
        return;
    }
    if (m_progressLayer) {
        m_progressLayer->setStrokeEnd(0);
        m_progressLayer->setHidden(false);
    }
    // The callbacks keep the view until the download is over.
    ZAVODownloadHandler::downloadHandler().downloadVideoWithUrlString(urlString, fileName,
        [self](size_t, int64_t read, int64_t expected) {
            // A length that is not positive leaves the ring as it is and avoids a division by
            // zero. With 3 of 12 megabytes read the ring stands at 0.25.
            if (self->m_progressLayer && expected > 0)
                self->m_progressLayer->setStrokeEnd(static_cast<double>(read) / static_cast<double>(expected));
        },
        [self, urlString, fileName](const ZAVODownloadHandler::OperationPtr&, const platform::Json&) {
            if (self->m_progressLayer)
                self->m_progressLayer->setHidden(true);
            // Built from the same file name the handler was given and from the directory videoPlay
            // checks, so the row saved here is accepted at the next start.
            std::string path = (ZAVODownloadHandler::getLocalVideoDirectory() / fileName).string();
            auto& context = platform::store::Context::defaultContext();
            auto row = context.insert<VideoCache>();
            row->setWeburl(urlString);
            row->setLocalpath(path);
            context.save();
            self->m_vcache = row;
            self->startplay(path);
        },
        [self](const ZAVODownloadHandler::OperationPtr&, const platform::Error&) {
            if (self->m_progressLayer)
                self->m_progressLayer->setHidden(true);
            // A download that failed (a missing file, a redirect the client
            // refuses) says so as a clip that cannot play does.
            self->showFailure();
            if (self->m_playBtnView)
                self->m_playBtnView->setHidden(false);
        });
}

// Dropping the player, not just pausing it, is what makes the next tap in playTouch run videoPlay
// and try again.
void ZAVOPlayerView::showFailure()
{
    if (m_player)
        m_player->pause();
    m_player.reset();
    if (m_playerView)
        m_playerView->setHidden(true);
    // Without a cover there is nothing to show in place of the video: the player view stays hidden
    // and no message appears.
    if (!m_withCover)
        return;
    m_coverImageview->setHidden(false);
    m_playBtnView->setHidden(false);
    m_failureLabel->setHidden(false);
    // The label gets its size and place in layoutSubviews.
    setNeedsLayout();
}

void ZAVOPlayerView::playTouch(ui::GestureRecognizer&)
{
    // No player means that the video has not started yet or has failed.
    if (!m_player) {
        videoPlay();
        return;
    }
    // Neither flag set stands for playing; after a pause or at the end of the clip the tap plays.
    if (!m_playEnd && !m_playPause)
        pause();
    else
        play();
}

// Without a cover the clip loops. With one it returns to the cover, already rewound, so the next
// play starts from the beginning.
void ZAVOPlayerView::moviePlayDidEnd()
{
    m_player->seekToZero();
    if (!m_withCover) {
        m_player->play();
        return;
    }
    m_player->pause();
    m_coverImageview->setHidden(false);
    m_playBtnView->setHidden(false);
    m_playerView->setHidden(true);
    // m_playPause is left alone; it joins m_playEnd when the application resigns active, the pair
    // applicationWillEnterForeground looks for.
    m_playEnd = true;
}

size_t ZAVOPlayerView::pendingStillCount()
{
    return stillsPending().count();
}

// Returns a reference to one shared function, empty until a test assigns it, so assigning through
// the reference installs the observer for all views.
std::function<void(bool onMainLoop)>& ZAVOPlayerView::stillDecodeObserverForTests()
{
    static std::function<void(bool)> observer;
    return observer;
}

std::shared_ptr<ui::Image> ZAVOPlayerView::thumbnailImageForVideo(const std::string& path)
{
    // Runs on the decoding thread before the work starts and receives true if that is the main
    // thread, which lets a test notice decoding on the main loop.
    if (auto& observer = stillDecodeObserverForTests())
        observer(platform::RunLoop::main().isMainThread());
    // No larger than the screen's pixels: a huge clip's still would
    // otherwise cost its whole size in pixels, twice over as an image.
    auto frame = platform::media::VideoThumbnail::frameOfVideo(path, platform::media::VideoThumbnail::kSeconds,
        stillMaxWidth(), stillMaxHeight());
    // A clip that yields no frame gives null, which showStill turns into the failure display.
    return frame ? platform::media::MoviePlayerView::imageOfFrame(*frame) : nullptr;
}
