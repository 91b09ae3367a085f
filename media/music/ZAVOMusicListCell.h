#pragma once
// ZAVOMusicListCell: a song row of the album page, 65 points high: the
// thumbnail with the play mark, title, length and author, and the download
// button with the percent beside it. The row asks before downloading over a
// mobile network (once per page, sharing "music_prompt" with the page) and
// calls the page's download callback; the page reports back progress,
// completion, failure and a finished cancel. The download state lives in
// the song, so a reused row shows the same state for the same song:
//
//   not downloaded  "下载", takes touches
//   downloading     selected ("正在下载"), "连接中..." then "%d%%"
//   failed          "下载失败", takes no touches (until refreshed)
//   downloaded      "已下载", takes no touches
#include "media/music/ZAVOMusicRowCell.h"

#include <functional>
#include <memory>

class Music;
namespace ui {
class Button;
class ImageView;
class Label;
class Image;
}

class ZAVOMusicListCell final : public ZAVOMusicRowCell {
public:
    static constexpr const char* kReuseIdentifier = "musicListCell";
    static constexpr const char* kDownloadOverMobileQuestion = "亲, 你将使用3G/2G网络下载音乐, 会消耗流量哦";
    static constexpr const char* kConnecting = "连接中...";
    static constexpr const char* kDownloaded = "已下载";
    static constexpr const char* kDownloadFailed = "下载失败";
    // The song and whether to cancel (true) or start (false) its download.
    using DownloadBlock = std::function<void(const std::shared_ptr<Music>& music, bool cancel)>;

    ZAVOMusicListCell();
    std::string className() const override { return "ZAVOMusicListCell"; }

    void refresh() override;
    void setDownloadBlock(DownloadBlock block);
    // Progress 0..100, completion (100 and true) or failure (below 0); only
    // while the song downloads.
    void setPercentNumber(int32_t percent, bool complete);
    void setCancelDownloadStatus();

    const std::shared_ptr<ui::Button>& downloadButton() const { return m_downloadButton; }
    const std::shared_ptr<ui::Button>& downloadHotButton() const { return m_downloadHotButton; }
    const std::shared_ptr<ui::Label>& percentLabel() const { return m_percentLabel; }

private:
    void toggle();
    void placeDownloadButton(double extraTop = 0);
    void showFinalTitle(const char* title);
    void showPercentText(const std::string& text, double gap);

    DownloadBlock m_downloadBlock;
    std::shared_ptr<ui::Button> m_downloadButton;
    std::shared_ptr<ui::Button> m_downloadHotButton;
    std::shared_ptr<ui::Label> m_percentLabel;
};
