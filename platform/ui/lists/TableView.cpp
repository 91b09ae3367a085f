/*
 * Shows sections of rows inside a scroll view while keeping cells only for the rows in sight. The
 * data source and delegate are asked for counts and heights, which become a table of positions in
 * m_sections; layout compares that table with the visible bounds, recycles cells that left and
 * asks for cells that came in. Most setters only mark a reload as pending, and look-ups that
 * depend on positions carry it out first. Batch updates map old index paths to new ones so that
 * cells, selection and headers follow their rows. Touches, swipes and reorder drags work on the
 * same positions and visible cells.
 */
#include "platform/ui/lists/TableView.h"

#include "platform/foundation/Logger.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <algorithm>
#include <map>
#include <utility>
#include <cmath>

namespace ui {

namespace {

// The default header or footer for a section title.
std::shared_ptr<View> titleView(const std::string& title, TableViewStyle style, bool header)
{
    auto view = std::make_shared<View>();
    // Rows of a plain table scroll under its pinned header, so the title needs a background that
    // hides them.
    if (style == TableViewStyle::Plain)
        view->setBackgroundColor(Color::rgb(247, 247, 247));
    auto label = std::make_shared<Label>();
    label->setText(title);
    label->setFont(Font::systemFontOfSize(style == TableViewStyle::Plain ? 14 : 13));
    label->setTextColor(style == TableViewStyle::Plain ? Color::black() : Color::rgb(109, 109, 114));
    label->setAccessibilityIdentifier(header ? "header-title" : "footer-title");
    view->addSubview(label);
    label->setFrame({ 15, 0, 290, 22 });
    return view;
}

} // namespace

// Swipe-to-delete: a leftward drag over a row the data source lets delete
// shows that row's delete button.
class TableSwipeToDelete : public PanGestureRecognizer {
public:
    // The table is held by plain pointer, so its destructor has to clear m_table in case the
    // recognizer outlives it.
    explicit TableSwipeToDelete(TableView* table)
        : m_table(table)
    {
    }
    TableView* m_table;
    std::string className() const override { return "TableSwipeToDeleteGestureRecognizer"; }

protected:
    bool canBeginWithTranslation(Point t) const override
    {
        // The drag has to go left and more sideways than up or down: (-12, 5) may begin, while
        // (-8, 8) is refused and left to vertical scrolling.
        if (!m_table || m_table->isEditing() || t.x >= 0 || std::fabs(t.x) <= std::fabs(t.y))
            return false;
        // Looks up the row where the finger came down, since by now it may have moved away from
        // there.
        auto ip = m_table->indexPathForRowAtPoint(m_table->convertPointFrom(startLocation(), nullptr));
        if (!ip)
            return false;
        auto ds = m_table->dataSource();
        if (!ds || !ds->canEditRowAtIndexPath(*m_table, *ip))
            return false;
        auto dl = m_table->delegate();
        // Without a delegate an editable row counts as deletable, the same default that
        // configureCell uses.
        auto style = dl ? dl->editingStyleForRowAtIndexPath(*m_table, *ip) : TableViewCellEditingStyle::Delete;
        return style == TableViewCellEditingStyle::Delete;
    }
};

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame)
    , m_style(style)
    , m_sectionHeaderHeight(style == TableViewStyle::Plain ? kPlainSectionHeaderHeight : kGroupedSectionHeaderHeight)
    , m_sectionFooterHeight(style == TableViewStyle::Plain ? kPlainSectionHeaderHeight : kGroupedSectionHeaderHeight)
{
    setAlwaysBounceVertical(true);
    if (style == TableViewStyle::Grouped)
        setBackgroundColor(Color::rgb(239, 239, 244));
    else
        setBackgroundColor(Color::whiteColor());
    auto swipe = std::make_shared<TableSwipeToDelete>(this);
    // Only the start of the swipe matters: the button appears at once and does not follow the
    // finger.
    swipe->addTarget([this](GestureRecognizer& r) {
        if (r.state() != GestureRecognizerState::Began)
            return;
        auto ip = indexPathForRowAtPoint(r.locationInView(this));
        auto& pan = static_cast<PanGestureRecognizer&>(r);
        (void)pan;
        if (ip)
            showDeleteConfirmation(*ip);
    });
    m_swipeToDelete = swipe;
}

TableView::~TableView()
{
    // The recognizer and the cells are shared objects that others may still hold. Their pointers
    // and closures lead back to this table, so all of them are cut here, for visible cells, fading
    // cells and cells waiting for reuse alike.
    static_cast<TableSwipeToDelete*>(m_swipeToDelete.get())->m_table = nullptr;
    m_swipeToDelete->removeAllTargets();
    auto forget = [](TableViewCell& cell) {
        cell.onDeleteConfirmed = nullptr;
        cell.onEditingControlTapped = nullptr;
        cell.setTableView(nullptr);
        // The reorder recognizer's closure captures the table too, so its targets go as well.
        if (auto* rc = cell.reorderControl())
            for (auto& r : rc->gestureRecognizers())
                r->removeAllTargets();
    };
    for (auto& [ip, cell] : m_visible)
        forget(*cell);
    for (auto& cell : m_dying)
        forget(*cell);
    m_reuse.forEachWaiting(forget);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    // Held weakly, so the owner must keep the data source alive. Once it has gone the table counts
    // zero sections at its next reload.
    m_dataSource = std::move(dataSource);
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    m_delegate = delegate;
    // The same object also serves as the scroll view's delegate, so scrolling reports reach it
    // without a second registration.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setRowHeight(double height)
{
    // Nothing is measured yet; the next layout or position look-up does that. Since it is a full
    // reload, the selection is cleared along with it.
    m_rowHeight = height;
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = height;
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = height;
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Separators do not change any height, so the cells on screen are updated in place and no
    // reload is needed. Cells that come later pick up the new value in configureCell.
    for (auto& [ip, cell] : m_visible)
        configureCell(*cell, ip);
}

void TableView::setSeparatorColor(const Color& color)
{
    m_separatorColor = color;
    for (auto& [ip, cell] : m_visible)
        configureCell(*cell, ip);
}

void TableView::setSeparatorInset(const EdgeInsets& inset)
{
    m_separatorInset = inset;
    for (auto& [ip, cell] : m_visible)
        configureCell(*cell, ip);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (m_tableHeader)
        m_tableHeader->removeFromSuperview();
    m_tableHeader = std::move(view);
    if (m_tableHeader)
        addSubview(m_tableHeader);
    // Every section starts below this view, so its height shifts all positions. They are computed
    // again unless a pending reload will do it anyway. The data source is asked for its counts
    // again here, so it must still agree with the rows on show.
    if (!m_needsReload) {
        computeGeometry(m_sections);
        placeTableViews();
    }
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (m_tableFooter)
        m_tableFooter->removeFromSuperview();
    m_tableFooter = std::move(view);
    if (m_tableFooter)
        addSubview(m_tableFooter);
    if (!m_needsReload) {
        // Positions come first, because the footer view is placed at the bottom of the last
        // section.
        computeGeometry(m_sections);
        placeTableViews();
    }
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        // Kept at the very back; layoutVisible relies on this when it inserts cells at index 1.
        insertSubview(m_backgroundView, 0);
        m_backgroundView->setFrame(bounds());
    }
}

// ---- reuse ----

void TableView::registerCell(const std::string& identifier, CellFactory factory) { m_reuse.registerFactory(identifier, std::move(factory)); }

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) { return m_reuse.dequeuePooled(identifier); }

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, const IndexPath&)
{
    auto cell = m_reuse.dequeue(identifier);
    // Logged only when the identifier was never registered. The caller gets null, and if the data
    // source passes that on, layoutVisible puts an empty cell in its place.
    if (!cell && !m_reuse.isRegistered(identifier))
        platform::log::error("table view: no cell registered for reuse identifier \"{}\"", identifier);
    return cell;
}

// ---- geometry ----

void TableView::computeGeometry(std::vector<Section>& sections)
{
    auto ds = dataSource();
    auto dl = delegate();
    // A negative count is treated as zero. With no data source the count is zero too, so the loop
    // below never uses a null pointer.
    int64_t count = ds ? std::max<int64_t>(0, ds->numberOfSectionsInTableView(*this)) : 0;
    sections.assign(size_t(count), {});
    double y = m_tableHeader ? m_tableHeader->height() : 0;
    for (int64_t s = 0; s < count; ++s) {
        Section& sec = sections[size_t(s)];
        sec.rows = std::max<int64_t>(0, ds->numberOfRowsInSection(*this, s));
        bool headerTitle = !ds->titleForHeaderInSection(*this, s).empty();
        bool footerTitle = !ds->titleForFooterInSection(*this, s).empty();
        // A negative height means the delegate leaves the choice to the table, while 0 is a real
        // answer that removes the header.
        double hh = dl ? dl->heightForHeaderInSection(*this, s) : -1;
        double fh = dl ? dl->heightForFooterInSection(*this, s) : -1;
        bool grouped = m_style == TableViewStyle::Grouped;
        // A grouped table gets the default height even without a title, a plain one only with a
        // title. A delegate that supplies its own header view for an untitled section of a plain
        // table must therefore give a height too, or layoutVisible never asks for the view.
        sec.headerHeight = hh >= 0 ? hh : (grouped || headerTitle ? m_sectionHeaderHeight : 0);
        sec.footerHeight = fh >= 0 ? fh : (grouped || footerTitle ? m_sectionFooterHeight : 0);
        // Sections are stacked without gaps. With a table header of 50, a section header of 22 and
        // two rows of 44, top is 50, rowsTop is 72, the rows start at 72 and 116, and with no
        // footer bottom is 160.
        sec.top = y;
        y += sec.headerHeight;
        sec.rowsTop = y;
        sec.rowHeights.resize(size_t(sec.rows));
        sec.rowTops.resize(size_t(sec.rows));
        for (int64_t r = 0; r < sec.rows; ++r) {
            double h = dl ? dl->heightForRowAtIndexPath(*this, { s, r }) : -1;
            // Negative, infinite and NaN heights fall back to the table's row height, so one bad
            // answer cannot upset all positions after it. A height of 0 is kept.
            if (h < 0 || !std::isfinite(h))
                h = m_rowHeight;
            sec.rowHeights[size_t(r)] = h;
            sec.rowTops[size_t(r)] = y;
            y += h;
        }
        y += sec.footerHeight;
        sec.bottom = y;
    }
    double footer = m_tableFooter ? m_tableFooter->height() : 0;
    // The content is exactly as wide as the table, which leaves no sideways range.
    setContentSize({ bounds().size.width, y + footer });
}

void TableView::placeTableViews()
{
    double w = bounds().size.width;
    // The header and footer views keep their own height; only their width and place come from the
    // table.
    if (m_tableHeader)
        m_tableHeader->setFrame({ 0, 0, w, m_tableHeader->height() });
    if (m_tableFooter) {
        double y = m_sections.empty() ? (m_tableHeader ? m_tableHeader->height() : 0) : m_sections.back().bottom;
        m_tableFooter->setFrame({ 0, y, w, m_tableFooter->height() });
    }
    if (m_backgroundView) {
        // The origin of the bounds is the scroll offset, so setting the frame to the bounds keeps
        // the background still while the rows move.
        m_backgroundView->setFrame(bounds());
        sendSubviewToBack(m_backgroundView.get());
    }
}

int64_t TableView::numberOfSections()
{
    // Counts come from the loaded positions and not straight from the data source, so a change in
    // the data shows up only after a reload or an update.
    reloadIfNeeded();
    return int64_t(m_sections.size());
}

int64_t TableView::numberOfRowsInSection(int64_t section)
{
    reloadIfNeeded();
    if (section < 0 || section >= int64_t(m_sections.size()))
        return 0;
    return m_sections[size_t(section)].rows;
}

// Checks against the positions as they stand and does not load anything, so a caller that may have
// a reload pending has to run it first.
bool TableView::validIndexPath(const IndexPath& ip) const
{
    return ip.section >= 0 && ip.section < int64_t(m_sections.size()) && ip.row >= 0
        && ip.row < m_sections[size_t(ip.section)].rows;
}

Rect TableView::rectForSection(int64_t section)
{
    reloadIfNeeded();
    if (section < 0 || section >= int64_t(m_sections.size()))
        return {};
    auto& sec = m_sections[size_t(section)];
    return { 0, sec.top, bounds().size.width, sec.bottom - sec.top };
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip)
{
    reloadIfNeeded();
    if (!validIndexPath(ip))
        return {};
    auto& sec = m_sections[size_t(ip.section)];
    return { 0, sec.rowTops[size_t(ip.row)], bounds().size.width, sec.rowHeights[size_t(ip.row)] };
}

Rect TableView::rectForHeaderInSection(int64_t section)
{
    reloadIfNeeded();
    if (section < 0 || section >= int64_t(m_sections.size()))
        return {};
    auto& sec = m_sections[size_t(section)];
    return { 0, sec.top, bounds().size.width, sec.headerHeight };
}

Rect TableView::rectForFooterInSection(int64_t section)
{
    reloadIfNeeded();
    if (section < 0 || section >= int64_t(m_sections.size()))
        return {};
    auto& sec = m_sections[size_t(section)];
    // The footer is measured back from the bottom, because the section keeps no separate position
    // for it.
    return { 0, sec.bottom - sec.footerHeight, bounds().size.width, sec.footerHeight };
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p)
{
    reloadIfNeeded();
    if (p.x < 0 || p.x >= bounds().size.width)
        return std::nullopt;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        auto& sec = m_sections[s];
        // Points on a section's header or footer belong to no row.
        if (p.y < sec.rowsTop || p.y >= sec.bottom - sec.footerHeight)
            continue;
        // Finds the last row that starts at or above the point. With rows at 72 and 116, y 100
        // gives row 0 and y 116 gives row 1, so a shared edge belongs to the lower row.
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), p.y);
        if (it == sec.rowTops.begin())
            continue;
        size_t r = size_t(it - sec.rowTops.begin()) - 1;
        // Still needed after the search, because a row of height 0 contains no point.
        if (p.y < sec.rowTops[r] + sec.rowHeights[r])
            return IndexPath { int64_t(s), int64_t(r) };
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    // Finds only cells now on screen and forces no layout, so a cell that has been recycled gives
    // no path.
    return m_visible.indexPathOf(cell);
}

// Look-ups answer for what will be on screen, so a pending reload or layout
// is done first.
void TableView::ensureVisibleLaidOut()
{
    // If the data source or delegate calls a look-up in the middle of a layout pass, layoutVisible
    // returns at once and the answer covers the cells placed so far.
    if (m_needsReload || needsLayout())
        layoutVisible();
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip)
{
    ensureVisibleLaidOut();
    return m_visible.cellAt(ip);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    ensureVisibleLaidOut();
    return m_visible.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    // During a layout pass m_visible is only partly filled. The finished list of rows is returned
    // instead, so a data source asking while it builds a cell sees the complete range.
    if (m_rowsBeingLaidOut)
        return *m_rowsBeingLaidOut;
    ensureVisibleLaidOut();
    return m_visible.indexPaths();
}

View* TableView::headerViewForSection(int64_t section) const
{
    // Only headers of sections in sight are kept, so null may mean either that the section has
    // none or that it is scrolled away.
    auto it = m_headers.find(section);
    return it == m_headers.end() ? nullptr : it->second.get();
}

View* TableView::footerViewForSection(int64_t section) const
{
    auto it = m_footers.find(section);
    return it == m_footers.end() ? nullptr : it->second.get();
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated)
{
    reloadIfNeeded();
    if (!validIndexPath(ip)) {
        platform::log::warn("table view: scroll to a row that does not exist ({}, {})", ip.section, ip.row);
        return;
    }
    Rect row = rectForRowAtIndexPath(ip);
    Rect b = bounds();
    const EdgeInsets& inset = contentInset();
    // A plain table pins its section's header over the top of the visible
    // area: a row brought to the top goes just under it, not behind it.
    double pinned = m_style == TableViewStyle::Plain ? m_sections[size_t(ip.section)].headerHeight : 0;
    Point offset = b.origin;
    switch (position) {
    case TableViewScrollPosition::Top:
        // For a row at 500 with a top inset of 64 and a pinned header of 22 the offset is 414,
        // which puts the row just below both.
        offset.y = row.minY() - inset.top - pinned;
        break;
    case TableViewScrollPosition::Middle:
        offset.y = row.midY() - b.size.height / 2;
        break;
    case TableViewScrollPosition::Bottom:
        offset.y = row.maxY() - b.size.height + inset.bottom;
        break;
    case TableViewScrollPosition::None:
        // Scrolls the shortest way: a row hidden above is brought to the top, one hidden below to
        // the bottom, and one already in full view leaves the offset as it is.
        if (row.minY() < b.minY() + inset.top + pinned)
            offset.y = row.minY() - inset.top - pinned;
        else if (row.maxY() > b.maxY() - inset.bottom)
            offset.y = row.maxY() - b.size.height + inset.bottom;
        break;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Rows near either end cannot reach the requested position without leaving the scroll range,
    // so they stop at the edge.
    offset.y = std::clamp(offset.y, min.y, max.y);
    setContentOffset(offset, animated);
}

// ---- loading and layout ----

void TableView::reloadIfNeeded()
{
    if (m_needsReload)
        reloadData();
}

void TableView::dropHeadersAndFooters()
{
    // Detaching the views matters as much as clearing the maps, since the view tree would go on
    // showing them.
    for (auto& [s, v] : m_headers)
        v->removeFromSuperview();
    for (auto& [s, v] : m_footers)
        v->removeFromSuperview();
    m_headers.clear();
    m_footers.clear();
}

void TableView::reloadData()
{
    // Cleared before anything is asked. The data source may call back into a look-up such as
    // numberOfSections while it is being measured, and with the flag still set that would start
    // another reload inside this one.
    m_needsReload = false;
    // Works on a copy, because recycle erases from m_visible.
    for (auto& [ip, cell] : std::map(m_visible))
        recycle(ip, cell);
    // Taken out first: ending a fade runs its completion, which looks for
    // its cells in m_dying.
    auto dying = std::exchange(m_dying, {});
    for (auto& cell : dying) {
        Animator::removeAllAnimations(cell.get());
        cell->removeFromSuperview();
        cell->setAlpha(1);
    }
    dropHeadersAndFooters();
    // Index paths lose their meaning when the data is replaced, so the selection, the open delete
    // button, the touched row and any collected updates are dropped.
    m_selected.clear();
    m_confirming.reset();
    m_touchRow.reset();
    m_updates = {};
    computeGeometry(m_sections);
    placeTableViews();
    // Cells are not fetched here; that waits for the next layout or for a look-up that needs them.
    setNeedsLayout();
}

void TableView::recycle(const IndexPath& ip, const std::shared_ptr<TableViewCell>& cell)
{
    // Erasing comes first, so a delegate looking up this path no longer finds the cell. Both
    // arguments must refer to something outside m_visible, as the copies made by the callers do,
    // or the erase would leave them dangling.
    m_visible.erase(ip);
    cell->removeFromSuperview();
    cell->setHighlighted(false);
    if (auto dl = delegate())
        dl->didEndDisplayingCell(*this, *cell, ip);
    // Enqueued last, so the cell cannot be handed out again while the delegate is still being told
    // about it.
    m_reuse.enqueue(cell);
}

// Brings a cell in line with the table's state for its row. It runs for new cells and again after
// a change of separators, editing mode or index path, so every step must bear repeating on the
// same cell.
void TableView::configureCell(TableViewCell& cell, const IndexPath& ip)
{
    auto ds = dataSource();
    auto dl = delegate();
    cell.setTableView(this);
    cell.setSeparatorInset(m_separatorInset);
    cell.setShowsSeparator(m_separatorStyle == TableViewCellSeparatorStyle::SingleLine, m_separatorColor);
    bool canEdit = ds && ds->canEditRowAtIndexPath(*this, ip);
    auto style = canEdit ? (dl ? dl->editingStyleForRowAtIndexPath(*this, ip) : TableViewCellEditingStyle::Delete)
                         : TableViewCellEditingStyle::None;
    bool canMove = ds && ds->canMoveRowAtIndexPath(*this, ip);
    cell.setEditing(m_editing);
    cell.setEditingControls(style, canMove);
    // Reused cells come through here many times, and the check for an empty list keeps them from
    // collecting a second recognizer.
    if (auto* rc = cell.reorderControl(); rc && rc->gestureRecognizers().empty()) {
        auto pan = std::make_shared<PanGestureRecognizer>();
        // A plain pointer is enough, as the recognizer hangs on the cell's own control. A shared
        // pointer here would make the cell keep itself alive.
        TableViewCell* raw = &cell;
        pan->addTarget([this, raw](GestureRecognizer& r) { reorderChanged(*raw, static_cast<PanGestureRecognizer&>(r)); });
        rc->addGestureRecognizer(pan);
    }
    cell.setSelected(m_selected.count(ip) > 0);
    // An empty m_confirming equals no path, so with no button open this is false for every row.
    bool confirming = m_confirming == ip;
    cell.showDeleteConfirmation(confirming, confirming && dl ? dl->titleForDeleteConfirmationButton(*this, ip) : "删除");
    // The closure receives the cell and not the index path, because the row's number may change
    // before the button is tapped. commitDelete looks up the current path.
    cell.onDeleteConfirmed = [this](TableViewCell& c) { commitDelete(c); };
    cell.onEditingControlTapped = [this](TableViewCell& c) {
        if (auto ip = indexPathForCell(&c))
            showDeleteConfirmation(*ip);
    };
}

std::shared_ptr<View> TableView::makeHeaderFooter(int64_t section, bool header)
{
    auto ds = dataSource();
    auto dl = delegate();
    std::shared_ptr<View> view;
    // A view from the delegate wins over a title from the data source. If neither gives anything
    // the result is null and the section's space stays empty.
    if (dl)
        view = header ? dl->viewForHeaderInSection(*this, section) : dl->viewForFooterInSection(*this, section);
    if (!view && ds) {
        std::string title = header ? ds->titleForHeaderInSection(*this, section) : ds->titleForFooterInSection(*this, section);
        if (!title.empty())
            view = titleView(title, m_style, header);
    }
    return view;
}

// A cell takes its row's size and place whatever transform it carries (an
// appearing row's scale, or one left by an animation cut short): the frame
// setter keeps the old size under a transform, which would leave a reused
// cell at the height of the row it showed before.
static void placeCell(TableViewCell& cell, const Rect& frame)
{
    if (cell.transform().isIdentity()) {
        cell.setFrame(frame);
        return;
    }
    // Size goes in through the bounds and position through the centre, neither of which depends on
    // the transform.
    cell.setBounds({ cell.bounds().origin, frame.size });
    cell.setCenter({ frame.midX(), frame.midY() });
}

void TableView::layoutVisible()
{
    // Callbacks made below can lead back here, and a nested pass would change m_visible under the
    // loops. The flag is cleared only on the last line, so nothing in between may return early.
    if (m_laying)
        return;
    m_laying = true;
    reloadIfNeeded();
    auto ds = dataSource();
    auto dl = delegate();
    Rect visible = bounds();
    double w = visible.size.width;
    std::vector<IndexPath> needed;
    std::vector<int64_t> sectionsShown;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        auto& sec = m_sections[s];
        if (sec.bottom < visible.minY() || sec.top > visible.maxY())
            continue;
        sectionsShown.push_back(int64_t(s));
        // Starts at the last row that begins at or above the visible top. With rows at 0, 44 and
        // 88 and a visible top of 50 the search lands on 88, and one step back gives the row at
        // 44, which is still partly in sight.
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), visible.minY());
        size_t r = it == sec.rowTops.begin() ? 0 : size_t(it - sec.rowTops.begin()) - 1;
        for (; r < sec.rowTops.size(); ++r) {
            double top = sec.rowTops[r], h = sec.rowHeights[r];
            if (top >= visible.maxY())
                break;
            // The second test lets in rows of height 0, which would fail the first one when they
            // lie exactly on the top edge.
            if (top + h > visible.minY() || (h == 0 && top >= visible.minY()))
                needed.push_back({ int64_t(s), int64_t(r) });
        }
    }
    for (auto& [ip, cell] : std::map(m_visible))
        if (!std::binary_search(needed.begin(), needed.end(), ip))
            recycle(ip, cell);
    m_rowsBeingLaidOut = needed;
    // New cells go in just above the background view, or at the very bottom without one, and so
    // stay below section headers and other subviews.
    size_t cellIndex = m_backgroundView && m_backgroundView->superview() == this ? 1 : 0;
    for (auto& ip : needed) {
        Rect frame { 0, m_sections[size_t(ip.section)].rowTops[size_t(ip.row)], w,
            m_sections[size_t(ip.section)].rowHeights[size_t(ip.row)] };
        auto it = m_visible.find(ip);
        if (it != m_visible.end()) {
            // A row that stays in sight keeps its cell and is only moved; the data source is not
            // asked again. Fresh content therefore takes reloadRows or a reload.
            placeCell(*it->second, frame);
            continue;
        }
        std::shared_ptr<TableViewCell> cell = ds ? ds->cellForRowAtIndexPath(*this, ip) : nullptr;
        if (!cell) {
            // The platform stops the app here; an empty row keeps it going.
            platform::log::error("table view: the data source gave no cell for ({}, {})", ip.section, ip.row);
            cell = std::make_shared<TableViewCell>();
        }
        if (cell->superview() && cell->superview() != this)
            cell->removeFromSuperview();
        configureCell(*cell, ip);
        placeCell(*cell, frame);
        // A cell that took part in a fade could arrive transparent.
        cell->setAlpha(1);
        insertSubview(cell, cellIndex);
        // Recorded before the delegate is told, so that a look-up of this row from willDisplayCell
        // finds the cell.
        m_visible[ip] = cell;
        if (dl)
            dl->willDisplayCell(*this, *cell, ip);
    }

    // Section headers and footers; a plain table keeps the header of the
    // section at the top in view while its rows scroll under it.
    std::map<int64_t, std::shared_ptr<View>> headers, footers;
    for (int64_t s : sectionsShown) {
        auto& sec = m_sections[size_t(s)];
        if (sec.headerHeight > 0) {
            double y = sec.top;
            // The header sticks to the visible top but never leaves its section. For a section
            // from 100 to 500 with a header of 22 and no footer, a visible top of 300 gives y 300,
            // while 490 gives 478, so the header is pushed out as the section ends.
            if (m_style == TableViewStyle::Plain)
                y = std::max(sec.top, std::min(visible.minY() + contentInset().top, sec.bottom - sec.footerHeight - sec.headerHeight));
            auto it = m_headers.find(s);
            // A header already on screen is used again, so the delegate is asked only when a
            // section comes into view.
            std::shared_ptr<View> view = it != m_headers.end() ? it->second : makeHeaderFooter(s, true);
            if (view) {
                view->setFrame({ 0, y, w, sec.headerHeight });
                if (view->superview() != this)
                    addSubview(view);
                headers[s] = view;
            }
        }
        if (sec.footerHeight > 0) {
            auto it = m_footers.find(s);
            std::shared_ptr<View> view = it != m_footers.end() ? it->second : makeHeaderFooter(s, false);
            if (view) {
                view->setFrame({ 0, sec.bottom - sec.footerHeight, w, sec.footerHeight });
                if (view->superview() != this)
                    addSubview(view);
                footers[s] = view;
            }
        }
    }
    // Views missing from the new map belong to sections that scrolled away or no longer have a
    // height. They are detached before the old map is replaced, which may drop the last reference
    // to them.
    for (auto& [s, v] : m_headers)
        if (!headers.count(s))
            v->removeFromSuperview();
    for (auto& [s, v] : m_footers)
        if (!footers.count(s))
            v->removeFromSuperview();
    m_headers = std::move(headers);
    m_footers = std::move(footers);
    // Footers are raised before headers, so a pinned header ends up above both the rows and the
    // footers.
    for (auto& [s, v] : m_footers)
        bringSubviewToFront(v.get());
    for (auto& [s, v] : m_headers)
        bringSubviewToFront(v.get());
    placeTableViews();
    m_rowsBeingLaidOut.reset();
    m_laying = false;
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // The recognizer is attached at layout, and the check keeps later passes from adding it again.
    if (m_swipeToDelete->view() != this)
        addGestureRecognizer(m_swipeToDelete);
    layoutVisible();
}

// Closes an open delete button once the user drags the content. A change of offset made by code
// leaves the button open, since no drag is going on then.
void TableView::contentOffsetDidChange()
{
    // Cells follow at the next layout pass, as on the platform (the
    // scroll view has asked for one).
    if (m_confirming && isDragging())
        hideDeleteConfirmation();
}

void TableView::boundsDidChange(const Rect& old)
{
    ScrollView::boundsDidChange(old);
    if (old.size.width != bounds().size.width && !m_needsReload) {
        // Widths follow the table; heights may depend on them.
        m_needsReload = false;
        setContentSize({ bounds().size.width, contentSize().height });
        setNeedsLayout();
    }
}

// ---- batch updates ----

void TableView::beginUpdates() { ++m_updateDepth; }

void TableView::endUpdates()
{
    // An end without a matching begin is ignored. Pairs may be nested, and only the outermost end
    // applies what was collected.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0)
        applyUpdates();
}

// Paths given here count in the data as it is after the update. Outside a batch the update runs at
// once, so the data source must already hold the new rows when this is called.
void TableView::insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation)
{
    m_updates.insertRows.insert(rows.begin(), rows.end());
    // One animation serves the whole batch, and the last call that names one decides it.
    m_updates.animation = animation;
    if (m_updateDepth == 0)
        applyUpdates();
}

void TableView::deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation)
{
    // Deleted rows are numbered as they were before the update, whatever else the batch inserts.
    // The set also makes a row named twice count once.
    m_updates.deleteRows.insert(rows.begin(), rows.end());
    m_updates.animation = animation;
    if (m_updateDepth == 0)
        applyUpdates();
}

void TableView::reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation)
{
    // Numbered as before the update, like deletions.
    m_updates.reloadRows.insert(rows.begin(), rows.end());
    m_updates.animation = animation;
    if (m_updateDepth == 0)
        applyUpdates();
}

void TableView::moveRow(const IndexPath& from, const IndexPath& to)
{
    // The source counts in the old data and the target in the new. A move names no animation and
    // leaves the batch's choice untouched.
    m_updates.moves.emplace_back(from, to);
    if (m_updateDepth == 0)
        applyUpdates();
}

void TableView::insertSections(const std::set<int64_t>& sections, TableViewRowAnimation animation)
{
    // Numbered as after the update, while deleteSections counts in the old data.
    m_updates.insertSections.insert(sections.begin(), sections.end());
    m_updates.animation = animation;
    if (m_updateDepth == 0)
        applyUpdates();
}

void TableView::deleteSections(const std::set<int64_t>& sections, TableViewRowAnimation animation)
{
    m_updates.deleteSections.insert(sections.begin(), sections.end());
    m_updates.animation = animation;
    if (m_updateDepth == 0)
        applyUpdates();
}

void TableView::reloadSections(const std::set<int64_t>& sections, TableViewRowAnimation animation)
{
    m_updates.reloadSections.insert(sections.begin(), sections.end());
    m_updates.animation = animation;
    if (m_updateDepth == 0)
        applyUpdates();
}

void TableView::applyUpdates()
{
    // The collected changes are taken out before the data source is called, so an update requested
    // from a callback starts an empty batch instead of growing this one.
    Updates u = std::move(m_updates);
    m_updates = {};
    if (m_needsReload) {
        // Nothing shown yet: the new data is simply loaded.
        reloadData();
        return;
    }
    auto ds = dataSource();
    int64_t oldSections = int64_t(m_sections.size());
    std::vector<int64_t> oldRows;
    // The old counts are copied now because computeGeometry overwrites m_sections later, and the
    // checks need both sides.
    for (auto& sec : m_sections)
        oldRows.push_back(sec.rows);

    // An update that does not fit the data costs the selection and the animation, as everything is
    // loaded afresh, but the table ends up matching its data source. The checks all run before any
    // cell or selection is touched.
    auto fail = [&](const std::string& why) {
        platform::log::error("table view: inconsistent update ({}); reloading all rows", why);
        reloadData();
        if (ds) {
            computeGeometry(m_sections);
            layoutVisible();
        }
    };

    // A reloaded section is deleted and inserted at the same place.
    std::set<int64_t> delSec = u.deleteSections, insSec = u.insertSections;
    for (int64_t s : u.reloadSections)
        delSec.insert(s), insSec.insert(s);
    int64_t newSections = ds ? std::max<int64_t>(0, ds->numberOfSectionsInTableView(*this)) : 0;
    for (int64_t s : delSec)
        if (s < 0 || s >= oldSections)
            return fail("deleted section out of range");
    for (int64_t s : insSec)
        if (s < 0 || s >= newSections)
            return fail("inserted section out of range");
    // The old count less deletions plus insertions must give what the data source now reports: 3
    // sections with one deleted and two inserted must have become 4.
    if (oldSections - int64_t(delSec.size()) + int64_t(insSec.size()) != newSections)
        return fail("section count");

    // Old section -> new section.
    std::vector<int64_t> sectionMap(static_cast<size_t>(oldSections), -1);
    {
        // Sections that stay keep their order and fill the numbers that insertions leave free.
        // With four sections, 1 deleted and a new one inserted at 0, old 0 becomes 1, while old 2
        // and 3 keep their numbers; the deleted one stays at -1.
        int64_t next = 0;
        for (int64_t s = 0; s < oldSections; ++s) {
            if (delSec.count(s))
                continue;
            while (insSec.count(next))
                ++next;
            sectionMap[size_t(s)] = next++;
        }
    }

    std::set<IndexPath> delRows = u.deleteRows, insRows = u.insertRows;
    std::set<IndexPath> movedOut, movedIn;
    for (auto& [from, to] : u.moves)
        movedOut.insert(from), movedIn.insert(to);
    // Sources are checked against the old counts here, and insertions and move targets against the
    // new counts further down. The two must not be mixed, or a valid insertion at the end would be
    // refused.
    for (auto& ip : delRows)
        if (ip.section < 0 || ip.section >= oldSections || ip.row < 0 || ip.row >= oldRows[size_t(ip.section)])
            return fail("deleted row out of range");
    for (auto& ip : u.reloadRows)
        if (ip.section < 0 || ip.section >= oldSections || ip.row < 0 || ip.row >= oldRows[size_t(ip.section)])
            return fail("reloaded row out of range");
    for (auto& ip : movedOut)
        if (ip.section < 0 || ip.section >= oldSections || ip.row < 0 || ip.row >= oldRows[size_t(ip.section)])
            return fail("moved row out of range");

    std::vector<int64_t> newRows(static_cast<size_t>(newSections));
    for (int64_t s = 0; s < newSections; ++s)
        newRows[size_t(s)] = std::max<int64_t>(0, ds->numberOfRowsInSection(*this, s));
    for (auto& ip : insRows)
        if (ip.section < 0 || ip.section >= newSections || ip.row < 0 || ip.row >= newRows[size_t(ip.section)])
            return fail("inserted row out of range");
    for (auto& ip : movedIn)
        if (ip.section < 0 || ip.section >= newSections || ip.row < 0 || ip.row >= newRows[size_t(ip.section)])
            return fail("moved row target out of range");

    // Old row -> new row, for rows that stay.
    std::map<IndexPath, IndexPath> rowMap;
    // Moves are entered directly, since they may cross sections and take no part in the matching
    // by order below.
    for (auto& [from, to] : u.moves)
        rowMap[from] = to;
    for (int64_t s = 0; s < oldSections; ++s) {
        int64_t ns = sectionMap[size_t(s)];
        if (ns < 0)
            continue;
        // Remaining rows are paired in order with the places that neither insertions nor moves
        // take. With five rows, row 1 deleted and one inserted at 0, the old rows 0, 2, 3 and 4 go
        // to 1, 2, 3 and 4.
        std::vector<int64_t> survivors;
        for (int64_t r = 0; r < oldRows[size_t(s)]; ++r)
            if (!delRows.count({ s, r }) && !movedOut.count({ s, r }))
                survivors.push_back(r);
        int64_t slots = 0;
        for (int64_t r = 0; r < newRows[size_t(ns)]; ++r)
            if (!insRows.count({ ns, r }) && !movedIn.count({ ns, r }))
                ++slots;
        // The pairing below takes one survivor for each free place, so unequal numbers would run
        // past the end of the list or leave rows without a target.
        if (slots != int64_t(survivors.size()))
            return fail("row count of section " + std::to_string(ns));
        size_t k = 0;
        for (int64_t r = 0; r < newRows[size_t(ns)]; ++r)
            if (!insRows.count({ ns, r }) && !movedIn.count({ ns, r }))
                rowMap[{ s, survivors[k++] }] = { ns, r };
    }
    for (int64_t ns : insSec) {
        for (int64_t r = 0; r < newRows[size_t(ns)]; ++r)
            if (!insRows.count({ ns, r }) && !movedIn.count({ ns, r }))
                insRows.insert({ ns, r });
    }

    // Cells and selection follow their rows.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible;
    std::vector<std::shared_ptr<TableViewCell>> leaving;
    for (auto& [ip, cell] : m_visible) {
        // A reloaded row has a target but still gives up its cell, which makes the next layout ask
        // the data source for a new one.
        auto it = rowMap.find(ip);
        if (it == rowMap.end() || u.reloadRows.count(ip))
            leaving.push_back(cell);
        else
            visible[it->second] = cell;
    }
    std::set<IndexPath> selected;
    // Selection looks at the map alone, so a reloaded row stays selected although its cell is
    // replaced. Rows without a target drop out.
    for (auto& ip : m_selected)
        if (auto it = rowMap.find(ip); it != rowMap.end())
            selected.insert(it->second);
    m_selected = std::move(selected);
    if (m_confirming) {
        auto it = rowMap.find(*m_confirming);
        m_confirming = it == rowMap.end() ? std::nullopt : std::optional(it->second);
    }
    // The row under the finger may have changed, so lifting it must not select anything.
    m_touchRow.reset();
    std::map<int64_t, std::shared_ptr<View>> headers, footers;
    for (auto& [s, v] : m_headers) {
        // Headers are filed under the new section number. Those of deleted or reloaded sections
        // are removed, and layout makes new ones where needed.
        if (s < oldSections && sectionMap[size_t(s)] >= 0 && !u.reloadSections.count(s))
            headers[sectionMap[size_t(s)]] = v;
        else
            v->removeFromSuperview();
    }
    for (auto& [s, v] : m_footers) {
        if (s < oldSections && sectionMap[size_t(s)] >= 0 && !u.reloadSections.count(s))
            footers[sectionMap[size_t(s)]] = v;
        else
            v->removeFromSuperview();
    }
    m_headers = std::move(headers);
    m_footers = std::move(footers);
    m_visible = std::move(visible);
    // Editing style, movability and selection depend on the index path, so cells that were
    // renumbered are set up again.
    for (auto& [ip, cell] : m_visible)
        configureCell(*cell, ip);

    computeGeometry(m_sections);
    // Anything other than None leads to the same fade and slide. Outside a window the change is
    // made at once.
    bool animate = u.animation != TableViewRowAnimation::None && window() && Animator::areAnimationsEnabled();
    for (auto& cell : leaving) {
        if (!animate) {
            cell->removeFromSuperview();
            m_reuse.enqueue(cell);
        } else {
            // Fading cells stay in the view tree but are no longer in m_visible. This list lets a
            // reload or the destructor still reach them.
            m_dying.push_back(cell);
        }
    }
    if (!animate) {
        layoutVisible();
        return;
    }
    // The completion may run after the table has gone, so it holds the table weakly and the cells
    // strongly.
    std::weak_ptr<View> weak = weak_from_this();
    auto dying = leaving;
    Animator::animate(kUpdateAnimationDuration, [&] {
        // Laying out inside the animation block makes the remaining cells travel to their new
        // places while the leaving ones fade.
        layoutVisible();
        for (auto& cell : dying)
            cell->setAlpha(0);
    }, [weak, dying](bool) {
        auto self = std::static_pointer_cast<TableView>(weak.lock());
        for (auto& cell : dying) {
            cell->removeFromSuperview();
            // Opacity is restored before the cell goes back for reuse, or the next row to get it
            // would be invisible.
            cell->setAlpha(1);
            if (!self)
                continue;
            auto it = std::find(self->m_dying.begin(), self->m_dying.end(), cell);
            // A cell no longer in the list was taken over by a reload in the meantime and must not
            // be enqueued here.
            if (it == self->m_dying.end())
                continue;
            self->m_dying.erase(it);
            self->m_reuse.enqueue(cell);
        }
    });
}

// ---- selection ----

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (m_selected.empty())
        return std::nullopt;
    // With several rows selected this is the one that sorts first, not the one chosen last.
    return *m_selected.begin();
}

// Selection made by code: the delegate is not told, unlike in selectFromUser. In single selection
// mode the other rows are deselected first.
void TableView::selectRowAtIndexPath(const IndexPath& ip, bool animated, TableViewScrollPosition position)
{
    reloadIfNeeded();
    if (!validIndexPath(ip))
        return;
    if (!m_allowsMultipleSelection) {
        // Iterates over a copy, as deselecting erases from the set.
        for (auto& other : std::set(m_selected))
            if (other != ip)
                deselectRowAtIndexPath(other, animated);
    }
    m_selected.insert(ip);
    if (auto it = m_visible.find(ip); it != m_visible.end())
        it->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated)
{
    m_selected.erase(ip);
    if (auto it = m_visible.find(ip); it != m_visible.end())
        it->second->setSelected(false, animated);
}

void TableView::selectFromUser(const IndexPath& ip)
{
    auto dl = delegate();
    // The delegate may drop the last reference to the table in one of these callbacks, so it is
    // kept alive until the method returns.
    auto keep = weak_from_this().lock();
    // The delegate may pick another row or refuse with an empty result. The answer is checked
    // afterwards because it can name any row.
    std::optional<IndexPath> target = dl ? dl->willSelectRowAtIndexPath(*this, ip) : std::optional(ip);
    if (!target || !validIndexPath(*target))
        return;
    // With multiple selection a tap on a selected row takes it out again. In single mode such a
    // tap reports the selection once more.
    if (m_allowsMultipleSelection && m_selected.count(*target)) {
        deselectRowAtIndexPath(*target, false);
        if (dl)
            dl->didDeselectRowAtIndexPath(*this, *target);
        return;
    }
    if (!m_allowsMultipleSelection) {
        for (auto& other : std::set(m_selected)) {
            if (other == *target)
                continue;
            deselectRowAtIndexPath(other, false);
            if (dl)
                dl->didDeselectRowAtIndexPath(*this, other);
        }
    }
    // The state is complete before the delegate hears of it, so a callback that deselects the row
    // again has the last word.
    m_selected.insert(*target);
    if (auto it = m_visible.find(*target); it != m_visible.end())
        it->second->setSelected(true, false);
    if (dl)
        dl->didSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesBegan(const std::vector<Touch>& touches)
{
    m_swallowTouch = false;
    m_touchRow.reset();
    if (m_confirming) {
        // A touch anywhere else first puts the delete button away.
        hideDeleteConfirmation();
        // The rest of this touch is ignored as well, so the tap that closes the button does not
        // also select the row below it.
        m_swallowTouch = true;
        return;
    }
    // A touch that lands while the content is decelerating serves to stop it and selects nothing.
    if (!m_allowsSelection || (m_editing && !m_allowsSelectionDuringEditing) || isDecelerating())
        return;
    auto ip = indexPathForRowAtPoint(touches.front().location(this));
    if (!ip)
        return;
    auto dl = delegate();
    if (dl && !dl->shouldHighlightRowAtIndexPath(*this, *ip))
        return;
    // Remembered so that the end of the touch can check that the finger is still on the same row.
    m_touchRow = ip;
    if (auto it = m_visible.find(*ip); it != m_visible.end())
        it->second->setHighlighted(true);
}

void TableView::touchesMoved(const std::vector<Touch>&) {}

void TableView::touchesEnded(const std::vector<Touch>& touches)
{
    if (m_swallowTouch) {
        m_swallowTouch = false;
        return;
    }
    if (!m_touchRow)
        return;
    IndexPath ip = *m_touchRow;
    // Reset before the selection callbacks run, so nothing they trigger finds a stale row.
    m_touchRow.reset();
    if (auto it = m_visible.find(ip); it != m_visible.end())
        it->second->setHighlighted(false);
    auto now = indexPathForRowAtPoint(touches.front().location(this));
    // Lifting the finger on another row, or on none, selects nothing.
    if (now == ip)
        selectFromUser(ip);
}

void TableView::touchesCancelled(const std::vector<Touch>&)
{
    m_swallowTouch = false;
    if (!m_touchRow)
        return;
    // A touch taken away, for instance by a drag, only removes the highlight and leaves the
    // selection alone.
    if (auto it = m_visible.find(*m_touchRow); it != m_visible.end())
        it->second->setHighlighted(false);
    m_touchRow.reset();
}

// ---- editing ----

void TableView::setEditing(bool editing, bool)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    // Closed while the cells still have their old setup; the loop below then switches them to the
    // new mode.
    hideDeleteConfirmation();
    for (auto& [ip, cell] : m_visible)
        configureCell(*cell, ip);
    setNeedsLayout();
}

void TableView::showDeleteConfirmation(const IndexPath& ip)
{
    if (m_confirming == ip)
        return;
    // At most one row shows its button, so the previous one is closed first.
    hideDeleteConfirmation();
    m_confirming = ip;
    // A row out of sight needs nothing more now, because configureCell reads m_confirming when its
    // cell appears.
    if (auto it = m_visible.find(ip); it != m_visible.end())
        configureCell(*it->second, ip);
}

void TableView::hideDeleteConfirmation()
{
    if (!m_confirming)
        return;
    IndexPath ip = *m_confirming;
    m_confirming.reset();
    if (auto it = m_visible.find(ip); it != m_visible.end())
        it->second->showDeleteConfirmation(false, {});
}

void TableView::commitDelete(TableViewCell& cell)
{
    // Found from the cell at the moment of the tap, so earlier insertions or deletions do not lead
    // to the wrong row.
    auto ip = indexPathForCell(&cell);
    if (!ip)
        return;
    auto keep = weak_from_this().lock();
    hideDeleteConfirmation();
    // The table does not remove the row itself. The data source is expected to change its data and
    // then call deleteRows or reload. The table is kept alive meanwhile in case the callback
    // releases it.
    if (auto ds = dataSource())
        ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *ip);
}

void TableView::reorderChanged(TableViewCell& cell, PanGestureRecognizer& pan)
{
    switch (pan.state()) {
    case GestureRecognizerState::Began: {
        auto ip = indexPathForCell(&cell);
        if (!ip)
            return;
        m_reorderFrom = ip;
        // The starting centre is stored once and the whole translation added to it each time, so
        // limiting the position at an edge does not make the cell drift from the finger.
        m_reorderStartY = cell.centerY();
        // Raised so that the dragged row passes over its neighbours.
        bringSubviewToFront(&cell);
        break;
    }
    case GestureRecognizerState::Changed: {
        if (!m_reorderFrom)
            return;
        double y = m_reorderStartY + pan.translationInView(this).y;
        y = std::clamp(y, 0.0, std::max(0.0, contentSize().height));
        cell.setCenterY(y);
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        if (!m_reorderFrom)
            return;
        IndexPath from = *m_reorderFrom;
        m_reorderFrom.reset();
        double y = cell.centerY();
        // The destination: the section under the row's centre, at the place
        // among that section's other rows that the centre has passed.
        IndexPath to = from;
        if (pan.state() == GestureRecognizerState::Ended && !m_sections.empty()) {
            // Ends as the last section that starts at or above the centre, and stays 0 when the
            // centre is above them all.
            int64_t s = 0;
            for (size_t i = 0; i < m_sections.size(); ++i)
                if (y >= m_sections[i].top)
                    s = int64_t(i);
            auto& sec = m_sections[size_t(s)];
            int64_t row = 0;
            for (int64_t r = 0; r < sec.rows; ++r) {
                // The dragged row itself is left out, so the result is its place among the others.
                // With rows of 44, dragging row 0 to a centre of 100 passes the middle of row 1 at
                // 66 but not that of row 2 at 110, which gives row 1.
                if (IndexPath { s, r } == from)
                    continue;
                if (sec.rowTops[size_t(r)] + sec.rowHeights[size_t(r)] / 2 < y)
                    ++row;
            }
            to = { s, row };
        }
        if (to != from) {
            if (auto ds = dataSource())
                ds->moveRowAtIndexPath(*this, from, to);
            // The data source has already moved its data: the table moves
            // its row to match without asking again.
            auto& src = m_sections[size_t(from.section)];
            // The height travels with the row, so the delegate is not asked for it again.
            double h = src.rowHeights[size_t(from.row)];
            src.rowHeights.erase(src.rowHeights.begin() + from.row);
            src.rows -= 1;
            auto& dst = m_sections[size_t(to.section)];
            // The target counts rows without the dragged one, so the height has to be taken out
            // before it is put in.
            dst.rowHeights.insert(dst.rowHeights.begin() + to.row, h);
            dst.rows += 1;
            auto remap = [&](IndexPath ip) -> IndexPath {
                if (ip == from)
                    return to;
                // The two steps must stay in this order: first close the gap, then open the new
                // place. Moving row 0 to 2 in one section turns 1 into 0 and 2 into 1, while row 3
                // first becomes 2 and then 3 again.
                if (ip.section == from.section && ip.row > from.row)
                    ip.row -= 1;
                if (ip.section == to.section && ip.row >= to.row)
                    ip.row += 1;
                return ip;
            };
            std::map<IndexPath, std::shared_ptr<TableViewCell>> visible;
            for (auto& [ip, c] : m_visible)
                visible[remap(ip)] = c;
            m_visible = std::move(visible);
            std::set<IndexPath> selected;
            for (auto& ip : m_selected)
                selected.insert(remap(ip));
            m_selected = std::move(selected);
            // Positions from the kept heights.
            double yy = m_tableHeader ? m_tableHeader->height() : 0;
            // All sections are walked, since a move between sections also shifts those in between.
            // The total height stays the same, so the content size needs no change.
            for (auto& sec : m_sections) {
                sec.top = yy;
                yy += sec.headerHeight;
                sec.rowsTop = yy;
                sec.rowTops.resize(size_t(sec.rows));
                for (int64_t r = 0; r < sec.rows; ++r) {
                    sec.rowTops[size_t(r)] = yy;
                    yy += sec.rowHeights[size_t(r)];
                }
                yy += sec.footerHeight;
                sec.bottom = yy;
            }
        }
        // Runs for a cancelled or unchanged drag too, and it is what brings the dropped cell from
        // the finger's position back to a row's place.
        layoutVisible();
        break;
    }
    default:
        break;
    }
}

} // namespace ui
