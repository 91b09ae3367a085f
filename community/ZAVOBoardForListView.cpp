/*
 * Draws one board as a picture with up to three labels, arranged by the list type. The constructor
 * adds the parts that the type needs and then calls layout, which only positions them. Each part
 * is made, filled from the board and measured on first access, so it keeps the text and size of
 * that moment. The picture is chosen while the image view is being made: a fixed image for two
 * boards, else the first attachment, else an image picked by the board's name.
 */
#include "community/ZAVOBoardForListView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "platform/ui/text/Font.h"
#include "service/community/Board.h"
#include "service/media/Attachment.h"

#include <algorithm>

using namespace UILabelZAVOAdditions;

namespace {

constexpr double kTileSide = 80;
constexpr double kCardPictureSide = 60;

ui::Size fitted(const ui::Label& label) { return calLabelFrameWithBoundSize(label, { kFloatMax, kFloatMax }); }

} // namespace

// The two type checks have to agree with the cases in layout: the getters create a label on demand
// but do not add it, so a label that is only placed there would never be seen. A type outside the
// three gets both optional labels, and layout leaves them where they are.
ZAVOBoardForListView::ZAVOBoardForListView(std::shared_ptr<Board> board, unsigned listType)
    : ZAVOBaseView(ui::Rect { 0, 0, kTileSide, kTileSide })
    , m_board(std::move(board))
    , m_listType(listType)
{
    setBackgroundColor(ui::Color::clear());
    addSubview(boardImageView());
    addSubview(boardNameLabel());
    if (m_listType != kInfoCard)
        addSubview(boardFansNoLabel());
    if (m_listType != kGrid)
        addSubview(boarddescribeLabel());
    layout();
}

std::string ZAVOBoardForListView::placeholderImageName(const std::string& boardName)
{
    // Only a picture shipped with the app may stand for a name: the named
    // images are looked up among those, never as a path.
    return !boardName.empty() && ui::Image::hasImageNamed(boardName) ? boardName : kDefaultImageName;
}

std::string ZAVOBoardForListView::memberCountText(int64_t feedCount)
{
    // A negative count is raised to 0 first, so -3 gives "0人" and 12 gives "12人".
    return std::to_string(std::max<int64_t>(feedCount, 0)) + "人";
}

const std::shared_ptr<ui::ImageView>& ZAVOBoardForListView::boardImageView()
{
    if (!m_boardImageView) {
        m_boardImageView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, kTileSide, kTileSide });
        m_boardImageView->setCornerRadius(5);
        m_boardImageView->setClipsToBounds(true);
        m_boardImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
        // Has to follow the assignment above, because loadPicture writes straight to
        // m_boardImageView.
        loadPicture();
    }
    return m_boardImageView;
}

const std::shared_ptr<ui::Label>& ZAVOBoardForListView::boardNameLabel()
{
    if (!m_boardNameLabel) {
        m_boardNameLabel = ui::View::make<ui::Label>();
        m_boardNameLabel->setFont(ZAVOFont::w3(14));
        m_boardNameLabel->setTextColor(ui::Color::black());
        m_boardNameLabel->setTextAlignment(ui::TextAlignment::Left);
        m_boardNameLabel->setText(m_board ? m_board->boardName() : std::string());
        // Measured last, since the size depends on both font and text. layout reads this width and
        // height and does not measure again.
        m_boardNameLabel->setSize(fitted(*m_boardNameLabel));
    }
    return m_boardNameLabel;
}

const std::shared_ptr<ui::Label>& ZAVOBoardForListView::boardFansNoLabel()
{
    if (!m_boardFansNoLabel) {
        m_boardFansNoLabel = ui::View::make<ui::Label>();
        m_boardFansNoLabel->setFont(ZAVOFont::w3(11));
        m_boardFansNoLabel->setTextColor(ui::Color::white(0.6));
        m_boardFansNoLabel->setText(m_board ? memberCountText(m_board->feedCount()) : std::string());
        m_boardFansNoLabel->setSize(fitted(*m_boardFansNoLabel));
    }
    return m_boardFansNoLabel;
}

const std::shared_ptr<ui::Label>& ZAVOBoardForListView::boarddescribeLabel()
{
    if (!m_boarddescribeLabel) {
        m_boarddescribeLabel = ui::View::make<ui::Label>();
        m_boarddescribeLabel->setFont(ZAVOFont::w3(12));
        m_boarddescribeLabel->setTextColor(ZAVOColor::purpleGrey());
        m_boarddescribeLabel->setText(m_board ? m_board->boardDesc() : std::string());
        m_boarddescribeLabel->setSize(fitted(*m_boarddescribeLabel));
    }
    return m_boarddescribeLabel;
}

void ZAVOBoardForListView::loadPicture()
{
    if (!m_board)
        return;
    const int32_t id = m_board->boardId();
    // Tested before the attachments, so a picture attached to either of these two boards is not
    // used.
    if (id == Board::kCityBoard || id == Board::kSameAgeBoard) {
        m_boardImageView->setImage(ui::Image::imageNamed(id == Board::kCityBoard ? kCityBoardImageName : kSameAgeBoardImageName));
        return;
    }
    std::string placeholder = placeholderImageName(m_board->boardName());
    // The attachments come as a set without an order of its own; the helper turns them into a
    // list, whose front is the picture shown.
    auto ordered = Attachment::getAttachmentArrayListFromNSSetArray(m_board->attachments());
    if (ordered.empty()) {
        m_boardImageView->setImage(ui::Image::imageNamed(placeholder));
        return;
    }
    ZAVOAttachmentPicture::Options options;
    options.placeholder = placeholder;
    ZAVOAttachmentPicture::show(m_boardImageView, *ordered.front(), ordered.front()->smallFileUrl(), {}, std::move(options));
}

void ZAVOBoardForListView::layout()
{
    // Reads the board id at the time of the tap. A tile without a board still takes the tap but
    // goes nowhere.
    setViewTapBlock([this] {
        if (m_board)
            ZAVOViewControllerTransManage::sharedInstance().gotoBoardWithBoardId(m_board->boardId());
    });
    auto& image = boardImageView();
    auto& name = boardNameLabel();
    switch (m_listType) {
    case kGrid: {
        auto& count = boardFansNoLabel();
        image->setFrame({ 0, 0, kTileSide, kTileSide });
        // Centres the name under the picture: a width of 40 gives a left edge of 20, while a width
        // of 100 gives -10, so a long name sticks out equally on both sides. Its top is at 95, 15
        // below the picture.
        name->setOrigin({ (kTileSide - name->width()) * 0.5, image->bottom() + 15 });
        count->setOrigin({ (kTileSide - count->width()) * 0.5, name->bottom() + 5 });
        setSize({ kTileSide, count->bottom() });
        break;
    }
    case kListRow: {
        auto& count = boardFansNoLabel();
        auto& describe = boarddescribeLabel();
        image->setFrame({ 0, 0, kTileSide, kTileSide });
        name->setOrigin({ 95, (kTileSide - name->height() - count->height() - describe->height() - 12) * 0.5 });
        // The description is placed before the count, whose origin is taken from the description's
        // bottom edge.
        describe->setOrigin({ name->left(), name->bottom() + 12 });
        count->setOrigin({ name->left(), describe->bottom() + 5 });
        break;
    }
    case kInfoCard: {
        auto& describe = boarddescribeLabel();
        image->setFrame({ 0, 0, kCardPictureSide, kCardPictureSide });
        name->setOrigin({ 75, (kCardPictureSide - name->height() - describe->height()) * 0.5 });
        describe->setOrigin({ name->left(), name->bottom() + 5 });
        // The wider text sets the width: a name of 40 and a description of 120 give 195, with 75
        // for the picture and the gap.
        setSize({ std::max(name->width(), describe->width()) + 75, kCardPictureSide });
        break;
    }
    default:
        break;
    }
}
