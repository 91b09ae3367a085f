/*
 * Stacks a cell's background, selected background and content view, and shows the selected
 * background while the cell is selected or highlighted. Both states feed updateLook, which adds or
 * removes that view, and layoutSubviews stretches all three to the bounds.
 */
#include "platform/ui/lists/CollectionViewCell.h"

namespace ui {

CollectionViewCell::CollectionViewCell(Rect frame)
    : CollectionReusableView(frame)
{
    m_contentView = std::make_shared<View>(bounds());
    addSubview(m_contentView);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        m_backgroundView->setUserInteractionEnabled(false);
        insertSubview(m_backgroundView, 0);
    }
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setUserInteractionEnabled(false);
    // Applied at once, so a cell that is already selected shows the new view without a change of
    // state.
    updateLook();
}

void CollectionViewCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateLook();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    updateLook();
}

void CollectionViewCell::updateLook()
{
    if (!m_selectedBackgroundView)
        return;
    if (m_selected || m_highlighted) {
        // Goes in above the plain background but below the content view, and only if not already
        // in place.
        if (m_selectedBackgroundView->superview() != this)
            insertSubview(m_selectedBackgroundView, m_backgroundView ? 1 : 0);
        m_selectedBackgroundView->setFrame(bounds());
    } else {
        // The member keeps its reference, so the view can be shown again later.
        m_selectedBackgroundView->removeFromSuperview();
    }
}

void CollectionViewCell::prepareForReuse()
{
    // Both states are cleared so that the next item does not inherit the look of the last.
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews()
{
    m_contentView->setFrame(bounds());
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(bounds());
}

} // namespace ui
