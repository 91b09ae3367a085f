#pragma once
// ZAVOMusicListViewController: "儿歌详情", the player page of one album:
// the shared player core over the album's songs (stored first, then
// "topic/detail.json"), the album's cover and listen count, and a download
// button on every row. Leaving the page cancels its running downloads; a
// download that broke off keeps its partial file and asks for the rest when
// it is started again.
//
// A download whose reply announces no length keeps "连接中..." until it is
// done and then shows "已下载" (it is not taken for a failure). A song whose
// downloaded file has gone is read as not downloaded: it streams and can be
// downloaded again.
//
// Songs that could not be had (no album, no songs stored) are told where
// the list would be, with "点击重试" (or a pull) that asks again.
#include "media/music/ZAVOMusicPlayerViewController.h"

#include <memory>
#include <string>

class TopicMusic;
class ZAVOScreenArguments;
class ZAVOMusicListCell;

class ZAVOMusicListViewController final : public ZAVOMusicPlayerViewController {
public:
    static constexpr const char* kTitle = "儿歌详情";

    ZAVOMusicListViewController();
    // "topicMusic" (the album) or "topicId" (a stored album, or one fetched
    // with its songs from "topic/detail.json"), and "beginPlay".
    static std::shared_ptr<ZAVOMusicListViewController> makeWithArguments(const ZAVOScreenArguments& arguments);

    const std::shared_ptr<TopicMusic>& topicMusic() const { return m_topicMusic; }
    void setTopicMusic(std::shared_ptr<TopicMusic> topicMusic) { m_topicMusic = std::move(topicMusic); }

    std::string className() const override { return "ZAVOMusicListViewController"; }

    // The stored songs of an album, newest order first ("seqId" descending);
    // a song whose file has gone is cleared of it.
    static std::vector<std::shared_ptr<Music>> storedSongs(const std::string& referId);

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void getMusicArray() override;
    std::string albumId() const override;
    std::string albumTitle() const override;
    std::shared_ptr<TopicMusic> handOverTopicMusic() const override { return m_topicMusic; }
    std::shared_ptr<ui::TableViewCell> makeCell(ui::TableView& tableView, int64_t row) override;
    void setCoverPicture(const std::shared_ptr<ui::ImageView>& cover) override;
    int64_t listenCount() const override;

private:
    void songsArrived();
    void songsFailed(const platform::Error& error);
    void fetchAlbum();
    void download(const std::shared_ptr<Music>& music, bool cancel, const std::weak_ptr<ZAVOMusicListCell>& row);

    std::shared_ptr<TopicMusic> m_topicMusic;
    std::string m_pendingTopicId;
};
