/*
 * Shows suggested words, one to a row, and hands the tapped word to a block set from outside. The
 * words are fixed when the view is made; row count, row text and taps read the same vector by row
 * index, so a null entry still takes a row. Keyboard changes and the move into a window both end
 * in keepClearOf(), which sets the table's bottom inset from the overlap.
 */
#include "home/goods/ZAVOHotwordTableView.h"

#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "service/search/HotWordsDTO.h"

#include <algorithm>

namespace {

std::shared_ptr<ui::View> line(ui::Rect frame)
{
    auto view = ui::View::make(frame);
    view->setBackgroundColor(ui::Color::white(240 / 255.0));
    return view;
}

} // namespace

ZAVOHotwordTableView::ZAVOHotwordTableView(ui::Rect frame, std::vector<std::shared_ptr<HotWordsDTO>> hotwordArray)
    : ZAVOBaseViewWithTableView(frame)
    , m_hotwordArray(std::move(hotwordArray))
{
    setBackgroundColor(ui::Color::whiteColor());
    auto& table = tableview();
    table->setFrame(bounds());
    table->setBackgroundColor(ui::Color::whiteColor());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The table draws no separators, so a cell brings its own line, at 44.5 in a row of 45. It is
    // added where the cell is made, not where it is filled, so a reused cell does not gather a
    // second one.
    table->registerCell(kReuseIdentifier, [] {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
        cell->contentView().addSubview(line({ 0, kRowHeight - 0.5, ui::Screen::main().bounds().width(), 0.5 }));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    });
    addSubview(table);
    // Must run before the real header is set: the call also puts an empty header in place and
    // would wipe the title.
    setExtraCellLineHidden(*table);

    auto header = ui::View::make(ui::Rect { 0, 0, width(), kRowHeight });
    header->setBackgroundColor(ui::Color::whiteColor());
    auto title = ui::View::make<ui::Label>(ui::Rect { 0, 0, width(), kRowHeight });
    title->setText(kHeaderText);
    title->setFont(ui::Font::systemFontOfSize(14));
    title->setTextColor(ui::Color::white(153 / 255.0));
    title->setTextAlignment(ui::TextAlignment::Left);
    header->addSubview(title);
    header->addSubview(line({ 0, 0.5, width(), 0.5 }));
    header->addSubview(line({ 0, kRowHeight - 0.5, width(), 0.5 }));
    table->setTableHeaderView(header);

    // The page opens with the keyboard up, before the words come.
    auto* raw = this;
    // The closure holds a plain pointer: it does not keep the view alive and needs it to exist
    // whenever it runs.
    m_keyboardObserver = platform::NotificationCenter::defaultCenter().observe(ui::Keyboard::kWillChangeFrameNotification,
        [raw](const platform::Notification& notification) {
            raw->keepClearOf(ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndUserInfoKey));
        });
}

// Keyboard changes are ignored while there is no window, so the present frame is read here to
// catch up.
void ZAVOHotwordTableView::didMoveToWindow()
{
    ZAVOBaseViewWithTableView::didMoveToWindow();
    if (window())
        keepClearOf(ui::Keyboard::shared().isVisible() ? ui::Keyboard::shownFrame() : ui::Keyboard::hiddenFrame());
}

void ZAVOHotwordTableView::keepClearOf(const ui::Rect& keyboard)
{
    auto& table = tableview();
    if (!window() || !table)
        return;
    // Both edges are compared in the window. A list ending at 667 and a keyboard starting at 409
    // give 258; a keyboard starting at 667 or lower gives 0. The value is computed afresh, so
    // repeated notifications do not add up.
    double bottom = convertRectTo(bounds(), nullptr).maxY();
    auto inset = table->contentInset();
    inset.bottom = std::max(0.0, bottom - keyboard.minY());
    table->setContentInset(inset);
}

void ZAVOHotwordTableView::setExtraCellLineHidden(ui::TableView& table)
{
    auto empty = ui::View::make(ui::Rect {});
    empty->setBackgroundColor(ui::Color::clear());
    table.setTableFooterView(empty);
    table.setTableHeaderView(ui::View::make(ui::Rect {}));
}

int64_t ZAVOHotwordTableView::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int64_t ZAVOHotwordTableView::numberOfRowsInSection(ui::TableView&, int64_t) { return int64_t(m_hotwordArray.size()); }

std::shared_ptr<ui::TableViewCell> ZAVOHotwordTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(kReuseIdentifier, indexPath);
    // at() throws on a row outside the vector; a null entry sets an empty text, which also clears
    // what a reused cell showed.
    const auto& word = m_hotwordArray.at(size_t(indexPath.row));
    cell->textLabel().setText(word ? word->word() : std::string());
    cell->textLabel().setTextColor(ui::Color::rgb(74, 144, 226));
    cell->textLabel().setFont(ui::Font::systemFontOfSize(14));
    return cell;
}

double ZAVOHotwordTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void ZAVOHotwordTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || size_t(indexPath.row) >= m_hotwordArray.size() || !m_hotWordBlock)
        return;
    // Copied, like the block, so that both last through the call. A null entry makes the tap do
    // nothing.
    auto word = m_hotwordArray[size_t(indexPath.row)];
    auto block = m_hotWordBlock; // the page drops this list when it searches
    if (word)
        block(word->word());
}
