#pragma once
// ZAVOReceivedReplyCell: the row of one reply to a board post, on the post
// page (a TopicReply, with its floor number) and in the message centre's
// received replies (a TopicReceived, no floors): a white card with the
// author row, the floor, the reply text with emoticons and links, the
// first picture, a one-line quote of what the reply answers and a button
// that opens the reply composer quoting this reply.
//
// Links in a system user's text are all active; anyone else's only on the
// allowed hosts (the shops, the video site and our own sites), matched at a
// dot boundary by the link label.
//
// heightForModel measures the text 25 points narrower than it is drawn and
// the quote with the text "回复" whatever it shows; rows keep those heights
// so that lists laid out by it stay as they are.
//
// The reply and its quote are cut as every row's text is (ZAVORowText),
// and the height is measured from the text shown.
//
// A picture still loading when the cell is given another reply is dropped
// when it arrives.
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "frame/widgets/ZAVOReplyView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Attachment;

namespace ui {
class GestureRecognizer;
}

class ZAVOReceivedReplyCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "ZAVOReceivedReplyCell";
    static constexpr int64_t kAuthorRowTag = 2;
    static constexpr int64_t kPictureTag = 3;
    static constexpr double kPictureWidth = 200;
    static constexpr double kPictureHeight = 150;
    static constexpr double kPictureArea = 165;
    static constexpr const char* kQuotePrefix = "  回复 : ";
    // The list type of the message centre's received replies.
    static constexpr int64_t kReceivedType = 1;

    explicit ZAVOReceivedReplyCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOReceivedReplyCell() override;

    // The row height for a TopicReply or TopicReceived (0 for anything else).
    static double heightForModel(const platform::store::ObjectPtr& model);
    // Whether the quote bubble stays hidden for a reply: in the message
    // centre (type 1) when it answers neither a reply nor a post with text,
    // elsewhere when it answers no reply with text.
    static bool hiddenRefrenceView(const platform::store::ObjectPtr& model);
    // Whether the row shows the reply's text cut (ZAVORowText).
    static bool contentIsCut(const platform::store::ObjectPtr& model);
    // The bubble's text for a reply ("" when it has none).
    static std::string refrenceText(const platform::store::ObjectPtr& model);

    void refresh() override;
    // A tap on the picture: the browser with the first attachment.
    void showImageFullScreen(ui::GestureRecognizer& tap);

    int64_t floorIndex() const { return m_floorIndex; }
    void setFloorIndex(int64_t index) { m_floorIndex = index; }

    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ZAVOAvatarNameTimeView>& avatarNameTimeView() const { return m_avatarNameTimeView; }
    const std::shared_ptr<ui::Label>& floorIndexLabel() const { return m_floorIndexLabel; }
    const std::shared_ptr<MLLinkLabel>& answerLabel() const { return m_answerLabel; }
    const std::shared_ptr<ZAVOReplyView>& refrenceView() const { return m_refrenceView; }
    const std::vector<std::shared_ptr<Attachment>>& attachmentsArray() const { return m_attachmentsArray; }
    const std::shared_ptr<ui::Button>& actionButton() const { return m_actionButton; }
    // The picture view (tag 3 in the card), null without one.
    ui::ImageView* pictureView() const;

    std::string className() const override { return "ZAVOReceivedReplyCell"; }

private:
    void addPicture(const std::shared_ptr<Attachment>& attachment, double left, double top);
    void replyToThisReply();

    int64_t m_floorIndex = 0;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ZAVOAvatarNameTimeView> m_avatarNameTimeView;
    std::shared_ptr<ui::Label> m_floorIndexLabel;
    std::shared_ptr<MLLinkLabel> m_answerLabel;
    std::shared_ptr<ZAVOReplyView> m_refrenceView;
    std::vector<std::shared_ptr<Attachment>> m_attachmentsArray;
    std::shared_ptr<ui::Button> m_actionButton;
};
