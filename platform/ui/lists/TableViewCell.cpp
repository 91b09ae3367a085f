/*
 * Builds a table row from child views that come and go with its state, and places them in a single
 * layout pass. The labels and the image view are made the first time they are asked for; the
 * accessory, editing controls, delete button and separator are made or dropped by their setters.
 * Those setters mostly record state and ask for layout, and layoutSubviews then works out from the
 * children that exist how much room the content view keeps. Selection and highlight take another
 * path: both flags meet in updateHighlightLook, which adds or removes the selected background at
 * once. Taps on the delete button and the minus go out through the two callbacks.
 */
#include "platform/ui/lists/TableViewCell.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

namespace ui {

namespace {

// Used for the left and right edge of the content, the gap after the image, and the space to the
// right of a custom accessory view.
constexpr double kCellMargin = 15;
// The whole column a standard accessory takes. Layout adds no margin to it, so the drawing is
// centred in these 33 points and gets its spacing from them.
constexpr double kAccessoryWidth = 33;

// The chevron or checkmark of a standard accessory type.
class AccessoryView : public View {
public:
    explicit AccessoryView(TableViewCellAccessoryType type)
        : View(Rect(0, 0, kAccessoryWidth, 20))
        , m_type(type)
    {
        // Touches pass to the cell behind, so a tap on the mark counts as a tap on the row.
        setUserInteractionEnabled(false);
    }
    std::string className() const override { return "TableViewCellAccessory"; }

protected:
    void drawRect(Canvas& canvas, const Rect&) override
    {
        Rect b = bounds();
        double cx = b.midX(), cy = b.midY();
        // Shapes are placed from the centre of the bounds. In the initial 33 by 20 box the centre
        // is (16.5, 10), so the chevron runs from (13.5, 3.5) to its tip at (19.5, 10) and back to
        // (13.5, 16.5).
        switch (m_type) {
        case TableViewCellAccessoryType::DisclosureIndicator:
            canvas.drawLine({ cx - 3, cy - 6.5 }, { cx + 3, cy }, Color::rgb(199, 199, 204), 2);
            canvas.drawLine({ cx + 3, cy }, { cx - 3, cy + 6.5 }, Color::rgb(199, 199, 204), 2);
            break;
        case TableViewCellAccessoryType::Checkmark:
            canvas.drawLine({ cx - 6, cy }, { cx - 2, cy + 5 }, tintColor(), 2);
            canvas.drawLine({ cx - 2, cy + 5 }, { cx + 6, cy - 6 }, tintColor(), 2);
            break;
        case TableViewCellAccessoryType::DetailButton:
        case TableViewCellAccessoryType::DetailDisclosureButton:
            canvas.strokeEllipse({ cx - 11, cy - 11, 22, 22 }, tintColor(), 1);
            canvas.fillRect({ cx - 1, cy - 2, 2, 8 }, tintColor());
            canvas.fillEllipse({ cx - 1.5, cy - 7, 3, 3 }, tintColor());
            break;
        case TableViewCellAccessoryType::None:
            break;
        }
    }

private:
    TableViewCellAccessoryType m_type;
};

// The red round "minus" shown at the left of an editable row in editing mode.
class EditingControl : public Control {
public:
    EditingControl()
        : Control(Rect(0, 0, TableViewCell::kEditingControlWidth, 44))
    {
    }
    std::string className() const override { return "TableViewCellEditingControl"; }

protected:
    void drawRect(Canvas& canvas, const Rect&) override
    {
        Rect b = bounds();
        // A 22-point disc about the centre, whatever the row height: at 38 by 60 it covers x 8 to
        // 30 and y 19 to 41.
        Rect circle { b.midX() - 11, b.midY() - 11, 22, 22 };
        canvas.fillEllipse(circle, Color::rgb(255, 59, 48));
        canvas.fillRect({ circle.midX() - 6, circle.midY() - 1, 12, 2 }, Color::whiteColor());
    }
};

// Three grey bars: the handle that drags a row to another place.
class ReorderControl : public View {
public:
    ReorderControl()
        : View(Rect(0, 0, TableViewCell::kReorderControlWidth, 44))
    {
    }
    std::string className() const override { return "TableViewCellReorderControl"; }

protected:
    void drawRect(Canvas& canvas, const Rect&) override
    {
        Rect b = bounds();
        // The offsets -5, 0 and 5 from the middle give bars whose tops lie at -5.5, -0.5 and 4.5,
        // each 1.5 points thick.
        for (int i = -1; i <= 1; ++i)
            canvas.fillRect({ b.midX() - 9, b.midY() + i * 5 - 0.5, 18, 1.5 }, Color::rgb(199, 199, 204));
    }
};

} // namespace

// The content view is made here and is not replaced later, which is what lets contentView() and
// layoutSubviews dereference it without a check. The 320 by 44 frame is a starting size; the
// children follow the cell's bounds at each layout.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44))
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::whiteColor());
    m_contentView = std::make_shared<View>(bounds());
    addSubview(m_contentView);
}

TableViewCell::~TableViewCell() = default;

// Made on first call and kept for the life of the cell, so the reference stays good that long. The
// style decides the look at creation: Value2 gets a 12-point, tinted, right-aligned title, the
// others 17 points with the label's own defaults. Merely calling this adds a subview and asks for
// layout.
Label& TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = std::make_shared<Label>();
        m_textLabel->setFont(Font::systemFontOfSize(m_style == TableViewCellStyle::Value2 ? 12 : 17));
        if (m_style == TableViewCellStyle::Value2) {
            m_textLabel->setTextColor(tintColor());
            m_textLabel->setTextAlignment(TextAlignment::Right);
        }
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return *m_textLabel;
}

Label& TableViewCell::detailTextLabel()
{
    if (!m_detailLabel) {
        m_detailLabel = std::make_shared<Label>();
        // Subtitle and Value2 use 12 points; Value1 and Default use 17.
        bool small = m_style == TableViewCellStyle::Subtitle || m_style == TableViewCellStyle::Value2;
        m_detailLabel->setFont(Font::systemFontOfSize(small ? 12 : 17));
        if (m_style == TableViewCellStyle::Value1) {
            m_detailLabel->setTextColor(Color::rgb(142, 142, 147));
            m_detailLabel->setTextAlignment(TextAlignment::Right);
        }
        // In the default style the label exists so that callers can write to it, but it stays
        // hidden and layoutSubviews gives it no frame.
        m_detailLabel->setHidden(m_style == TableViewCellStyle::Default);
        m_contentView->addSubview(m_detailLabel);
        setNeedsLayout();
    }
    return *m_detailLabel;
}

// Asking for the view does not indent the text yet; layoutSubviews leaves room for it once it
// holds an image.
ImageView& TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = std::make_shared<ImageView>();
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return *m_imageView;
}

// The drawn accessory takes its type at construction, so a change of type throws the old view away
// and lets ensureAccessoryView make another. With None nothing is made.
void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    if (m_standardAccessory)
        m_standardAccessory->removeFromSuperview();
    m_standardAccessory.reset();
    ensureAccessoryView();
    setNeedsLayout();
}

// A custom view takes precedence over the standard accessory. Passing null brings the standard one
// back, because accessoryType is kept while the custom view is in place.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    ensureAccessoryView();
    setNeedsLayout();
}

// Keeps at most one of the two accessories in the cell. A type set while a custom view is present
// is only remembered; its view is made here once the custom one is gone.
void TableViewCell::ensureAccessoryView()
{
    if (m_accessoryView) {
        // Taken out of the cell but still held, so it can be put back without being made again.
        if (m_standardAccessory)
            m_standardAccessory->removeFromSuperview();
        if (m_accessoryView->superview() != this)
            addSubview(m_accessoryView);
        return;
    }
    if (m_accessoryType != TableViewCellAccessoryType::None && !m_standardAccessory) {
        m_standardAccessory = std::make_shared<AccessoryView>(m_accessoryType);
        addSubview(m_standardAccessory);
    }
    // Reached with a detached view after a custom accessory was cleared: the old standard one is
    // still held and needs adding again.
    if (m_standardAccessory && m_standardAccessory->superview() != this)
        addSubview(m_standardAccessory);
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        m_backgroundView->setUserInteractionEnabled(false);
        // Index 0 puts it behind everything, including a selected background that is already
        // showing.
        insertSubview(m_backgroundView, 0);
    }
    setNeedsLayout();
}

// Makes the grey default if none is held, but does not add it to the cell; updateHighlightLook
// does that.
const std::shared_ptr<View>& TableViewCell::selectedBackgroundView()
{
    if (!m_selectedBackgroundView) {
        m_selectedBackgroundView = std::make_shared<View>();
        m_selectedBackgroundView->setBackgroundColor(Color::rgb(217, 217, 217));
        m_selectedBackgroundView->setUserInteractionEnabled(false);
    }
    return m_selectedBackgroundView;
}

// The old view must leave the cell before its pointer is overwritten, or it would stay on screen
// with nothing here to remove it. Passing null returns to the grey default, made when it is next
// needed.
void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setUserInteractionEnabled(false);
    updateHighlightLook();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset)
{
    m_separatorInset = inset;
    setNeedsLayout();
}

// The animation flag is ignored here and the look changes at once. Selected and highlighted are
// separate flags, so ending a highlight on a selected row leaves the background in place.
void TableViewCell::setSelected(bool selected, bool)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateHighlightLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    updateHighlightLook();
}

// Derives the look from both flags and the selection style. For example, selected = true and
// highlighted = false shows the background, unless the style is None. The labels and the image
// view are switched along with it.
void TableViewCell::updateHighlightLook()
{
    bool show = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    if (show) {
        auto& bg = selectedBackgroundView();
        // No layout is requested by this method, so the frame has to be given now rather than left
        // to layoutSubviews.
        bg->setFrame(bounds());
        // Goes just above the background view if there is one, otherwise to the very back, so that
        // the content stays in front. The superview check avoids inserting it again when the
        // second flag is set.
        if (bg->superview() != this)
            insertSubview(bg, m_backgroundView && m_backgroundView->superview() == this ? 1 : 0);
    } else if (m_selectedBackgroundView) {
        m_selectedBackgroundView->removeFromSuperview();
    }
    if (m_textLabel)
        m_textLabel->setHighlighted(show);
    if (m_detailLabel)
        m_detailLabel->setHighlighted(show);
    if (m_imageView)
        m_imageView->setHighlighted(show);
    setNeedsDisplay();
}

// The flag must change before setEditingControls runs, because that method reads it. The stored
// style and movability are passed back in, so controls configured before editing began appear now.
void TableViewCell::setEditing(bool editing, bool)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    // Leaving editing mode also closes an open delete button. The button does not itself depend on
    // editing mode, so a swipe can show it outside that mode.
    if (!editing)
        showDeleteConfirmation(false, {});
    setEditingControls(m_editingStyle, m_movable);
}

// Makes each control when it becomes due and drops it when it no longer is; repeated calls keep
// the same views. Only the Delete style gets a control at the left, and nothing appears until the
// cell is editing.
void TableViewCell::setEditingControls(TableViewCellEditingStyle style, bool movable)
{
    m_editingStyle = style;
    m_movable = movable;
    bool showMinus = m_editing && style == TableViewCellEditingStyle::Delete;
    if (showMinus && !m_editingControl) {
        auto control = std::make_shared<EditingControl>();
        // Holds a bare pointer to the cell, so the child does not keep its owner alive. The
        // callback is looked up at tap time and may be set after the control is made.
        control->addAction([this](Control&) {
            if (onEditingControlTapped)
                onEditingControlTapped(*this);
        }, ControlEvent::TouchUpInside);
        m_editingControl = control;
        addSubview(m_editingControl);
    } else if (!showMinus && m_editingControl) {
        m_editingControl->removeFromSuperview();
        // The pointer must be cleared too: layoutSubviews reserves the left column whenever it is
        // set.
        m_editingControl.reset();
    }
    bool showHandle = m_editing && movable;
    if (showHandle && !m_reorderControl) {
        m_reorderControl = std::make_shared<ReorderControl>();
        addSubview(m_reorderControl);
    } else if (!showHandle && m_reorderControl) {
        m_reorderControl->removeFromSuperview();
        m_reorderControl.reset();
    }
    setNeedsLayout();
}

// Does nothing if the state is unchanged, so a new title given while the button is showing has no
// effect. When hiding, the title is not used.
void TableViewCell::showDeleteConfirmation(bool show, const std::string& title)
{
    if (show == m_showingDelete)
        return;
    m_showingDelete = show;
    if (show) {
        auto button = std::make_shared<Button>();
        button->setBackgroundColor(Color::rgb(255, 59, 48));
        button->setTitle(title);
        button->setTitleColor(Color::whiteColor());
        button->addAction([this](Control&) {
            if (onDeleteConfirmed)
                onDeleteConfirmed(*this);
        }, ControlEvent::TouchUpInside);
        m_deleteButton = button;
        addSubview(m_deleteButton);
    } else if (m_deleteButton) {
        m_deleteButton->removeFromSuperview();
        m_deleteButton.reset();
    }
    setNeedsLayout();
}

// The view is made once and recoloured on later calls; hiding drops it altogether.
void TableViewCell::setShowsSeparator(bool shows, const Color& color)
{
    if (!shows) {
        if (m_separator)
            m_separator->removeFromSuperview();
        m_separator.reset();
        return;
    }
    if (!m_separator) {
        m_separator = std::make_shared<View>();
        m_separator->setUserInteractionEnabled(false);
        addSubview(m_separator);
    }
    m_separator->setBackgroundColor(color);
    setNeedsLayout();
}

// Clears the states that belong to the last row's interaction. Texts, image, accessory and editing
// state remain, so whoever fills the cell for a new row must set or clear them.
void TableViewCell::prepareForReuse()
{
    setHighlighted(false);
    setSelected(false);
    showDeleteConfirmation(false, {});
}

// Takes the side columns off the width first, then places the labels inside what is left. The
// content view's frame has to be set before its bounds are read for the labels.
void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    double w = b.size.width, h = b.size.height;
    double left = m_editingControl ? kEditingControlWidth : 0;
    double right = 0;
    View* accessory = m_accessoryView ? m_accessoryView.get() : m_standardAccessory.get();
    // The reorder handle has the right column to itself. Without it, an editing cell lets the
    // content run to the right edge, since the accessory is hidden.
    if (m_reorderControl) {
        right = kReorderControlWidth;
        m_reorderControl->setFrame({ w - right, 0, right, h });
    } else if (accessory && !m_editing) {
        Size s = accessory->bounds().size;
        // A custom view keeps its own width and gets a margin; the standard one is flush. A
        // 20-point custom view in a 320-point cell sits at x = 285 and leaves 285 points for the
        // content.
        double aw = m_accessoryView ? s.width : kAccessoryWidth;
        double margin = m_accessoryView ? kCellMargin : 0;
        accessory->setFrame({ w - aw - margin, (h - s.height) / 2, aw, s.height });
        right = aw + margin;
    }
    // Hidden rather than removed, so the next layout after editing ends shows it again.
    if (accessory)
        accessory->setHidden(m_editing);
    if (m_editingControl)
        m_editingControl->setFrame({ 0, 0, kEditingControlWidth, h });
    // The content slides left instead of shrinking. With the minus showing, its left edge moves
    // from 38 to 38 - 74 = -36 while its width stays the same.
    double shift = m_showingDelete ? kDeleteButtonWidth : 0;
    m_contentView->setFrame({ left - shift, 0, w - left - right, h });
    if (m_deleteButton) {
        m_deleteButton->setFrame({ w - kDeleteButtonWidth, 0, kDeleteButtonWidth, h });
        // The button shares the right edge with the accessory and the reorder handle, and has to
        // cover them.
        bringSubviewToFront(m_deleteButton.get());
    }
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);

    // The standard labels and image, by style.
    Rect c = m_contentView->bounds();
    double x = kCellMargin;
    // An image view without an image takes no room. With a 30-point image the text starts at 15 +
    // 30 + 15 = 60.
    if (m_imageView && m_imageView->image()) {
        Size s = m_imageView->image()->size();
        m_imageView->setFrame({ kCellMargin, (c.size.height - s.height) / 2, s.width, s.height });
        x = kCellMargin + s.width + kCellMargin;
    }
    // Clamped because a wide image or a narrow cell could make it negative. At 320 points with no
    // image or side column it is 290.
    double textWidth = std::max(0.0, c.size.width - x - kCellMargin);
    bool detailShown = m_detailLabel && m_style != TableViewCellStyle::Default;
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame({ x, 0, textWidth, c.size.height });
        break;
    case TableViewCellStyle::Subtitle: {
        // Title and detail are centred as one block. In a 60-point row with heights 20 and 14, top
        // is 13, so the title covers 13 to 33 and the detail 33 to 47. An empty detail counts as
        // 0, which centres the title alone.
        double th = m_textLabel ? m_textLabel->sizeThatFits({ textWidth, 0 }).height : 0;
        double dh = detailShown && !m_detailLabel->text().empty() ? m_detailLabel->sizeThatFits({ textWidth, 0 }).height : 0;
        double top = (c.size.height - th - dh) / 2;
        if (m_textLabel)
            m_textLabel->setFrame({ x, top, textWidth, th });
        if (detailShown)
            m_detailLabel->setFrame({ x, top + th, textWidth, dh });
        break;
    }
    case TableViewCellStyle::Value1: {
        double dw = detailShown ? std::min(textWidth, m_detailLabel->sizeThatFits({ textWidth, c.size.height }).width) : 0;
        // The title keeps its width: a detail too long for the rest (her
        // long name) is cut short of it, never drawn over it.
        if (m_textLabel && !m_textLabel->isHidden() && !m_textLabel->text().empty()) {
            // With 290 points, an 80-point title and a detail wanting 400, the detail is first
            // held to 290 and then to 290 - 80 - 10 = 200. The title's frame gets the remaining
            // 90, gap included.
            const double title = std::min(textWidth, m_textLabel->sizeThatFits({ textWidth, c.size.height }).width);
            dw = std::max(0.0, std::min(dw, textWidth - title - kValue1Gap));
        }
        if (m_textLabel)
            m_textLabel->setFrame({ x, 0, textWidth - dw, c.size.height });
        if (detailShown)
            m_detailLabel->setFrame({ x + textWidth - dw, 0, dw, c.size.height });
        break;
    }
    case TableViewCellStyle::Value2: {
        // A title column of up to 76 points, then a gap of 6. With 290 points from x = 15 the
        // title ends at 91 and the detail runs from 97 to 305.
        double lw = std::min(textWidth, 76.0);
        if (m_textLabel)
            m_textLabel->setFrame({ x, 0, lw, c.size.height });
        if (detailShown)
            m_detailLabel->setFrame({ x + lw + 6, 0, std::max(0.0, textWidth - lw - 6), c.size.height });
        break;
    }
    }

    if (m_separator) {
        // A half-point line along the bottom edge. The default inset starts it at x = 15, in line
        // with the text. It is raised last, so it lies over the delete button as well.
        m_separator->setFrame({ m_separatorInset.left, h - 0.5, std::max(0.0, w - m_separatorInset.left - m_separatorInset.right), 0.5 });
        bringSubviewToFront(m_separator.get());
    }
}

} // namespace ui
