#pragma once
// ZAVOSendTopicViewController "发帖": writing a new post with a title, a body,
// the board (chosen here when the opener gives none) and one to nine photo
// items, each a picture with a description or a description alone.
//
// "发布" checks the texts, uploads every picture (attId + ".jpg", side by
// side), records an `Attachment` per uploaded picture, packs body and items
// into the rich content and sends one `Topic`, whose id is kept for every
// retry of the visit. Failed uploads bring the prompt "%d 份图片&微视频没有上传
// 成功, 是否重试上传?": "确定" uploads only those again, "取消" deletes the
// post. The service's duplicate reply (-503) counts as sent. A post keeps
// `seqId` 0 until the service numbers it, so no list shows it unsent.
// Photos picked in the library are read into their rows off the main loop;
// a "发布" tapped meanwhile waits (under "发送中...") and sends once they
// are in, never without them.
//
// The draft (`TopicDraft`, one row for the app) keeps title, body and the
// items' descriptions: `imgText` maps row numbers to texts (pretty JSON)
// and is rewritten from the items in display order after every change,
// add, delete and move, and saved at once. Pictures are not kept.
#include "community/compose/ZAVOSendTopicAddPhotoTableCell.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOSendPipeline.h"
#include "platform/ui/images/ImagePickerController.h"
#include "platform/ui/images/PhotoLibraryPicker.h"
#include "platform/ui/lists/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Topic;
class TopicDraft;
class ZAVOScreenArguments;
class ZAVOSendTopicFootView;
class ZAVOSendTopicHeadView;

class ZAVOSendTopicViewController : public ZAVOBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::ImagePickerControllerDelegate,
                                    public ui::PhotoLibraryPickerDelegate {
public:
    using Item = ZAVOSendTopicAddPhotoTableCell::Item;

    static constexpr const char* kTitle = "发帖";
    static constexpr const char* kSendTitle = "发布";
    static constexpr const char* kSendingText = "发送中...";
    static constexpr const char* kSuccessText = "发送成功";
    static constexpr const char* kTooManyFormat = "一次最多发送%d份照片";
    static constexpr const char* kRetryFormat = "%d 份图片&微视频没有上传成功, 是否重试上传?";
    static constexpr const char* kRetryTitle = "禾禾育儿";
    static constexpr const char* kNoTitleText = "标题不能少于两个字!";
    static constexpr const char* kTitlePlaceHolderText = "请输入标题!";
    static constexpr const char* kContentPlaceHolderText = "请输入正文!";
    static constexpr const char* kNoContentText = "正文不能少于两个字!";
    static constexpr size_t kMaximumItems = 9;
    static constexpr double kCloseDelay = 2.0;
    static constexpr double kPictureWidth = 640;
    // A draft's `imgText` longer than this is not read.
    static constexpr size_t kMaximumDraftText = 64 * 1024;

    ZAVOSendTopicViewController();
    ~ZAVOSendTopicViewController() override;

    // "boardId" (none: -1), "sameCityString", "dateString".
    static std::shared_ptr<ZAVOSendTopicViewController> makeWithArguments(const ZAVOScreenArguments& arguments);

    int32_t boardId() const { return m_boardId; }
    void setBoardId(int32_t boardId) { m_boardId = boardId; }
    const std::string& sameCityString() const { return m_sameCityString; }
    void setSameCityString(std::string text) { m_sameCityString = std::move(text); }
    const std::string& dateString() const { return m_dateString; }
    void setDateString(std::string text) { m_dateString = std::move(text); }

    const std::vector<Item>& contentArray() const { return m_contentArray; }
    const std::shared_ptr<ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<ZAVOSendTopicHeadView>& headView() const { return m_headView; }
    const std::shared_ptr<ZAVOSendTopicFootView>& footView() const { return m_footView; }
    const std::shared_ptr<ui::Button>& rightButton() const { return m_rightButton; }
    bool ordering() const { return m_ordering; }
    const std::shared_ptr<Topic>& topic() const { return m_topic; }
    const std::string& topicId() const { return m_topicId; }
    bool isSending() const { return m_pipeline.isSending(); }

    // The descriptions a draft's `imgText` holds, in row order: members "0"
    // to "8" whose values are texts; anything else is left out (at most
    // nine).
    static std::vector<std::string> draftDescriptions(const std::string& imgText);
    // `imgText` of the items in display order.
    static std::string draftText(const std::vector<Item>& items);
    // The rich content: the body, then per item its picture's tag and its
    // description, or "\r\n\r\n" and a description without picture.
    static std::string richContent(const std::string& body, const std::vector<Item>& items);
    // A picture drawn 640 pixels wide, its height in proportion; none for
    // a picture with a zero side.
    static std::shared_ptr<ui::Image> scaledPicture(const ui::Image& image);

    void addContentObject(int n);
    void addItem();
    void toggleOrdering();
    void chooseMedia();
    void handleMediaWithArray(const std::vector<std::shared_ptr<ui::Image>>& pictures);
    void publicTopic();
    bool checkTopicContent();
    void packageTopicContent();
    void syncSendTopic();
    // Tapping the picture area or the description of row `row`.
    void pictureTapped(size_t row);
    void descriptionTapped(size_t row);

    // Table.
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style, const ui::IndexPath& indexPath) override;
    void moveRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& from, const ui::IndexPath& to) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Pickers.
    void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
        const ui::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void photoLibraryPickerDidFinishPicking(ui::PhotoLibraryPicker& picker,
        const std::vector<std::shared_ptr<ui::Image>>& photos) override;
    void photoLibraryPickerDidCancel(ui::PhotoLibraryPicker& picker) override;

    std::string className() const override { return "ZAVOSendTopicViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ZAVOSendTopicViewController> self();
    void writeDraft();
    void reloadTable();
    void endOrdering(bool animated);
    void deleteItem(size_t row);
    void openPicker(ui::ImagePickerSourceType source);
    void setPictureAt(size_t row, std::shared_ptr<ui::Image> picture, bool newId);
    // The library's picks, read: placed in their rows, then a send that
    // waited for them goes.
    void picksRead(const std::vector<std::shared_ptr<ui::Image>>& pictures);
    void uploadPass(uint64_t attempt, std::vector<Item> items);
    void showRetryPrompt(std::vector<Item> failed);
    void dropTopic();
    void sendTopicSuccessWithMessage(const std::optional<std::string>& message);
    void close();

    int32_t m_boardId = -1;
    std::string m_sameCityString;
    std::string m_dateString;
    std::vector<Item> m_contentArray;
    size_t m_currentRow = 0;
    bool m_ordering = false;
    std::shared_ptr<Topic> m_topic;
    std::shared_ptr<TopicDraft> m_topicDraft;
    std::string m_topicId;
    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ZAVOSendTopicHeadView> m_headView;
    std::shared_ptr<ZAVOSendTopicFootView> m_footView;
    // Library picks still being read, and whether "发布" waits for them.
    size_t m_picksReading = 0;
    bool m_sendWhenRead = false;
    ZAVOSendPipeline m_pipeline { ZAVOSendPipeline::Options { .endAtFirstFailure = false } };
};
