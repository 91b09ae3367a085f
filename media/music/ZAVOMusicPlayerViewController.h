#pragma once
// ZAVOMusicPlayerViewController: the player core shared by the album page
// and the downloads page: the header (a round cover that turns while a song
// plays, play and pause, previous and next, the song's name, the time left,
// the number of songs), the loop button, the play list with its current
// song, the controls' rules, the hand-over to background play when the page
// leaves or the app resigns active, and the take-back when it returns.
//
// The two pages differ only in what Options and the hooks below say: where
// the songs come from, whether songs stream (the mobile-network question,
// "缓冲中..." and the failure message), whether moving in the list pauses
// first, the listen count, the cover and the empty picture.
//
// A song that fails to play (state 32) shows "歌曲播放失败" and leaves the
// page paused on it with the list kept; the next play starts it again.
// After a delete the index keeps its row number; one at or past the end of
// the list counts as no song chosen (-1).
#include "frame/base/ZAVOTableViewController.h"
#include "media/music/ZAVOMusicPlayInfo.h"
#include "media/music/ZAVOSoundManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/lists/TableView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Music;
class TopicMusic;
namespace ui {
class Button;
class ImageView;
class Label;
}

class ZAVOMusicPlayerViewController : public ZAVOTableViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr const char* kMusicPromptKey = "music_prompt";
    static constexpr const char* kPlayFailedText = "歌曲播放失败";
    static constexpr const char* kBufferingText = "缓冲中...";
    static constexpr const char* kPlayOverMobileQuestion = "亲, 你将使用3G/2G网络播放音乐, 会消耗流量哦";
    static constexpr int64_t kNoContentTag = 1921609;
    static constexpr double kHeaderHeight = 260;
    static constexpr double kRowHeight = 65;
    static constexpr double kCoverSize = 130;
    static constexpr double kTurnSeconds = 15;

    struct Options {
        bool streams = true;
        bool pausesWhenMoving = true;
        bool showsListenCount = true;
        const char* firstSongName = "每日儿歌专辑";
        const char* emptyPicture = "任何地方空白页面";
        double emptyPictureOffset = 40;
        bool countEmptyWithoutSongs = false;
    };

    explicit ZAVOMusicPlayerViewController(Options options);
    ~ZAVOMusicPlayerViewController() override;

    bool beginPlay() const { return m_beginPlay; }
    void setBeginPlay(bool value) { m_beginPlay = value; }
    const std::vector<std::shared_ptr<Music>>& musicArray() const { return m_musicArray; }
    int32_t currentIndex() const { return m_currentIndex; }
    int32_t playState() const { return m_playState; }
    bool circulatePlay() const { return m_circulatePlay; }
    bool viewDissappear() const { return m_viewDissappear; }

    std::shared_ptr<ui::TableView> tableView() override;
    const std::shared_ptr<ui::View>& headView();
    const std::shared_ptr<ui::ImageView>& musicImageView() const { return m_musicImageView; }
    const std::shared_ptr<ui::Button>& playButton() const { return m_playButton; }
    const std::shared_ptr<ui::Button>& previousButton() const { return m_previousButton; }
    const std::shared_ptr<ui::Button>& nextButton() const { return m_nextButton; }
    const std::shared_ptr<ui::Button>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<ui::Button>& listenedCountButton() const { return m_listenedCountButton; }
    const std::shared_ptr<ui::Label>& musicNameLabel() const { return m_musicNameLabel; }
    const std::shared_ptr<ui::Label>& remainingLabel() const { return m_remainingLabel; }
    const std::shared_ptr<ui::Label>& countLabel() const { return m_countLabel; }

    void startPlayMusicStatusWithResume(bool resume);
    void playMusicWithIndex(int32_t row, bool resume);
    void nextMusicPlay();
    void previousMusicPlay();
    void musicePlayend();
    void pauseMusic();
    void stopMusic();
    void handleMusicPlayStatusChange();
    void handleBecomeForeBackground();
    void checkNoContentView() override;
    void refreshCountMusic();
    void roateanimateion(bool turn);
    // Whether the cover is turning now.
    bool isCoverTurning() const;

    // "mm:ss" of whole seconds (minutes above 59 wrap).
    static std::string remainingText(float seconds);

    // Table.
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOMusicPlayerViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The page's songs (getMusicArray).
    virtual void getMusicArray() = 0;
    // The hand-over's owner id, album title and album.
    virtual std::string albumId() const = 0;
    virtual std::string albumTitle() const = 0;
    virtual std::shared_ptr<TopicMusic> handOverTopicMusic() const { return nullptr; }
    // A row for the song at `row`.
    virtual std::shared_ptr<ui::TableViewCell> makeCell(ui::TableView& tableView, int64_t row) = 0;
    // The cover's picture (the page's own or the album's).
    virtual void setCoverPicture(const std::shared_ptr<ui::ImageView>& cover) = 0;
    // The listen count shown (when the options show one).
    virtual int64_t listenCount() const { return 0; }

    // For the pages: the songs changed; the table, the empty picture and the
    // count follow, and a page asked to begin plays its first song.
    void setMusicArray(std::vector<std::shared_ptr<Music>> songs);
    void showSongs();
    void beginPlayingIfAsked();
    // Marks a song (and its visible row) as playing or not.
    void setPlayStatusOfRow(int32_t row, int32_t status);
    bool hasSong(int32_t row) const { return row >= 0 && static_cast<size_t>(row) < m_musicArray.size(); }
    void setPlayState(int32_t state);
    const Options& options() const { return m_options; }
    // The cover and the header's texts made again (the album arrived late).
    void reloadHeader();

private:
    void initMusicPlayData();
    void registerForNotifications();
    void appendRightButton();
    void appendRoateanimateion();
    void layoutHeader();
    void playStep(bool resume);
    void askBeforePlaying(bool resume);
    void moveTo(int32_t row, bool pauseFirst);
    ZAVOSoundManager::ProgressBlock progressBlock();
    ZAVOSoundManager::StateChangeBlock stateChangeBlock(bool local);
    void onProgress(float remaining, bool finished);
    void onState(int32_t state, bool local);
    void showPausedLook();
    void setMusicName(const std::string& name);

    Options m_options;
    bool m_beginPlay = false;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::View> m_headView;
    std::shared_ptr<ui::View> m_coverRing;
    std::shared_ptr<ui::ImageView> m_musicImageView;
    std::shared_ptr<ui::ImageView> m_background;
    std::shared_ptr<ui::View> m_divider;
    bool m_circulatePlay = true;
    int32_t m_playState = 0;
    int32_t m_currentIndex = -1;
    std::shared_ptr<ui::Button> m_playButton;
    std::shared_ptr<ui::Button> m_previousButton;
    std::shared_ptr<ui::Button> m_nextButton;
    std::shared_ptr<ui::Button> m_listenedCountButton;
    std::shared_ptr<ui::Label> m_countLabel;
    std::shared_ptr<ui::Label> m_musicNameLabel;
    std::shared_ptr<ui::Label> m_remainingLabel;
    std::vector<std::shared_ptr<Music>> m_musicArray;
    bool m_viewDissappear = false;
    bool m_coverTurning = false;
    std::shared_ptr<ui::Button> m_rightButton;
    std::vector<platform::NotificationCenter::Token> m_observer;
};
