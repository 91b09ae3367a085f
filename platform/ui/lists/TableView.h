#pragma once
// ui::TableView: a vertical list of rows in sections, as the platform's table
// view. A data source gives the sections, rows and cells; a delegate gives
// heights and header and footer views and hears of selection. Only the rows
// on screen have cells; cells that scroll away go to a pool per reuse
// identifier and come back through dequeueReusableCell.
//
// Row heights are asked for every row on each reload and batch update.
// Batch updates (insert, delete, reload and move of rows and sections) are
// checked against the data source's new counts; a mismatch, which the
// platform treats as a fatal inconsistency, is logged and answered with a
// full reload. Selecting, swipe-to-delete, editing mode with delete and
// reorder controls all work from the window's touches.
//
// Differences from the platform: no estimated heights, no index titles, no
// header/footer view reuse. A row offers deletion or moving only when the
// data source says canEditRow / canMoveRow (the platform infers a default
// from the presence of its commit and move operations).
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ReuseQueue.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/VisibleCells.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {

class TableView;
class PanGestureRecognizer;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int64_t numberOfSectionsInTableView(TableView& tableView)
    {
        (void)tableView;
        return 1;
    }
    virtual int64_t numberOfRowsInSection(TableView& tableView, int64_t section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    virtual std::string titleForHeaderInSection(TableView& tableView, int64_t section)
    {
        (void)tableView, (void)section;
        return {};
    }
    virtual std::string titleForFooterInSection(TableView& tableView, int64_t section)
    {
        (void)tableView, (void)section;
        return {};
    }
    virtual bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView, (void)indexPath;
        return false;
    }
    virtual bool canMoveRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView, (void)indexPath;
        return false;
    }
    virtual void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, const IndexPath& indexPath)
    {
        (void)tableView, (void)style, (void)indexPath;
    }
    virtual void moveRowAtIndexPath(TableView& tableView, const IndexPath& from, const IndexPath& to)
    {
        (void)tableView, (void)from, (void)to;
    }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A negative height means "the table's default".
    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView, (void)indexPath;
        return -1;
    }
    virtual double heightForHeaderInSection(TableView& tableView, int64_t section)
    {
        (void)tableView, (void)section;
        return -1;
    }
    virtual double heightForFooterInSection(TableView& tableView, int64_t section)
    {
        (void)tableView, (void)section;
        return -1;
    }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int64_t section)
    {
        (void)tableView, (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& tableView, int64_t section)
    {
        (void)tableView, (void)section;
        return nullptr;
    }
    virtual void willDisplayCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath)
    {
        (void)tableView, (void)cell, (void)indexPath;
    }
    virtual void didEndDisplayingCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath)
    {
        (void)tableView, (void)cell, (void)indexPath;
    }
    virtual bool shouldHighlightRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView, (void)indexPath;
        return true;
    }
    // Returns the row to select instead, or nothing to select none.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView;
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { (void)tableView, (void)indexPath; }
    virtual void didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { (void)tableView, (void)indexPath; }
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView, (void)indexPath;
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButton(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView, (void)indexPath;
        return "删除";
    }
};

class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kPlainSectionHeaderHeight = 22;
    static constexpr double kGroupedSectionHeaderHeight = 18;
    static constexpr double kUpdateAnimationDuration = 0.3;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);

    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeader; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooter; }
    void setTableFooterView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);

    // Reuse.
    using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
    void registerCell(const std::string& identifier, CellFactory factory);
    // A pooled cell, or nothing.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // A pooled cell, or one made by the registered factory (nothing when no
    // factory is registered).
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);

    // Data.
    void reloadData();
    int64_t numberOfSections();
    int64_t numberOfRowsInSection(int64_t section);
    void beginUpdates();
    void endUpdates();
    void insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void moveRow(const IndexPath& from, const IndexPath& to);
    void insertSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
    void reloadSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);

    // Geometry (content coordinates).
    Rect rectForSection(int64_t section);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForHeaderInSection(int64_t section);
    Rect rectForFooterInSection(int64_t section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The header or footer view on screen for the section, if any.
    View* headerViewForSection(int64_t section) const;
    View* footerViewForSection(int64_t section) const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection (in code: the delegate is not told).
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return { m_selected.begin(), m_selected.end() }; }
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Editing.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    // The row whose delete button is showing (swipe-to-delete).
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return m_confirming; }
    void hideDeleteConfirmation();

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

    std::string className() const override { return "TableView"; }

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override;
    void boundsDidChange(const Rect& old) override;

private:
    friend class TableSwipeToDelete;
    struct Section {
        int64_t rows = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
        std::vector<double> rowTops; // content y of each row
        double top = 0;              // content y of the header
        double rowsTop = 0;          // content y of the first row
        double bottom = 0;           // content y after the footer
        bool hasHeaderContent = false;
        bool hasFooterContent = false;
    };
    struct Updates {
        std::set<int64_t> deleteSections, insertSections, reloadSections;
        std::set<IndexPath> deleteRows, insertRows, reloadRows;
        std::vector<std::pair<IndexPath, IndexPath>> moves;
        TableViewRowAnimation animation = TableViewRowAnimation::Automatic;
    };

    void reloadIfNeeded();
    void computeGeometry(std::vector<Section>& sections);
    void placeTableViews();
    void layoutVisible();
    void ensureVisibleLaidOut();
    void recycle(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell);
    void configureCell(TableViewCell& cell, const IndexPath& indexPath);
    std::shared_ptr<View> makeHeaderFooter(int64_t section, bool header);
    void dropHeadersAndFooters();
    void applyUpdates();
    bool validIndexPath(const IndexPath& indexPath) const;
    void selectFromUser(const IndexPath& indexPath);
    void showDeleteConfirmation(const IndexPath& indexPath);
    void commitDelete(TableViewCell& cell);
    void reorderChanged(TableViewCell& cell, PanGestureRecognizer& pan);

    TableViewStyle m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    double m_rowHeight = kDefaultRowHeight;
    double m_sectionHeaderHeight;
    double m_sectionFooterHeight;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    Color m_separatorColor = Color::rgb(200, 199, 204);
    EdgeInsets m_separatorInset { 0, 15, 0, 0 };
    std::shared_ptr<View> m_tableHeader;
    std::shared_ptr<View> m_tableFooter;
    std::shared_ptr<View> m_backgroundView;

    bool m_needsReload = true;
    bool m_laying = false;
    // The rows of the layout pass under way: a delegate that asks for the
    // visible rows from willDisplayCell gets all the rows of this pass, as
    // on the platform, not only the cells placed so far (an appearing-row
    // effect keyed on "the last visible row" would otherwise take every row
    // of a first display for the last one).
    std::optional<std::vector<IndexPath>> m_rowsBeingLaidOut;
    std::vector<Section> m_sections;
    VisibleCells<TableViewCell> m_visible;
    std::map<int64_t, std::shared_ptr<View>> m_headers;
    std::map<int64_t, std::shared_ptr<View>> m_footers;
    std::vector<std::shared_ptr<TableViewCell>> m_dying;
    ReuseQueue<TableViewCell> m_reuse;

    int m_updateDepth = 0;
    Updates m_updates;

    std::set<IndexPath> m_selected;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    bool m_allowsSelectionDuringEditing = false;
    std::optional<IndexPath> m_touchRow;
    bool m_swallowTouch = false;

    bool m_editing = false;
    std::optional<IndexPath> m_confirming;
    std::shared_ptr<PanGestureRecognizer> m_swipeToDelete;
    std::optional<IndexPath> m_reorderFrom;
    double m_reorderStartY = 0;
};

} // namespace ui
