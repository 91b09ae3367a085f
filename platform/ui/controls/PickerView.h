#pragma once
// ui::PickerView: the platform's picker, side-by-side wheels (components)
// of text rows with the chosen row of each in the middle band. A vertical
// drag on a wheel turns it; when the finger lifts the wheel settles on the
// nearest row and, when that row changed, the delegate hears
// didSelectRow. Selecting in code (selectRow) does not tell the delegate.
//
// Reloading a wheel asks the data source again and keeps its selected row
// within the new rows (a wheel without rows has row -1 selected).
//
// Differences from the platform: rows are text only; a released wheel
// settles at once without momentum; an animated selectRow moves at once.
#include "platform/ui/core/View.h"
#include "platform/ui/text/Font.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
    virtual int numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView& picker, int row, int component)
    {
        (void)picker, (void)row, (void)component;
        return {};
    }
    virtual void didSelectRow(PickerView& picker, int row, int component) { (void)picker, (void)row, (void)component; }
};

class PickerView : public View {
public:
    static constexpr double kHeight = 216;
    static constexpr double kRowHeight = 32;

    explicit PickerView(Rect frame = {});

    std::shared_ptr<PickerViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> source);
    std::shared_ptr<PickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool shows);

    int numberOfComponents() const { return static_cast<int>(m_wheels.size()); }
    int numberOfRowsInComponent(int component) const;
    // -1 when the wheel has no rows (or there is no such wheel).
    int selectedRowInComponent(int component) const;
    void selectRow(int row, int component, bool animated);
    void reloadComponent(int component);
    void reloadAllComponents();

    // The area of a wheel, in this view's coordinates.
    Rect rectForComponent(int component) const;
    // The title shown in a wheel's row (asked of the delegate).
    std::string titleForRow(int row, int component);

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

    std::string className() const override { return "PickerView"; }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override;

private:
    struct Wheel {
        int rows = 0;
        int selected = -1;
        double offset = 0; // points turned, row r in the middle at r * kRowHeight
    };
    void ensureLoaded();
    void settle(int component);
    int componentAt(Point p) const;

    std::weak_ptr<PickerViewDataSource> m_dataSource;
    std::weak_ptr<PickerViewDelegate> m_delegate;
    std::vector<Wheel> m_wheels;
    bool m_loaded = false;
    bool m_showsSelectionIndicator = false;
    int m_dragComponent = -1;
    double m_dragStartY = 0;
    double m_dragStartOffset = 0;
    Font m_font = Font::systemFontOfSize(20);
};

} // namespace ui
