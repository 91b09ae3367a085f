#pragma once
// ui::TableViewCell: one row of a table, as the platform's table cell. Its
// content view holds the text label, the detail label and the image view
// (laid out by the cell's style) and whatever a subclass adds; an accessory
// (disclosure chevron, checkmark or a custom view) sits at the right. The
// cell shows its selected background while highlighted or selected, and in
// editing mode a delete control at the left and a reorder handle at the
// right.
//
// Differences from the platform: the labels and image view are made for
// every style (the detail label stays hidden in the default style).
#include "platform/ui/core/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewCell : public View {
public:
    static constexpr double kEditingControlWidth = 38;
    // Between a Value1 row's title and its detail when the detail is cut.
    static constexpr double kValue1Gap = 10;
    static constexpr double kReorderControlWidth = 38;
    static constexpr double kDeleteButtonWidth = 74;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    ~TableViewCell() override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    TableViewCellStyle style() const { return m_style; }

    View& contentView() { return *m_contentView; }
    const std::shared_ptr<View>& contentViewShared() const { return m_contentView; }
    Label& textLabel();
    Label& detailTextLabel();
    ImageView& imageView();

    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle s) { m_selectionStyle = s; }
    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown while highlighted or selected; made on first use (light grey).
    const std::shared_ptr<View>& selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);
    bool showingDeleteConfirmation() const { return m_showingDelete; }

    // Called by the table before the cell is handed out again.
    virtual void prepareForReuse();

    std::string className() const override { return "TableViewCell"; }

    // ---- used by the table ----
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    void setTableView(TableView* table) { m_table = table; }
    TableView* tableView() const { return m_table; }
    void setShowsSeparator(bool shows, const Color& color);
    // Editing controls for the current row.
    void setEditingControls(TableViewCellEditingStyle style, bool movable);
    void showDeleteConfirmation(bool show, const std::string& title);
    // The reorder handle, when shown.
    View* reorderControl() const { return m_reorderControl.get(); }
    View* deleteConfirmationButton() const { return m_deleteButton.get(); }
    View* editingControl() const { return m_editingControl.get(); }
    std::function<void(TableViewCell&)> onDeleteConfirmed;
    std::function<void(TableViewCell&)> onEditingControlTapped;

protected:
    void layoutSubviews() override;

private:
    void updateHighlightLook();
    void ensureAccessoryView();

    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    std::shared_ptr<View> m_accessoryView;   // set by the user
    std::shared_ptr<View> m_standardAccessory; // drawn for accessoryType
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    std::shared_ptr<View> m_separator;
    std::shared_ptr<View> m_editingControl;
    std::shared_ptr<View> m_reorderControl;
    std::shared_ptr<View> m_deleteButton;
    EdgeInsets m_separatorInset { 0, 15, 0, 0 };
    TableViewCellEditingStyle m_editingStyle = TableViewCellEditingStyle::None;
    bool m_movable = false;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_showingDelete = false;
    TableView* m_table = nullptr;
};

} // namespace ui
