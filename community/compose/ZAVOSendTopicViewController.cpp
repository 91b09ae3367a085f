/*
 * Edits a new post on screen and carries it through to the service. `m_contentArray` is what the
 * table rows, the draft text, the uploads and the rich content are all built from, so code that
 * changes it also has to bring the table in step. Sending runs from `publicTopic` through
 * `uploadPass`, which either goes on to `packageTopicContent` and `syncSendTopic` or asks through
 * `showRetryPrompt` and runs again with the failed items. `m_topic` collects the attachments
 * across those passes. Blocks that may run later hold the screen weakly and do nothing to it once
 * it is gone.
 */
#include "community/compose/ZAVOSendTopicViewController.h"

#include "community/compose/ZAVOSendTopicFootView.h"
#include "community/compose/ZAVOSendTopicHeadView.h"
#include "community/compose/ZAVOTopicPackaging.h"
#include "frame/base/ZAVOComposerSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "platform/ui/text/Font.h"
#include "service/community/Topic.h"
#include "service/community/TopicDraft.h"
#include "service/media/Attachment.h"

#include <algorithm>
#include <climits>
#include <map>

namespace {

// Replaces just the first "%d"; a format without one comes back unchanged. With `kTooManyFormat`
// and 9 the result is "一次最多发送9份照片".
std::string withNumber(const char* format, long number)
{
    std::string text = format;
    if (auto at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

} // namespace

ZAVOSendTopicViewController::ZAVOSendTopicViewController() = default;
ZAVOSendTopicViewController::~ZAVOSendTopicViewController() = default;

// Needs a `shared_ptr` that already owns the screen, so it can't be called from the constructor.
std::shared_ptr<ZAVOSendTopicViewController> ZAVOSendTopicViewController::self()
{
    return std::static_pointer_cast<ZAVOSendTopicViewController>(shared_from_this());
}

std::shared_ptr<ZAVOSendTopicViewController> ZAVOSendTopicViewController::makeWithArguments(const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOSendTopicViewController>();
    int64_t boardId = arguments.integer(ZAVOArgumentKeys::kBoardId).value_or(-1);
    // The argument is 64 bits wide and the member 32, so a value outside the `int32_t` range
    // becomes -1, the same as a missing board, instead of being cut to some other board's number.
    screen->setBoardId(boardId < INT32_MIN || boardId > INT32_MAX ? -1 : int32_t(boardId));
    screen->setSameCityString(arguments.text(ZAVOArgumentKeys::kSameCityString).value_or(""));
    screen->setDateString(arguments.text(ZAVOArgumentKeys::kDateString).value_or(""));
    return screen;
}

// --- draft -------------------------------------------------------------------

std::vector<std::string> ZAVOSendTopicViewController::draftDescriptions(const std::string& imgText)
{
    std::vector<std::string> texts;
    // Oversized text is turned away before parsing, so its cost stays bounded; the result is then
    // the same as for an empty draft.
    if (imgText.empty() || imgText.size() > kMaximumDraftText)
        return texts;
    auto json = platform::parseJson(imgText);
    if (!json || !json->is_object())
        return texts;
    // The map sorts by row number, whatever order the members come in. Gaps close up: {"2": "b",
    // "0": "a"} gives "a", "b", and "b" lands in row 1.
    std::map<int, std::string> rows;
    for (auto& [name, value] : json->items()) {
        // One character from '0' to '8' covers exactly the rows that `kMaximumItems` allows. A
        // name such as "10" or "x" is skipped without giving up the rest.
        if (name.size() != 1 || name[0] < '0' || name[0] > '8' || !value.is_string())
            continue;
        rows[name[0] - '0'] = value.get<std::string>();
    }
    for (auto& [row, text] : rows)
        texts.push_back(text);
    return texts;
}

std::string ZAVOSendTopicViewController::draftText(const std::vector<Item>& items)
{
    platform::Json object = platform::Json::object();
    // An item without description is written as an empty text and not left out, so the number of
    // rows survives a reload. Two items, the first described as "a", give the members "0": "a" and
    // "1": "".
    for (size_t i = 0; i < items.size() && i < kMaximumItems; ++i)
        object[std::to_string(i)] = items[i].desc.value_or("");
    return object.dump(2);
}

// Does nothing once the draft is gone: `sendTopicSuccessWithMessage` resets `m_topicDraft`, so an
// edit made between the successful send and the closing of the screen doesn't bring the draft
// back.
void ZAVOSendTopicViewController::writeDraft()
{
    if (!m_topicDraft || m_topicDraft->isDeleted())
        return;
    m_topicDraft->setImgText(draftText(m_contentArray));
    platform::store::Context::defaultContext().save();
}

// --- packaging ---------------------------------------------------------------

std::string ZAVOSendTopicViewController::richContent(const std::string& body, const std::vector<Item>& items)
{
    std::string text = body;
    // Items follow the body in display order. An item needs both a picture and an id to get a tag;
    // one whose picture was deleted in the browser still has its id, but goes out as a paragraph
    // of text, or not at all when its description is empty.
    for (const Item& item : items) {
        std::string desc = item.sentDescription();
        if (item.image && !item.attId.empty())
            text += ZAVOTopicPackaging::mediaTag(ZAVOTopicPackaging::kImageTagOpening, item.attId) + desc;
        else if (!desc.empty())
            text += ZAVOTopicPackaging::kParagraphBreak + desc;
    }
    return text;
}

// Works in pixels, not points: 2000 x 1500 at scale 2 is 4000 x 3000 pixels and becomes 640 x 480
// (640 * 3000 / 4000) at scale 1. It touches no member, which lets the library picks be scaled
// away from the main loop.
std::shared_ptr<ui::Image> ZAVOSendTopicViewController::scaledPicture(const ui::Image& image)
{
    ui::Size size { image.size().width * image.scale(), image.size().height * image.scale() };
    // Written as a negated "greater than" so that a NaN side is refused along with zero and
    // negative ones, before the division below.
    if (!(size.width > 0) || !(size.height > 0))
        return nullptr;
    return image.resized({ kPictureWidth, kPictureWidth * size.height / size.width }, 1.0);
}

// --- screen ------------------------------------------------------------------

void ZAVOSendTopicViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::whiteColor());

    // The stored draft is taken up again if there is one; otherwise a new row is inserted, so
    // `m_topicDraft` is set for the rest of the loading.
    m_topicDraft = TopicDraft::getTopicDraft();
    if (!m_topicDraft)
        m_topicDraft = platform::store::Context::defaultContext().insert<TopicDraft>();

    double width = ui::Screen::main().bounds().width();
    m_rightButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Leaves 5 points free at the right edge: on a 375 point wide screen the button runs from 310
    // to 370.
    m_rightButton->setFrame({ width - 65, 0, 60, 44 });
    m_rightButton->setTitle(kSendTitle);
    m_rightButton->setTitleColor(ui::Color::whiteColor());
    m_rightButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    m_rightButton->addTarget(self(), &ZAVOSendTopicViewController::publicTopic, ui::ControlEvent::TouchUpInside);
    titleView()->addSubview(m_rightButton);

    double top = titleView()->bottom();
    m_tableView = ui::View::make<ui::TableView>(ui::Rect { 0, top, width, view()->height() - top }, ui::TableViewStyle::Plain);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->registerCell(ZAVOSendTopicAddPhotoTableCell::kReuseIdentifier,
        [] { return std::make_shared<ZAVOSendTopicAddPhotoTableCell>(); });
    // The board is handed over here once, so `setBoardId` has to be called before the view loads
    // to have an effect on the head view.
    m_headView = ui::View::make<ZAVOSendTopicHeadView>(m_boardId);
    m_headView->setFrame({ 0, 0, width, m_headView->headViewHeight() });
    m_tableView->setTableHeaderView(m_headView);
    m_footView = ui::View::make<ZAVOSendTopicFootView>(ui::Rect { 0, 0, width, 100 });
    // The screen owns the foot view, which keeps these blocks; a strong reference in them would
    // form a cycle and keep both alive.
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    m_footView->setAddBlock([weak] {
        if (auto composer = weak.lock())
            composer->addItem();
    });
    m_footView->setOrderBlock([weak] {
        if (auto composer = weak.lock())
            composer->toggleOrdering();
    });
    m_tableView->setTableFooterView(m_footView);
    // The aliasing constructor of `shared_ptr`: the pointer shares ownership with `self()` but
    // points at the data source base of this object. The delegate pointers in this class are made
    // the same way.
    m_tableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self(), this));
    m_tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self(), this));
    view()->addSubview(m_tableView);

    // The items are filled in before the first reload. Restored ones carry a description but
    // neither picture nor id.
    auto descriptions = draftDescriptions(m_topicDraft->imgText());
    for (auto& text : descriptions) {
        Item item;
        item.desc = text;
        m_contentArray.push_back(std::move(item));
    }
    // The screen starts with at least one row; `deleteItem` keeps it that way by refusing to
    // remove the last one.
    if (m_contentArray.empty())
        addContentObject(1);
    m_tableView->reloadData();
}

void ZAVOSendTopicViewController::close() { ZAVOComposerSupport::closeComposer(*this); }

// Can be called before the view has loaded, when there is no table yet.
void ZAVOSendTopicViewController::reloadTable()
{
    if (m_tableView)
        m_tableView->reloadData();
}

// --- items -------------------------------------------------------------------

void ZAVOSendTopicViewController::addContentObject(int n)
{
    // Changes the array alone; the caller has to tell the table, by an insert or a reload. Zero or
    // a negative `n` adds nothing.
    for (int i = 0; i < n; ++i)
        m_contentArray.push_back(Item {});
}

void ZAVOSendTopicViewController::addItem()
{
    // No row is added while the table is being reordered.
    if (m_tableView->isEditing())
        return;
    if (m_contentArray.size() >= kMaximumItems) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, withNumber(kTooManyFormat, long(kMaximumItems)));
        return;
    }
    // The array grows before the table is told, because the table asks `numberOfRowsInSection`
    // during the insert and the count must already include the new row. From 3 items it goes to 4,
    // and the new row is 3.
    addContentObject(1);
    auto row = ui::IndexPath::forRow(int64_t(m_contentArray.size() - 1), 0);
    m_tableView->insertRows({ row }, ui::TableViewRowAnimation::Fade);
    m_tableView->scrollToRowAtIndexPath(row, ui::TableViewScrollPosition::Top, true);
    writeDraft();
}

// Starts ordering only with two or more items. With fewer, or when ordering is already on, it goes
// through `endOrdering`, which also puts the foot view's button state back.
void ZAVOSendTopicViewController::toggleOrdering()
{
    if (m_contentArray.size() < 2 || m_ordering) {
        endOrdering(true);
        return;
    }
    m_ordering = true;
    m_tableView->setEditing(true, true);
    m_footView->setOrderCompleted(true);
}

// Sets the flag, the table's editing mode and the foot view together; changing one of them alone
// would leave the button and the table in disagreement.
void ZAVOSendTopicViewController::endOrdering(bool animated)
{
    m_ordering = false;
    m_tableView->setEditing(false, animated);
    m_footView->setOrderCompleted(false);
}

// Refuses a row out of range and the last remaining item. The item leaves the array before its row
// leaves the table, so the row count matches when the table asks for it.
void ZAVOSendTopicViewController::deleteItem(size_t row)
{
    if (row >= m_contentArray.size() || m_contentArray.size() < 2)
        return;
    m_contentArray.erase(m_contentArray.begin() + long(row));
    m_tableView->deleteRows({ ui::IndexPath::forRow(int64_t(row), 0) }, ui::TableViewRowAnimation::Fade);
    // A single item can't be reordered or deleted, so ordering ends by itself here.
    if (m_contentArray.size() == 1)
        endOrdering(false);
    // The rows below the deleted one have moved up; drawing them again gives their cells the new
    // index. Deleting row 1 of 4 turns rows 2 and 3 into 1 and 2.
    reloadTable();
    writeDraft();
}

int64_t ZAVOSendTopicViewController::numberOfRowsInSection(ui::TableView&, int64_t) { return int64_t(m_contentArray.size()); }

// Fills a reused cell completely: index, content and both tap blocks are set each time, so nothing
// is left over from the row it showed before.
std::shared_ptr<ui::TableViewCell> ZAVOSendTopicViewController::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    // The unchecked cast relies on `viewDidLoad` registering this cell class under the same
    // identifier.
    auto cell = std::static_pointer_cast<ZAVOSendTopicAddPhotoTableCell>(
        tableView.dequeueReusableCell(ZAVOSendTopicAddPhotoTableCell::kReuseIdentifier, indexPath));
    size_t row = size_t(indexPath.row);
    cell->setCellIndex(int(row));
    // A row beyond the array gets an empty item instead of an access out of range.
    cell->setContentDic(row < m_contentArray.size() ? m_contentArray[row] : Item {});
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    std::weak_ptr<ui::TableViewCell> weakCell = cell;
    // The cell's row at the time of the tap: cells are reused and rows move.
    auto rowOf = [weak, weakCell]() -> std::optional<size_t> {
        auto composer = weak.lock();
        auto shown = weakCell.lock();
        if (!composer || !shown)
            return std::nullopt;
        auto path = composer->m_tableView->indexPathForCell(shown.get());
        return path ? std::optional<size_t>(size_t(path->row)) : std::nullopt;
    };
    // A tap is dropped when the screen or the cell is gone, or when the table no longer shows the
    // cell in a row.
    cell->setAddPhotoBlock([weak, rowOf] {
        if (auto r = rowOf())
            if (auto composer = weak.lock())
                composer->pictureTapped(*r);
    });
    cell->setAddDescBlock([weak, rowOf] {
        if (auto r = rowOf())
            if (auto composer = weak.lock())
                composer->descriptionTapped(*r);
    });
    cell->refresh();
    return cell;
}

// Measures the item itself, so a changed description or picture needs its row reloaded before the
// height follows.
double ZAVOSendTopicViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    size_t row = size_t(indexPath.row);
    return row < m_contentArray.size() ? ZAVOSendTopicAddPhotoTableCell::heightForContent(m_contentArray[row]) : 200;
}

// Matches the rule in `deleteItem`: a lone row offers no delete control.
bool ZAVOSendTopicViewController::canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return m_contentArray.size() > 1; }

bool ZAVOSendTopicViewController::canMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle ZAVOSendTopicViewController::editingStyleForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return ui::TableViewCellEditingStyle::Delete;
}

void ZAVOSendTopicViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
    const ui::IndexPath& indexPath)
{
    if (style == ui::TableViewCellEditingStyle::Delete)
        deleteItem(size_t(indexPath.row));
}

void ZAVOSendTopicViewController::moveRowAtIndexPath(ui::TableView&, const ui::IndexPath& from, const ui::IndexPath& to)
{
    // The indices are checked and a move onto itself is ignored before anything changes. With
    // items A, B, C, moving row 0 to row 2 gives C, B, A.
    size_t a = size_t(from.row);
    size_t b = size_t(to.row);
    if (a >= m_contentArray.size() || b >= m_contentArray.size() || a == b)
        return;
    // The two items trade places; those between stay.
    std::swap(m_contentArray[a], m_contentArray[b]);
    // The swap can leave rows showing something other than their items, so the table is reloaded,
    // but not from inside its own callback.
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    // Redrawn once the table has finished its own move.
    platform::DispatchQueue::main().async([weak] {
        if (auto composer = weak.lock())
            composer->reloadTable();
    });
    // The draft doesn't wait for the redraw; the array already has its new order.
    writeDraft();
}

// --- pictures ----------------------------------------------------------------

void ZAVOSendTopicViewController::pictureTapped(size_t row)
{
    if (m_tableView->isEditing() || row >= m_contentArray.size())
        return;
    // Remembered because the pickers and the browser's delete block report back without a row;
    // they act on `m_currentRow`.
    m_currentRow = row;
    const Item& item = m_contentArray[row];
    if (!item.image) {
        chooseMedia();
        return;
    }
    auto browser = ui::View::make<ui::PhotoBrowser>();
    ui::PhotoBrowser::Photo photo;
    photo.image = item.image;
    // The cast yields null when the table gives back no cell for the row; the browser then opens
    // without a source view.
    if (auto cell = std::dynamic_pointer_cast<ZAVOSendTopicAddPhotoTableCell>(
            m_tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(int64_t(row), 0))))
        photo.sourceView = cell->descImgView();
    browser->setPhotos({ photo });
    browser->setCurrentPhotoIndex(0);
    browser->setShowDelete(true);
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    // Runs later, when the array may have become shorter, so the row is checked again.
    browser->setDeleteBlock([weak](size_t) {
        auto composer = weak.lock();
        if (!composer || composer->m_currentRow >= composer->m_contentArray.size())
            return;
        // The item keeps its id and description.
        composer->m_contentArray[composer->m_currentRow].image.reset();
        composer->m_tableView->reloadRows({ ui::IndexPath::forRow(int64_t(composer->m_currentRow), 0) },
            ui::TableViewRowAnimation::None);
    });
    browser->show();
}

void ZAVOSendTopicViewController::chooseMedia()
{
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    // Without a camera there is nothing to choose between, so the library opens directly.
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
        openPicker(ui::ImagePickerSourceType::PhotoLibrary);
        return;
    }
    ZAVOComposerSupport::offerCameraOrAlbum(*this, [weak](ui::ImagePickerSourceType source) {
        if (auto composer = weak.lock())
            composer->openPicker(source);
    });
}

void ZAVOSendTopicViewController::openPicker(ui::ImagePickerSourceType source)
{
    if (source == ui::ImagePickerSourceType::Camera) {
        auto picker = ui::ViewController::make<ui::ImagePickerController>();
        picker->setSourceType(source);
        picker->setAllowsEditing(true);
        picker->setDelegate(std::shared_ptr<ui::ImagePickerControllerDelegate>(self(), this));
        presentViewController(picker, true);
        return;
    }
    auto picker = ui::ViewController::make<ui::PhotoLibraryPicker>();
    // Several photos can be picked only while there is a single item, since `handleMediaWithArray`
    // then spreads them over new rows. With two or more items a pick fills just the tapped row.
    picker->setMaximumNumberOfSelection(m_contentArray.size() < 2 ? kMaximumItems : 1);
    picker->setDelegate(std::shared_ptr<ui::PhotoLibraryPickerDelegate>(self(), this));
    presentViewController(picker, true);
}

// Without `newId` an item that already has an id keeps it when its picture is replaced; an item
// without one gets one in either case. The id names the uploaded file, ties it to the tag in the
// rich content and matches failed uploads to their items, so an item with a picture must have one.
void ZAVOSendTopicViewController::setPictureAt(size_t row, std::shared_ptr<ui::Image> picture, bool newId)
{
    if (row >= m_contentArray.size())
        return;
    Item& item = m_contentArray[row];
    item.image = std::move(picture);
    if (newId || item.attId.empty())
        item.attId = platform::makeUuid();
}

void ZAVOSendTopicViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
    const ui::ImagePickerMediaInfo& info)
{
    picker.dismissViewController(true);
    // A missing picture and one without a size both end up as null here and leave the row as it
    // was.
    auto picture = info.originalImage ? scaledPicture(*info.originalImage) : nullptr;
    if (!picture) {
        platform::log::warn("post composer: the camera's picture has no size, skipped");
        return;
    }
    setPictureAt(m_currentRow, std::move(picture), false);
    m_tableView->reloadRows({ ui::IndexPath::forRow(int64_t(m_currentRow), 0) }, ui::TableViewRowAnimation::None);
}

void ZAVOSendTopicViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void ZAVOSendTopicViewController::photoLibraryPickerDidFinishPicking(ui::PhotoLibraryPicker& picker,
    const std::vector<std::shared_ptr<ui::Image>>& photos)
{
    picker.dismissViewController(true);
    if (photos.empty())
        return;
    // Shown until `picksRead` takes it down, or leaves it up for a waiting send.
    HUDZAVOAddition::showLoading("");
    // Counted up here and down in `picksRead`, once for each pick, so that `publicTopic` can tell
    // whether photos are still on their way.
    ++m_picksReading;
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    // Scaled off the main loop, in the picker's order; placed on it.
    platform::DispatchQueue::global().async([weak, photos] {
        std::vector<std::shared_ptr<ui::Image>> scaled;
        size_t skipped = 0;
        for (auto& photo : photos) {
            auto picture = photo ? scaledPicture(*photo) : nullptr;
            if (picture)
                scaled.push_back(std::move(picture));
            else
                ++skipped;
        }
        platform::DispatchQueue::main().async([weak, scaled = std::move(scaled), skipped] {
            if (skipped > 0)
                platform::log::warn("post composer: {} picked photo(s) without a size skipped", skipped);
            // If the screen closed meanwhile, the loading sign is still up and no one else would
            // take it down.
            if (auto composer = weak.lock())
                composer->picksRead(scaled);
            else
                HUDZAVOAddition::dismiss();
        });
    });
}

void ZAVOSendTopicViewController::picksRead(const std::vector<std::shared_ptr<ui::Image>>& pictures)
{
    // The counter is unsigned; without the check a surplus call would wrap it to a huge number and
    // hold back sending for good.
    if (m_picksReading > 0)
        --m_picksReading;
    // An empty list, when all the photos were skipped, still counts as a finished pick, so a
    // waiting send isn't stuck.
    if (!pictures.empty())
        handleMediaWithArray(pictures);
    if (!m_sendWhenRead) {
        HUDZAVOAddition::dismiss();
        return;
    }
    // "发布" was tapped while they were read: the post goes now, with them.
    if (m_picksReading > 0)
        return;
    // Cleared first, because `publicTopic` returns at once while the flag is set. The call goes
    // through all its checks again, as the texts may have changed during the wait.
    m_sendWhenRead = false;
    publicTopic();
}

void ZAVOSendTopicViewController::photoLibraryPickerDidCancel(ui::PhotoLibraryPicker& picker)
{
    picker.dismissViewController(true);
}

void ZAVOSendTopicViewController::handleMediaWithArray(const std::vector<std::shared_ptr<ui::Image>>& pictures)
{
    if (pictures.empty())
        return;
    // One item and several pictures: 4 photos add 3 items and fill rows 0 to 3, each with a new
    // id, and a description already in row 0 stays. Counts above 9 are cut to 9.
    if (m_contentArray.size() == 1 && pictures.size() > 1) {
        size_t count = std::min(pictures.size(), kMaximumItems);
        addContentObject(int(count - 1));
        for (size_t i = 0; i < count; ++i)
            setPictureAt(i, pictures[i], true);
        reloadTable();
        writeDraft();
        return;
    }
    // In the other cases only the first picture is used, for the row that was tapped. Descriptions
    // don't change here, so the draft isn't written.
    setPictureAt(m_currentRow, pictures.front(), false);
    m_tableView->reloadRows({ ui::IndexPath::forRow(int64_t(m_currentRow), 0) }, ui::TableViewRowAnimation::None);
}

// --- descriptions ------------------------------------------------------------

void ZAVOSendTopicViewController::descriptionTapped(size_t row)
{
    auto window = ui::Window::keyWindow();
    if (!window || row >= m_contentArray.size())
        return;
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    const std::string placeHolder = ZAVOSendTopicAddPhotoTableCell::kDescPlaceHolder;
    // The item is followed by its attachment id when it has one, else by
    // its row at the time of the tap.
    auto apply = [weak, row](const std::string& text, bool confirmed) {
        // Called for each change of the text and once more on confirming. Text that isn't empty is
        // stored in both cases. Empty text clears the description only when confirmed; before that
        // the last stored text stays.
        auto composer = weak.lock();
        if (!composer || row >= composer->m_contentArray.size())
            return;
        Item& item = composer->m_contentArray[row];
        if (text.empty() && confirmed)
            item.desc.reset();
        else if (!text.empty() || confirmed)
            item.desc = text;
        composer->writeDraft();
        // While typing, only the item and the draft follow; the row is drawn again once, on
        // confirming.
        if (confirmed)
            composer->m_tableView->reloadRows({ ui::IndexPath::forRow(int64_t(row), 0) }, ui::TableViewRowAnimation::None);
    };
    auto box = ui::View::make<ZAVOEnterView>(placeHolder, placeHolder, m_contentArray[row].desc.value_or(""), 6000, 0,
        [apply](const std::string& text) { apply(text, true); });
    box->setTextChangeBlock([apply](const std::string& text) { apply(text, false); });
    window->addSubview(box);
}

// --- sending -----------------------------------------------------------------

bool ZAVOSendTopicViewController::checkTopicContent()
{
    std::string title = m_headView->Topictitle();
    std::string content = m_headView->Topiccontent();
    const char* message = nullptr;
    if (title.empty())
        message = kNoTitleText;
    else if (title == ZAVOSendTopicHeadView::kTitlePlaceHolder)
        message = kTitlePlaceHolderText;
    else if (content == ZAVOSendTopicHeadView::kContentPlaceHolder)
        message = kContentPlaceHolderText;
    else if (content.empty())
        message = kNoContentText;
    if (message)
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, message);
    return message == nullptr;
}

void ZAVOSendTopicViewController::publicTopic()
{
    // The clear mask keeps touches away while sending; this also holds for
    // a tap that reaches "发布" some other way.
    if (m_pipeline.isSending() || m_sendWhenRead || !m_pipeline.authorSignedIn() || !checkTopicContent())
        return;
    if (m_picksReading > 0) {
        // Photos she picked are still being read into their rows: the post
        // waits for them rather than going without them.
        m_sendWhenRead = true;
        HUDZAVOAddition::showLoading(kSendingText, ui::HUDMaskType::Clear);
        return;
    }
    // The topic must exist before the uploads start, since each finished upload adds its
    // attachment to it. One still alive from before is used again.
    if (!m_topic || m_topic->isDeleted())
        m_topic = platform::store::Context::defaultContext().insert<Topic>();
    HUDZAVOAddition::showLoading(kSendingText, ui::HUDMaskType::Clear);
    // The pass works on a copy of the items, so edits to the array don't disturb the uploads under
    // way.
    uploadPass(m_pipeline.begin(), m_contentArray);
}

void ZAVOSendTopicViewController::uploadPass(uint64_t attempt, std::vector<Item> items)
{
    // Items without a picture have nothing to upload; they reach the post through the rich content
    // alone.
    std::vector<ZAVOSendPipeline::Upload> uploads;
    for (auto& item : items)
        if (item.image)
            uploads.push_back({ item.attId, ZAVOSendPipeline::pictureFileName(item.attId), item.image, {} });
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    m_pipeline.uploadPass(attempt, std::move(uploads),
        [weak](const ZAVOSendPipeline::Upload& upload, const ZAVOSendPipeline::Stored& stored) {
            auto composer = weak.lock();
            if (!composer || !composer->m_topic)
                return;
            // Size times scale gives pixels; the attachment records those and not points.
            double scale = upload.image->scale();
            ui::Size pixels { upload.image->size().width * scale, upload.image->size().height * scale };
            auto attachment = ZAVOComposerSupport::uploadedAttachment(upload.attId, pixels, stored.url, stored.size);
            composer->m_topic->addAttachmentsObject(attachment);
        },
        [weak, items](const std::vector<ZAVOSendPipeline::Upload>& failed, const std::optional<platform::Error>&) {
            auto composer = weak.lock();
            if (!composer)
                return;
            // Packaging reads `m_contentArray`, not `items`: after a retry `items` holds only the
            // pictures that had failed, while the content has to include all of them.
            if (failed.empty()) {
                composer->packageTopicContent();
                composer->syncSendTopic();
                return;
            }
            // Finds the items behind the failed uploads by id. If 2 of 5 pictures failed, the next
            // pass gets those 2, and the attachments of the other 3 are already on the topic.
            std::vector<Item> again;
            for (auto& upload : failed)
                for (auto& item : items)
                    if (item.image && item.attId == upload.attId)
                        again.push_back(item);
            // The sending sign has to go before the prompt, since its clear mask would keep
            // touches from the buttons.
            HUDZAVOAddition::dismiss();
            composer->showRetryPrompt(std::move(again));
        });
}

void ZAVOSendTopicViewController::showRetryPrompt(std::vector<Item> failed)
{
    auto alert = ui::AlertController::alertControllerWithTitle(std::string(kRetryTitle),
        withNumber(kRetryFormat, long(failed.size())), ui::AlertControllerStyle::Alert);
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Default, [weak](ui::AlertAction&) {
        if (auto composer = weak.lock())
            composer->dropTopic();
    }));
    // Retrying needs the same topic, which holds the attachments of the pictures that went
    // through. It begins a new attempt and may end in this prompt again with a shorter list.
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [weak, failed](ui::AlertAction&) {
        auto composer = weak.lock();
        if (!composer || !composer->m_topic)
            return;
        HUDZAVOAddition::showLoading(kSendingText, ui::HUDMaskType::Clear);
        composer->uploadPass(composer->m_pipeline.begin(), failed);
    }));
    presentViewController(alert, true);
}

// Gives up the topic only. The items, the draft and `m_topicId` stay, so "发布" can be tapped again
// and the new topic goes out under the same id.
void ZAVOSendTopicViewController::dropTopic() { ZAVOTopicPackaging::discard(m_topic); }

void ZAVOSendTopicViewController::packageTopicContent()
{
    if (!m_topic)
        return;
    std::string body = m_headView->Topiccontent();
    // Made on the first packaging and not reset anywhere in this class, which is how a repeated
    // send can be recognised as the same post.
    if (m_topicId.empty())
        m_topicId = platform::makeUuid();
    // Taken from the head view, where the board may have been chosen by hand, not from
    // `m_boardId`. A number that doesn't fit 32 bits is sent as 0.
    int64_t boardId = m_headView->selectboardId();
    ZAVOTopicPackaging::fill(*m_topic, m_headView->Topictitle(), richContent(body, m_contentArray), m_topicId,
        boardId < INT32_MIN || boardId > INT32_MAX ? 0 : int32_t(boardId), m_sameCityString, m_dateString);
}

void ZAVOSendTopicViewController::syncSendTopic()
{
    if (!m_topic)
        return;
    // The attempt stays current until the service answers.
    uint64_t attempt = m_pipeline.begin();
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    // On failure the topic is dropped before the error block runs, so the next tap starts with a
    // new topic and uploads the pictures again.
    ZAVOTopicPackaging::create(*m_topic, m_pipeline, attempt,
        [weak](const std::optional<std::string>& message) {
            if (auto composer = weak.lock())
                composer->sendTopicSuccessWithMessage(message);
        },
        [weak](const platform::Error& error) {
            if (auto composer = weak.lock()) {
                composer->dropTopic();
                composer->errorBlock()(error);
            }
        });
}

void ZAVOSendTopicViewController::sendTopicSuccessWithMessage(const std::optional<std::string>& message)
{
    auto& context = platform::store::Context::defaultContext();
    context.save();
    // Deletes every stored draft, not only the one held here, so the next composer starts empty.
    // The member is reset as well, so that no later edit writes to a deleted row.
    for (auto& draft : context.fetch<TopicDraft>())
        context.deleteObject(draft);
    m_topicDraft.reset();
    context.save();
    ZAVOTopicPackaging::announceSent(message);
    std::weak_ptr<ZAVOSendTopicViewController> weak = self();
    // Leaves the success message on show for `kCloseDelay`, 2 seconds, before closing; if the
    // screen has gone by then, nothing happens.
    platform::DispatchQueue::main().after(kCloseDelay, [weak] {
        if (auto composer = weak.lock())
            composer->close();
    });
}
