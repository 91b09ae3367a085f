#pragma once
// ZAVOSendVideoTopicViewController "创建帖子": posting a short video. The
// camera view (asked of the registry by name, "ZAVOVideoShootView") records
// a clip with a cover picture; the cover flies into a small preview that
// loops, and the board row, the description (at most 60) and "发布" become
// usable.
//
// "发布" uploads the cover and then the clip under one fresh base name
// (".jpg", ".mp4"), showing "资源上传中:%u" (half each), records the clip in
// the video cache (the recorded file moves there once the clip is up) and
// sends one `Topic` with one video attachment under another id, its title
// the description's first six characters. The composer keeps no draft.
//
// One post id for the visit; -503 counts as sent. The `Topic` is made only
// when both files are up and is deleted on any failure, so nothing unsent
// is left. After a refused send the next "发布" sends again with the clip,
// cover and cache record already up; after a failed upload it starts the
// chain again from the recorded file.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOSendPipeline.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Board;
class Topic;
class VideoCache;
class ZAVOPlayerView;
class ZAVOScreenArguments;

class ZAVOSendVideoTopicViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "创建帖子";
    static constexpr const char* kDescPlaceHolder = "写下你想说的话...";
    static constexpr const char* kNoContentText = "请输入帖子内容";
    static constexpr const char* kUploadFailedText = "服务器开了个小差，出错了！";
    static constexpr const char* kUploadingText = "资源上传中";
    static constexpr const char* kPictureDoneText = "图片上传完成";
    static constexpr const char* kUploadsDoneText = "资源上传完成";
    static constexpr const char* kSendingText = "发送中...";
    static constexpr const char* kSuccessText = "发送成功";
    static constexpr const char* kCameraName = "ZAVOVideoShootView";
    static constexpr double kCloseDelay = 2.0;
    // What the camera hands over: the clip's path, the cover's path, the
    // cover picture.
    using ShootFinishBlock = std::function<void(const std::string& videoPath, const std::string& coverPath,
        const std::shared_ptr<ui::Image>& cover)>;

    ZAVOSendVideoTopicViewController();
    ~ZAVOSendVideoTopicViewController() override;

    // "boardId" (none: -1), "sameCityString", "dateString".
    static std::shared_ptr<ZAVOSendVideoTopicViewController> makeWithArguments(const ZAVOScreenArguments& arguments);

    int32_t boardId() const { return m_boardId; }
    void setBoardId(int32_t boardId) { m_boardId = boardId; }
    void setSameCityString(std::string text) { m_sameCityString = std::move(text); }
    void setDateString(std::string text) { m_dateString = std::move(text); }

    const std::shared_ptr<ui::View>& videoShootView() const { return m_videoShootView; }
    const std::shared_ptr<ui::View>& boardView() const { return m_boardView; }
    const std::shared_ptr<ui::Label>& selectedBoardLabel() const { return m_selectedBoardLabel; }
    const std::shared_ptr<ui::Button>& rightbutton() const { return m_rightbutton; }
    const std::shared_ptr<ZAVOPlayerView>& playerview() const { return m_playerview; }
    const std::shared_ptr<ui::TextView>& descTextView() const { return m_descTextView; }
    int64_t selectBoardId() const { return m_selectBoardId; }
    const std::vector<std::shared_ptr<Board>>& sortedBoardsArray() const { return m_sortedBoardsArray; }
    const std::string& topicId() const { return m_topicId; }
    const std::string& serverVideoSaveUrl() const { return m_serverVideoSaveUrl; }
    const std::shared_ptr<VideoCache>& videoCache() const { return m_videoCache; }
    bool isSending() const { return m_pipeline.isSending(); }

    // The camera's report (also what a scripted camera calls).
    void shootFinished(const std::string& videoPath, const std::string& coverPath, const std::shared_ptr<ui::Image>& cover);
    void setAllBoard();
    void cellViewTaped(int64_t tag);
    void publicTopic();
    // The title of a description: its first six characters (UTF-16 units).
    static std::string titleOf(const std::string& description);

    std::string className() const override { return "ZAVOSendVideoTopicViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ZAVOSendVideoTopicViewController> self();
    void addRightButton();
    void addWriteView();
    void animation(const std::shared_ptr<ui::Image>& cover);
    void releaseCamera();
    void setSelectBoard(const std::shared_ptr<Board>& board);
    void uploadCover(uint64_t attempt);
    void uploadClip(uint64_t attempt);
    void uploadFailed();
    void clipIsUp(const std::string& url, int64_t size);
    void syncSendTopic(uint64_t attempt);
    void dropTopic();
    void sent(const std::optional<std::string>& message);
    std::string description() const;

    int32_t m_boardId = -1;
    std::string m_sameCityString;
    std::string m_dateString;
    std::string m_videourl;
    std::string m_corverimgurl;
    std::shared_ptr<ui::Image> m_corverimg;
    std::string m_baseName;
    std::string m_serverImgSaveUrl;
    std::string m_serverVideoSaveUrl;
    int64_t m_videoSize = 0;
    std::string m_attachmentId;
    std::string m_topicId;
    int64_t m_selectBoardId = 0;
    std::shared_ptr<Board> m_selectBoard;
    std::vector<std::shared_ptr<Board>> m_sortedBoardsArray;
    std::shared_ptr<Topic> m_topic;
    std::shared_ptr<VideoCache> m_videoCache;
    std::shared_ptr<ui::View> m_videoShootView;
    std::shared_ptr<ui::View> m_boardView;
    std::shared_ptr<ui::Label> m_boardLabel;
    std::shared_ptr<ui::Label> m_selectedBoardLabel;
    std::shared_ptr<ui::Button> m_rightbutton;
    std::shared_ptr<ZAVOPlayerView> m_playerview;
    std::shared_ptr<ui::TextView> m_descTextView;
    std::shared_ptr<ui::ImageView> m_imvcorver;
    ZAVOSendPipeline m_pipeline;
};
