#pragma once
// ZAVOBaseTableCell: the base of every list row that shows one entity of the
// object store. A list asks the cell class for a row's height with the
// class operation heightForModel (0 here; each subclass gives its own, and
// a subclass hides the base's by declaring one), then dequeues a cell,
// hands it the entity with setModel and asks it to refresh. Setting the
// model does not redraw. A list whose cells are made by name (a row of
// another area, see ZAVOScreenRegistry) has no class to ask: it keeps one
// cell of the kind and asks it rowHeightForModel, which gives the class's
// heightForModel.
#include "platform/store/Forward.h"
#include "platform/ui/lists/TableViewCell.h"

class ZAVOBaseTableCell : public ui::TableViewCell {
public:
    // Clear cell, white content view, no selection highlight.
    explicit ZAVOBaseTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = {});
    ~ZAVOBaseTableCell() override;

    static double heightForModel(const platform::store::ObjectPtr& model);
    // The row height of `model` as this cell's class measures it (0 here).
    virtual double rowHeightForModel(const platform::store::ObjectPtr& model) const;
    // Redraws the content from the model (nothing in the base).
    virtual void refresh() {}

    const platform::store::ObjectPtr& model() const { return m_model; }
    void setModel(platform::store::ObjectPtr model) { m_model = std::move(model); }

    std::string className() const override { return "ZAVOBaseTableCell"; }

protected:
    // The white card with rounded corners (radius 5, clipping) that a row's
    // content sits on: at (5, 5), as wide as the screen less 10; the row
    // gives it its height.
    static std::shared_ptr<ui::View> makeCardView();

private:
    platform::store::ObjectPtr m_model;
};
