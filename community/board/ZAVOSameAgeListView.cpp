/*
 * Builds three lists of month-named circles in the constructor and serves them to a table by
 * section number. Row counts, cell texts and taps reach the lists through circlesOf, while
 * targetOf, the section count and the header titles repeat the same 0, 1, 2 numbering and must
 * change with it. The panel starts transparent, with its table just below the lower edge, until
 * setSameAgeBlock scrolls and slides it up. Choosing a row only reports it; closing runs through
 * dismissView, which calls the dismiss block once its animation completes.
 */
#include "community/board/ZAVOSameAgeListView.h"

#include "community/board/ZAVOBoardContext.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <algorithm>

namespace {

// This month plus the 36 before it, so the last circle is the same month three years ago: 26年12月
// back to 23年12月.
constexpr int kBabyCircles = 37;

// Both the lists and the lookup in targetOf take their month text from here. They are compared as
// whole strings, so a second format elsewhere would stop rows from being found.
std::string monthName(platform::Date date)
{
    return platform::DateFormatter("yy年M月").stringFromDate(date);
}

std::shared_ptr<ui::View> hairline(ui::Rect frame)
{
    auto line = ui::View::make(frame);
    line->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    return line;
}

} // namespace

ZAVOSameAgeListView::ZAVOSameAgeListView(ui::Rect frame)
    : ZAVOBaseView(frame)
{
    setBackgroundColor(ZAVOColor::darkGrey().withAlpha(0));
    const platform::Date today = NSDateZAVOAdditions::today();
    // The lists are filled before the table gets its data source, so an early query already sees
    // them complete.
    m_prepareArray = { "备孕圈" };
    m_deliverArray = deliverCircles(today);
    m_hadBabyArray = hadBabyCircles(today);

    // The table starts at the panel's lower edge, at the height it needs once slid up to
    // kTableTop: in a panel 603 high it is 518 high, and 85 + 518 ends flush with the bottom.
    m_tableView = ui::View::make<ui::TableView>(ui::Rect { 0, height(), width(), height() - kTableTop }, ui::TableViewStyle::Plain);
    m_tableView->setBackgroundColor(ui::Color::whiteColor());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    // The panel owns the table through a shared_ptr, so owning references back to the panel would
    // form a cycle that is never freed.
    m_tableView->setDataSource(ZAVOWeakRef<ZAVOSameAgeListView>::weakAs<ui::TableViewDataSource>(this, m_token));
    m_tableView->setDelegate(ZAVOWeakRef<ZAVOSameAgeListView>::weakAs<ui::TableViewDelegate>(this, m_token));
    addSubview(m_tableView);
}

std::vector<std::string> ZAVOSameAgeListView::deliverCircles(platform::Date today)
{
    const auto calendar = platform::Calendar::current();
    // Whole months within 280 days give the row count. From 2026-12-13 the end is 2027-09-19,
    // which is 9 months; nine months never exceed 276 days and ten take at least 303, so the count
    // is 9 on any day.
    platform::Date latest = calendar.dateByAddingDays(today, 280);
    const int months = calendar.components(platform::Calendar::Month, today, latest).month.value_or(0);
    std::vector<std::string> circles;
    // Each month is counted from today, not from the previous result, so a month-end day cut short
    // in one month does not carry into the next: from 31 March, one month on still names April.
    for (int i = months; i >= 1; --i)
        circles.push_back(monthName(calendar.dateByAddingMonths(today, i)) + ZAVOBoardContext::kDueSuffix);
    return circles;
}

std::vector<std::string> ZAVOSameAgeListView::hadBabyCircles(platform::Date today)
{
    const auto calendar = platform::Calendar::current();
    std::vector<std::string> circles;
    for (int i = 0; i < kBabyCircles; ++i)
        circles.push_back(monthName(calendar.dateByAddingMonths(today, -i)) + ZAVOBoardContext::kBabySuffix);
    return circles;
}

std::optional<ui::IndexPath> ZAVOSameAgeListView::targetOf(const std::string& currentDateString) const
{
    auto date = platform::DateFormatter("yyyy-MM-dd").dateFromString(currentDateString);
    if (!date || !platform::Date::isPlausible(date->timeIntervalSince1970()))
        return std::nullopt;
    const std::string month = monthName(*date);
    // The row is the position in the list, so it holds only while the lists keep the order the
    // table shows. Due-date circles start next month and baby circles end with this one, so no
    // month is in both: on 2026-12-13, 2027-09-30 gives section 1 row 0 and 2026-12-01 gives
    // section 2 row 0.
    auto find = [](const std::vector<std::string>& circles, const std::string& name) -> std::optional<int64_t> {
        auto it = std::find(circles.begin(), circles.end(), name);
        return it == circles.end() ? std::nullopt : std::optional<int64_t>(it - circles.begin());
    };
    if (auto row = find(m_deliverArray, month + ZAVOBoardContext::kDueSuffix))
        return ui::IndexPath { 1, *row };
    if (auto row = find(m_hadBabyArray, month + ZAVOBoardContext::kBabySuffix))
        return ui::IndexPath { 2, *row };
    return std::nullopt;
}

void ZAVOSameAgeListView::setSameAgeBlock(SameAgeBlock block, const std::string& currentDateString)
{
    if (auto target = targetOf(currentDateString)) {
        // Rows must be loaded and laid out before the scroll, which needs their positions to
        // centre the target. It is not animated and happens while the table is still below the
        // edge, so the list arrives already in place.
        m_tableView->reloadData();
        m_tableView->layoutIfNeeded();
        m_tableView->scrollToRowAtIndexPath(*target, ui::TableViewScrollPosition::Middle, false);
    }
    m_sameAgeBlock = std::move(block);
    // shared_from_this() requires the panel to be held by a shared_ptr already. The captured
    // pointer keeps it alive for as long as the animator holds the closure.
    auto self = std::static_pointer_cast<ZAVOSameAgeListView>(shared_from_this());
    ui::Animator::animate(kAnimationDuration, [self] {
        self->m_tableView->setTop(kTableTop);
        self->setBackgroundColor(ZAVOColor::darkGrey().withAlpha(0.3));
    });
}

void ZAVOSameAgeListView::dismissView()
{
    auto self = std::static_pointer_cast<ZAVOSameAgeListView>(shared_from_this());
    ui::Animator::animate(
        kAnimationDuration,
        [self] {
            self->setBackgroundColor(ZAVOColor::darkGrey().withAlpha(0));
            self->m_tableView->setTop(self->height());
        },
        [self](bool) {
            if (self->m_dismissBlock)
                self->m_dismissBlock();
        });
}

// Returns a pointer into the panel's own members, or null for an unknown section, which callers
// turn into zero rows or an empty text.
const std::vector<std::string>* ZAVOSameAgeListView::circlesOf(int64_t section) const
{
    switch (section) {
    case 0: return &m_prepareArray;
    case 1: return &m_deliverArray;
    case 2: return &m_hadBabyArray;
    default: return nullptr;
    }
}

int64_t ZAVOSameAgeListView::numberOfSectionsInTableView(ui::TableView&)
{
    return 3;
}

int64_t ZAVOSameAgeListView::numberOfRowsInSection(ui::TableView&, int64_t section)
{
    auto* circles = circlesOf(section);
    return circles ? int64_t(circles->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> ZAVOSameAgeListView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = ui::View::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setBackgroundColor(ui::Color::whiteColor());
        cell->textLabel().setFont(ui::Font::systemFontOfSize(16));
        cell->textLabel().setTextColor(ZAVOColor::darkGrey());
        // The table's own separators are off, so each cell draws its line in the last half point
        // of the row, at 49.5 of 50. It is added only when a cell is created; otherwise every
        // reuse would stack another one.
        cell->contentView().addSubview(hairline({ 10, kRowHeight - 0.5, tableView.width() - 10, 0.5 }));
    }
    auto* circles = circlesOf(indexPath.section);
    const bool inRange = circles && indexPath.row >= 0 && size_t(indexPath.row) < circles->size();
    // Set on every call, since a reused cell still carries the text of its former row.
    cell->textLabel().setText(inRange ? (*circles)[size_t(indexPath.row)] : std::string());
    return cell;
}

double ZAVOSameAgeListView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

double ZAVOSameAgeListView::heightForHeaderInSection(ui::TableView&, int64_t)
{
    return kHeaderHeight;
}

std::shared_ptr<ui::View> ZAVOSameAgeListView::viewForHeaderInSection(ui::TableView&, int64_t section)
{
    const double width = ui::Screen::main().bounds().width();
    auto header = ui::View::make(ui::Rect { 0, 0, width, kHeaderHeight });
    header->setBackgroundColor(ui::Color::whiteColor());
    auto label = ui::View::make<ui::Label>(ui::Rect { 15, 20, 0, 0 });
    label->setFont(ui::Font::systemFontOfSize(12));
    label->setTextColor(ui::Color::rgb(160, 160, 160));
    label->setBackgroundColor(ui::Color::whiteColor());
    label->setText(section == 0 ? "备孕圈" : section == 1 ? "准妈妈圈" : "已有宝宝圈");
    // The label starts with no size, so this has to follow the font and text it measures.
    label->sizeToFit();
    header->addSubview(label);
    header->addSubview(hairline({ 0, kHeaderHeight - 0.5, width, 0.5 }));
    return header;
}

void ZAVOSameAgeListView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (!m_sameAgeBlock)
        return;
    auto* circles = circlesOf(indexPath.section);
    const bool inRange = circles && indexPath.row >= 0 && size_t(indexPath.row) < circles->size();
    // A copy: the block may close and drop the panel.
    auto block = m_sameAgeBlock;
    // The conditional yields a temporary copy of the circle's name, so the text also outlives the
    // panel's lists if the block drops the panel. An out-of-range row is still reported, as an
    // empty name with its section.
    block(inRange ? (*circles)[size_t(indexPath.row)] : std::string(), indexPath.section);
}

// The touch position is not checked, so this relies on the table taking touches that land on the
// list.
void ZAVOSameAgeListView::touchesBegan(const std::vector<ui::Touch>&)
{
    dismissView();
}
