#pragma once
// ui::CollectionViewCell and ui::CollectionReusableView: an item of a
// collection view and a section header or footer, as the platform's
// collection cell and reusable view. Both go to a pool per reuse identifier
// when they leave the screen.
#include "platform/ui/core/View.h"

#include <memory>
#include <string>

namespace ui {

class CollectionReusableView : public View {
public:
    explicit CollectionReusableView(Rect frame = {})
        : View(frame)
    {
    }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string id) { m_reuseIdentifier = std::move(id); }
    virtual void prepareForReuse() {}
    std::string className() const override { return "CollectionReusableView"; }

private:
    std::string m_reuseIdentifier;
};

class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(Rect frame = {});

    View& contentView() { return *m_contentView; }
    const std::shared_ptr<View>& contentViewShared() const { return m_contentView; }
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    void prepareForReuse() override;
    std::string className() const override { return "CollectionViewCell"; }

protected:
    void layoutSubviews() override;

private:
    void updateLook();

    std::shared_ptr<View> m_contentView;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace ui
