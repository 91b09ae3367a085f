/*
 * Fills the shared player page with the songs whose files are on the device, and lets the user
 * delete them by row. getMusicArray() is the one place the list is built: it fetches the stored
 * songs, drops those whose file is missing, and hands the rest to the base class to show and, if
 * asked, play. Deleting goes from the table's edit callback through a question to deleteSong(),
 * which ends by calling getMusicArray() again so that the rows match the store.
 */
#include "media/music/ZAVOLocalMusicViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "media/music/ZAVOBackgroundPlayManager.h"
#include "media/music/ZAVOLocalMusicListCell.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "service/media/Music.h"
#include "service/media/ZAVODownloadHandler.h"

#include <filesystem>

using platform::store::Key;

namespace {

// A free function, because the base constructor needs the finished options before any part of this
// class exists.
ZAVOMusicPlayerViewController::Options localOptions()
{
    ZAVOMusicPlayerViewController::Options options;
    options.streams = false;
    options.pausesWhenMoving = false;
    options.showsListenCount = false;
    options.firstSongName = "我的下载";
    options.emptyPicture = "下载列表为空";
    options.emptyPictureOffset = 80;
    options.countEmptyWithoutSongs = true;
    return options;
}

} // namespace

ZAVOLocalMusicViewController::ZAVOLocalMusicViewController()
    : ZAVOMusicPlayerViewController(localOptions())
{
}

// Without a "beginPlay" argument the page opens without starting a song.
std::shared_ptr<ZAVOLocalMusicViewController> ZAVOLocalMusicViewController::makeWithArguments(const ZAVOScreenArguments& arguments)
{
    auto page = ui::ViewController::make<ZAVOLocalMusicViewController>();
    page->setBeginPlay(arguments.flag(ZAVOArgumentKeys::kBeginPlay).value_or(false));
    return page;
}

void ZAVOLocalMusicViewController::viewDidLoad()
{
    ZAVOMusicPlayerViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    // makeCell() dequeues by this same identifier.
    tableView()->registerCell(ZAVOLocalMusicListCell::kReuseIdentifier, [] { return ui::View::make<ZAVOLocalMusicListCell>(); });
}

// The list is set before it is shown, and shown before play may begin, so the later steps work on
// the new songs.
void ZAVOLocalMusicViewController::getMusicArray()
{
    auto& context = platform::store::Context::defaultContext();
    std::vector<std::shared_ptr<Music>> songs;
    // Both null and the empty string count as not downloaded. The empty case matters because the
    // loop below clears the path of a song whose file is missing, and the next fetch then leaves
    // it out.
    for (auto& song : context.fetch<Music>(Key("localPath") != nullptr && Key("localPath") != std::string(), { { "seqId", false } })) {
        // A file that has gone makes the song not downloaded again.
        std::error_code ec;
        // With the error code argument a failed check gives false instead of throwing, so a path
        // that cannot be examined is treated like a missing file.
        if (!std::filesystem::is_regular_file(song->localPath(), ec)) {
            song->setLocalPath("");
            continue;
        }
        songs.push_back(song);
    }
    setMusicArray(std::move(songs));
    showSongs();
    beginPlayingIfAsked();
}

// The row indexes the array with no check of its own, so it must come from the current list. A new
// cell is made when the dequeued one is absent or of another type.
std::shared_ptr<ui::TableViewCell> ZAVOLocalMusicViewController::makeCell(ui::TableView& tableView, int64_t row)
{
    auto cell = std::dynamic_pointer_cast<ZAVOLocalMusicListCell>(
        tableView.dequeueReusableCell(ZAVOLocalMusicListCell::kReuseIdentifier, { 0, row }));
    if (!cell)
        cell = ui::View::make<ZAVOLocalMusicListCell>();
    cell->setMusic(musicArray()[static_cast<size_t>(row)]);
    cell->refresh();
    return cell;
}

void ZAVOLocalMusicViewController::setCoverPicture(const std::shared_ptr<ui::ImageView>& cover)
{
    cover->setImage(ui::Image::imageNamed("我的下载封面"));
    cover->setBackgroundColor(ui::Color::whiteColor());
}

// Compares addresses, so only this page's own table offers deletion.
ui::TableViewCellEditingStyle ZAVOLocalMusicViewController::editingStyleForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath&)
{
    return &tableView == this->tableView().get() ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
}

// Ignores other editing styles and rows that no longer have a song. Nothing is deleted here: a
// song with play status 1 gets a notice with a single button, and any other gets a question whose
// delete button does the work.
void ZAVOLocalMusicViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
    const ui::IndexPath& indexPath)
{
    if (style != ui::TableViewCellEditingStyle::Delete || !hasSong(static_cast<int32_t>(indexPath.row)))
        return;
    auto music = musicArray()[static_cast<size_t>(indexPath.row)];
    if (music->playStatus() == 1) {
        auto alert = ui::AlertController::alertControllerWithTitle(std::string(), std::string(kStopFirst),
            ui::AlertControllerStyle::Alert);
        alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default));
        presentViewController(alert, true);
        return;
    }
    auto alert = ui::AlertController::alertControllerWithTitle(std::string(), std::string(kDeleteQuestion),
        ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The song itself is captured, not its row, since the list may be rebuilt while the question
    // is open and the row could then mean another song. The page is held weakly, so if it has gone
    // by then the button does nothing.
    alert->addAction(ui::AlertAction::make("删除", ui::AlertActionStyle::Destructive, [weak, music](ui::AlertAction&) {
        if (auto self = std::dynamic_pointer_cast<ZAVOLocalMusicViewController>(weak.lock()))
            self->deleteSong(music);
    }));
    presentViewController(alert, true);
}

void ZAVOLocalMusicViewController::deleteSong(const std::shared_ptr<Music>& music)
{
    // The file goes first, while the song can still supply its file name; after that the record is
    // deleted.
    ZAVODownloadHandler::downloadHandler().deleteLocalFileWithFileName(music->downloadFileName());
    auto& context = platform::store::Context::defaultContext();
    context.deleteObject(music);
    // Saved at once: a delete that only lived in memory came back after a restart.
    context.save();
    // Fetches afresh instead of removing one row, which also drops any other song whose file has
    // disappeared meanwhile.
    getMusicArray();
}
