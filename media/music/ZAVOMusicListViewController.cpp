/*
 * Shows the songs of one album, lets the shared player core play them and downloads them on
 * request. The store is the source of the list: getMusicArray() shows what is stored, asks the
 * service for news, and songsArrived() reads the store again rather than the reply. An album known
 * by its id alone goes through fetchAlbum() first, which stores album and songs and then joins the
 * same path. Downloads run in the shared handler; their callbacks report to the row while it lives
 * and write the finished file's path into the song. Callbacks hold the page weakly, since it may
 * close before they run.
 */
#include "media/music/ZAVOMusicListViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "media/music/ZAVOBackgroundPlayManager.h"
#include "media/music/ZAVOMusicListCell.h"
#include "media/music/ZAVOMusicPicture.h"
#include "platform/foundation/Logger.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "service/media/Music.h"
#include "service/media/TopicMusic.h"
#include "service/media/ZAVODownloadHandler.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cmath>
#include <filesystem>

using platform::store::Key;

namespace {

ZAVOMusicPlayerViewController::Options albumOptions()
{
    return {};
}

platform::store::Context& context()
{
    return platform::store::Context::defaultContext();
}

} // namespace

ZAVOMusicListViewController::ZAVOMusicListViewController()
    : ZAVOMusicPlayerViewController(albumOptions())
{
}

// The album comes from the arguments or, failing that, from the store by its id. An id the store
// doesn't know is kept in m_pendingTopicId for fetchAlbum(); with neither album nor id the page
// stays without songs and sends no request.
std::shared_ptr<ZAVOMusicListViewController> ZAVOMusicListViewController::makeWithArguments(const ZAVOScreenArguments& arguments)
{
    auto page = ui::ViewController::make<ZAVOMusicListViewController>();
    page->setTopicMusic(arguments.object<TopicMusic>(ZAVOArgumentKeys::kTopicMusic));
    if (!page->m_topicMusic) {
        if (auto topicId = arguments.text(ZAVOArgumentKeys::kTopicId); topicId && !topicId->empty()) {
            page->m_topicMusic = context().findFirst<TopicMusic>(Key("topicId") == *topicId);
            if (!page->m_topicMusic)
                page->m_pendingTopicId = *topicId;
        }
    }
    page->setBeginPlay(arguments.flag(ZAVOArgumentKeys::kBeginPlay).value_or(false));
    return page;
}

std::vector<std::shared_ptr<Music>> ZAVOMusicListViewController::storedSongs(const std::string& referId)
{
    auto songs = context().fetch<Music>(Key("referId") == referId, { { "seqId", false } });
    for (auto& song : songs) {
        // With an error code the check doesn't throw, and a path that can't be read counts as no
        // file. Clearing the path makes the row offer the download again instead of "已下载".
        std::error_code ec;
        if (!song->localPath().empty() && !std::filesystem::is_regular_file(song->localPath(), ec))
            song->setLocalPath("");
    }
    return songs;
}

void ZAVOMusicListViewController::viewDidLoad()
{
    ZAVOMusicPlayerViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    tableView()->registerCell(ZAVOMusicListCell::kReuseIdentifier, [] { return ui::View::make<ZAVOMusicListCell>(); });
}

std::string ZAVOMusicListViewController::albumId() const
{
    return m_topicMusic ? m_topicMusic->topicId() : std::string();
}

std::string ZAVOMusicListViewController::albumTitle() const
{
    return m_topicMusic ? m_topicMusic->title() : std::string();
}

int64_t ZAVOMusicListViewController::listenCount() const
{
    return m_topicMusic ? std::max<int64_t>(m_topicMusic->viewCount(), 0) : 0;
}

void ZAVOMusicListViewController::setCoverPicture(const std::shared_ptr<ui::ImageView>& cover)
{
    ZAVOMusicPicture::setAlbumCover(cover, m_topicMusic.get());
}

void ZAVOMusicListViewController::getMusicArray()
{
    if (!m_topicMusic) {
        fetchAlbum();
        return;
    }
    setMusicArray(storedSongs(m_topicMusic->referId()));
    if (!musicArray().empty()) {
        showSongs();
        beginPlayingIfAsked();
    } else {
        // The loading sign appears just when there is nothing to show; stored songs stay usable
        // while the request runs.
        HUDZAVOAddition::showLoading();
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Sent even when songs are stored, so that changes to the album reach the page.
    Music::retrieveAllMusicWithTopicId(m_topicMusic->topicId(),
        [weak] {
            if (auto self = std::dynamic_pointer_cast<ZAVOMusicListViewController>(weak.lock()))
                self->songsArrived();
        },
        [weak](const platform::Error& error) {
            if (auto self = std::dynamic_pointer_cast<ZAVOMusicListViewController>(weak.lock()))
                self->songsFailed(error);
            else
                HUDZAVOAddition::dismiss();
        });
}

// An album opened by its id that is not stored yet: it comes with its songs.
void ZAVOMusicListViewController::fetchAlbum()
{
    if (m_pendingTopicId.empty())
        return;
    HUDZAVOAddition::showLoading();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Music::retrieveAlbumWithTopicId(m_pendingTopicId,
        [weak](const platform::Json& result) {
            auto self = std::dynamic_pointer_cast<ZAVOMusicListViewController>(weak.lock());
            // Comes before the test of the page, so the loading sign goes even if the page has
            // closed meanwhile.
            HUDZAVOAddition::dismiss();
            if (!self || !result.is_object())
                return;
            // The album must be set before songsArrived(), which reads its referId. From then on
            // getMusicArray() takes the usual way, and the pending id is no longer needed.
            self->m_topicMusic = context().importFromObject<TopicMusic>(result);
            Music::importAlbumReply(result);
            if (!self->m_topicMusic)
                return;
            self->m_pendingTopicId.clear();
            self->reloadHeader();
            self->songsArrived();
        },
        [weak](const platform::Error& error) {
            if (auto self = std::dynamic_pointer_cast<ZAVOMusicListViewController>(weak.lock()))
                self->songsFailed(error);
            else
                HUDZAVOAddition::dismiss();
        });
}

// Songs shown stay; without any the list's place tells the failure and
// asks again (the album, if that is what did not come, or its songs).
void ZAVOMusicListViewController::songsFailed(const platform::Error& error)
{
    HUDZAVOAddition::dismiss();
    if (!musicArray().empty())
        return;
    auto table = tableView();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The frame is measured in the table's superview, so the two are passed together to cover just
    // the list's place. The retry enters at getMusicArray(), which picks the album or the songs by
    // what is still missing.
    showLoadFailure(error, [weak] {
        if (auto self = std::dynamic_pointer_cast<ZAVOMusicListViewController>(weak.lock()))
            self->getMusicArray();
    }, table->frame(), table->superview());
}

// Swaps in the list as stored now and brings the player into line with it. A song that is playing
// gets its play mark again, provided the index still points into the new list; if the list has
// become empty, playing stops. showSongs() comes last so that the rows are drawn with these marks.
void ZAVOMusicListViewController::songsArrived()
{
    HUDZAVOAddition::dismiss();
    hideLoadFailure();
    setMusicArray(storedSongs(m_topicMusic->referId()));
    if (!musicArray().empty()) {
        if (beginPlay())
            beginPlayingIfAsked();
        else if (playState() == 1 && hasSong(currentIndex()))
            musicArray()[static_cast<size_t>(currentIndex())]->setPlayStatus(1);
    } else if (playState() == 1) {
        pauseMusic();
        setPlayState(0);
    }
    showSongs();
}

std::shared_ptr<ui::TableViewCell> ZAVOMusicListViewController::makeCell(ui::TableView& tableView, int64_t row)
{
    auto cell = std::dynamic_pointer_cast<ZAVOMusicListCell>(
        tableView.dequeueReusableCell(ZAVOMusicListCell::kReuseIdentifier, { 0, row }));
    if (!cell)
        cell = ui::View::make<ZAVOMusicListCell>();
    // The song goes in before refresh(), which draws from it; a reused cell would otherwise show
    // its former song.
    cell->setMusic(musicArray()[static_cast<size_t>(row)]);
    cell->refresh();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The cell owns the block, so holding the cell strongly in it would keep both alive for ever.
    std::weak_ptr<ZAVOMusicListCell> weakCell = cell;
    cell->setDownloadBlock([weak, weakCell](const std::shared_ptr<Music>& music, bool cancel) {
        if (auto self = std::dynamic_pointer_cast<ZAVOMusicListViewController>(weak.lock()))
            self->download(music, cancel, weakCell);
    });
    return cell;
}

void ZAVOMusicListViewController::download(const std::shared_ptr<Music>& music, bool cancel,
    const std::weak_ptr<ZAVOMusicListCell>& row)
{
    auto& handler = ZAVODownloadHandler::downloadHandler();
    // One name serves the start, the cancel and the final path, so a cancel finds the download
    // that was started with it.
    std::string fileName = music->downloadFileName();
    if (cancel) {
        handler.cancelDownloadFileWithUrlString(music->fileUrl(), fileName, [row] {
            platform::log::info("download cancel ok");
            if (auto cell = row.lock())
                cell->setCancelDownloadStatus();
        });
        return;
    }
    handler.downloadFileWithUrlString(music->fileUrl(), fileName,
        [row](size_t, int64_t read, int64_t expected) {
            // Without a length there is no percent: the row keeps "连接中...".
            if (expected <= 0)
                return;
            // Cut, not rounded: 1000 of 65536 bytes give 1, and 65535 give 99, so 100 is not shown
            // before the last byte has come.
            auto percent = static_cast<int32_t>(std::trunc(static_cast<float>(read) / static_cast<float>(expected) * 100.0F));
            if (auto cell = row.lock())
                cell->setPercentNumber(percent, false);
        },
        [row, music, fileName](const auto&, const auto&) {
            // The callback holds the song itself, so the path is stored and saved even when the
            // row has gone.
            music->setLocalPath((ZAVODownloadHandler::getLocalFileDirectory() / fileName).string());
            context().save();
            if (auto cell = row.lock()) {
                // Needs downloadIng still true, or the row would ignore the report; it is the row
                // that clears the flag here. Without a row the branch below does so.
                cell->setPercentNumber(100, true);
            } else {
                music->setDownloadIng(false);
                music->setPercent(100);
            }
        },
        [row](const auto&, const platform::Error& error) {
            // A cancel is no failure: toggle() or viewWillDisappear() resets the song, and the row
            // must not say "下载失败".
            if (error.isCancelled())
                return;
            if (auto cell = row.lock())
                cell->setPercentNumber(-1, false);
        });
}

void ZAVOMusicListViewController::viewWillDisappear(bool animated)
{
    ZAVOMusicPlayerViewController::viewWillDisappear(animated);
    if (musicArray().empty())
        return;
    // A copy, as the callback may run after the page and its list have gone; the shared pointers
    // keep the songs alive until then.
    auto songs = musicArray();
    ZAVODownloadHandler::downloadHandler().cancelAllDownloadFileCompleteBlock([songs] {
        for (auto& song : songs) {
            // Songs that are not downloading keep their values, such as the 100 of one that has
            // just finished.
            if (song->downloadIng()) {
                song->setDownloadIng(false);
                song->setPercent(0);
            }
        }
    });
}
