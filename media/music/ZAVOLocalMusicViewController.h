#pragma once
// ZAVOLocalMusicViewController: "我的下载", every downloaded song of every
// album ("seqId" descending), played with the shared player core as local
// files only: no service request, no question before playing, no download
// buttons; the cover is "我的下载封面". A row can be deleted by a swipe
// (never the one playing: "请先停止播放后再删除"): its file and its song go,
// and the store is saved.
#include "media/music/ZAVOMusicPlayerViewController.h"

class ZAVOScreenArguments;

class ZAVOLocalMusicViewController final : public ZAVOMusicPlayerViewController {
public:
    static constexpr const char* kTitle = "我的下载";
    static constexpr const char* kStopFirst = "请先停止播放后再删除";
    static constexpr const char* kDeleteQuestion = "确定删除该首音乐?";

    ZAVOLocalMusicViewController();
    static std::shared_ptr<ZAVOLocalMusicViewController> makeWithArguments(const ZAVOScreenArguments& arguments);
    std::string className() const override { return "ZAVOLocalMusicViewController"; }

    // Table editing: swipe to delete.
    bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::string titleForDeleteConfirmationButton(ui::TableView&, const ui::IndexPath&) override { return "删除"; }
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style, const ui::IndexPath& indexPath) override;

    // Deletes the song's file and row and reads the list again.
    void deleteSong(const std::shared_ptr<Music>& music);

protected:
    void viewDidLoad() override;
    void getMusicArray() override;
    std::string albumId() const override { return ZAVOMusicPlayInfo::kLocalMusicAlbumId; }
    std::string albumTitle() const override { return kTitle; }
    std::shared_ptr<ui::TableViewCell> makeCell(ui::TableView& tableView, int64_t row) override;
    void setCoverPicture(const std::shared_ptr<ui::ImageView>& cover) override;
};
