/*
 * Lays a done bar and an option wheel over the bottom of a window and passes each chosen row to a
 * callback. The wheel is wired up in showInWindow, not the constructor, because the picker is its
 * own data source and delegate and needs shared_from_this(). dismiss only detaches it: the options
 * and the last chosen row stay for another showing.
 */
#include "platform/ui/web/WebSelectPicker.h"

#include "platform/ui/core/Window.h"

namespace ui {

WebSelectPicker::WebSelectPicker(std::vector<std::string> options, int selected, Picked picked)
    : m_options(std::move(options))
    , m_selected(selected)
    , m_pickedCallback(std::move(picked))
    , m_picker(View::make<PickerView>())
    , m_done(View::make<Button>())
{
    setBackgroundColor(Color::rgb(209, 213, 219));
    m_done->setTitle(kDoneTitle);
    m_done->setTitleColor(Color::rgb(0, 122, 255));
    m_done->titleLabel()->setFont(Font::boldSystemFontOfSize(16));
    addSubview(m_done);
    m_picker->setBackgroundColor(Color::whiteColor());
    addSubview(m_picker);
}

void WebSelectPicker::showInWindow(Window& window)
{
    const double width = window.bounds().width();
    const double height = kBarHeight + PickerView::kHeight;
    setFrame({ 0, window.bounds().height() - height, width, height });
    m_done->setFrame({ width - 70, 0, 70, kBarHeight });
    m_picker->setFrame({ 0, kBarHeight, width, PickerView::kHeight });
    auto self = std::static_pointer_cast<WebSelectPicker>(shared_from_this());
    m_picker->setDataSource(self);
    m_picker->setDelegate(self);
    m_picker->reloadAllComponents();
    if (m_selected >= 0)
        m_picker->selectRow(m_selected, 0, false);
    // Cleared first, so that showing the band again does not leave two dismiss actions on the
    // button.
    m_done->removeAllActions();
    m_done->addTarget(self, &WebSelectPicker::dismiss, ControlEvent::TouchUpInside);
    window.addOverlay(self);
}

void WebSelectPicker::dismiss()
{
    // Leaving the superview may drop the last other reference.
    auto keep = shared_from_this();
    removeFromSuperview();
}

std::string WebSelectPicker::titleForRow(PickerView&, int row, int)
{
    return row >= 0 && size_t(row) < m_options.size() ? m_options[size_t(row)] : std::string();
}

void WebSelectPicker::didSelectRow(PickerView&, int row, int)
{
    m_selected = row;
    // Called through a copy, which stays valid even if the callback lets this picker go.
    if (auto picked = m_pickedCallback)
        picked(row);
}

} // namespace ui
