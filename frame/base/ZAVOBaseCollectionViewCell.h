#pragma once
// ZAVOBaseCollectionViewCell: the base of grid items that show one entity of
// the object store; the grid hands the entity over with setModel.
#include "platform/store/Forward.h"
#include "platform/ui/lists/CollectionViewCell.h"

class ZAVOBaseCollectionViewCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;

    const platform::store::ObjectPtr& model() const { return m_model; }
    void setModel(platform::store::ObjectPtr model) { m_model = std::move(model); }

    std::string className() const override { return "ZAVOBaseCollectionViewCell"; }

private:
    platform::store::ObjectPtr m_model;
};
