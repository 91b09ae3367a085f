/*
 * Slides three linked wheels and their toolbar up over the view and reports what was picked. The
 * constructor loads the wheel data and parks both just below the bottom edge; setCitySelectedBlock
 * stores a callback and animates them in. Both buttons, a veil touch and dismiss() end in
 * hidePickView, which animates them out and then calls one of the two callbacks. Wheel turns come
 * back through the relay to m_wheels, which holds the rows. Showing and hiding use
 * shared_from_this(), so a shared_ptr must already own the view.
 */
#include "frame/widgets/ZAVOCityPickerView.h"

#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Touch.h"

// The wheel's data source and delegate: the picker holds them weakly and
// the view cannot hand out a weak reference to itself while it is built, so
// the view owns this relay, which may therefore refer to it plainly.
class ZAVOCityPickerView::Relay final : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    explicit Relay(ZAVOCityPickerView& owner)
        : m_owner(owner)
    {
    }
    int numberOfComponentsInPickerView(ui::PickerView&) override { return m_owner.numberOfComponentsInPickerView(); }
    int numberOfRowsInComponent(ui::PickerView&, int component) override
    {
        return m_owner.numberOfRowsInComponent(component);
    }
    std::string titleForRow(ui::PickerView&, int row, int component) override { return m_owner.titleForRow(row, component); }
    void didSelectRow(ui::PickerView&, int row, int component) override { m_owner.didSelectRow(row, component); }

private:
    ZAVOCityPickerView& m_owner;
};

namespace {

// Both buttons get the same look here; their 30-point height fits inside the 44-point bar.
std::shared_ptr<ui::Button> toolbarButton(const std::string& title)
{
    auto button = ui::View::make<ui::Button>(ui::Rect { 0, 0, 50, 30 });
    button->setCornerRadius(3);
    button->setBorderWidth(0.5);
    button->setBorderColor(ui::Color::darkGray());
    button->setTitle(title);
    button->setTitleColor(ui::Color::darkGray());
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
    return button;
}

} // namespace

ZAVOCityPickerView::ZAVOCityPickerView(ui::Rect frame)
    : ZAVOBaseView(frame)
    , m_relay(std::make_shared<Relay>(*this))
{
    // The same grey as the shown veil but with alpha 0, so showing and hiding change only the
    // opacity.
    setBackgroundColor(ui::Color(0.2, 0.2, 0.2, 0));
    appendCityPicker();
}

ZAVOCityPickerView::~ZAVOCityPickerView() = default;

void ZAVOCityPickerView::appendCityPicker()
{
    // The constructor already calls this public method; a later call must not add a second picker
    // and toolbar.
    if (m_cityPicker)
        return;
    // Loaded before the picker gets its data source, because reloadAllComponents() below asks for
    // row counts and titles.
    m_wheels.load();

    const double screenWidth = ui::Screen::main().bounds().width();
    // A top equal to height() puts the wheel just out of sight, which is what isPickerHidden()
    // tests. In a view 568 high it starts at 568 and slides up to 568 - 216 = 352.
    m_cityPicker = ui::View::make<ui::PickerView>(ui::Rect { 0, height(), screenWidth, kPickerHeight });
    m_cityPicker->setBackgroundColor(ui::Color::whiteColor());
    m_cityPicker->setShowsSelectionIndicator(true);
    m_cityPicker->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
    m_cityPicker->setDataSource(m_relay);
    m_cityPicker->setDelegate(m_relay);
    m_cityPicker->reloadAllComponents();
    for (int component = 0; component < 3; ++component)
        m_cityPicker->selectRow(0, component, false);
    addSubview(m_cityPicker);

    m_toolbar = ui::View::make<ui::Toolbar>(ui::Rect { 0, height(), screenWidth, kToolbarHeight });
    // The bar lies over the wheels' top rows: opaque, so they do not show
    // through its title.
    m_toolbar->setTranslucent(false);
    m_cancelButton = toolbarButton("取消");
    m_sureButton = toolbarButton("确定");
    // The view owns the toolbar and its buttons: their actions may refer to
    // it plainly.
    m_cancelButton->addAction([this](ui::Control&) { hidePickView(false); }, ui::ControlEvent::TouchUpInside);
    m_sureButton->addAction([this](ui::Control&) { hidePickView(true); }, ui::ControlEvent::TouchUpInside);
    auto title = ui::View::make<ui::Label>(ui::Rect { 0, 0, screenWidth, kToolbarHeight });
    title->setBackgroundColor(ui::Color::clear());
    title->setText("选择所在省市");
    title->setFont(ui::Font::systemFontOfSize(14));
    title->setTextColor(ui::Color::darkGray());
    title->setTextAlignment(ui::TextAlignment::Center);
    // The label spans the whole bar, so it must not take the touches meant for the buttons.
    title->setUserInteractionEnabled(false);
    m_toolbar->addSubview(title);
    m_toolbar->setItems({ ui::BarButtonItem::withCustomView(m_cancelButton),
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace),
        ui::BarButtonItem::withCustomView(m_sureButton) });
    addSubview(m_toolbar);
}

void ZAVOCityPickerView::selectPlace(const std::string& place)
{
    if (m_cityPicker)
        m_wheels.selectPlace(*m_cityPicker, place);
}

void ZAVOCityPickerView::setCitySelectedBlock(CitySelectedBlock block)
{
    m_citySelectedBlock = std::move(block);
    auto picker = m_cityPicker;
    auto toolbar = m_toolbar;
    // The animation holds the view, picker and toolbar by shared_ptr, so they outlive a caller
    // that lets go of them midway.
    auto self = std::static_pointer_cast<ZAVOCityPickerView>(shared_from_this());
    ui::Animator::animate(kAnimationDuration, [self, picker, toolbar] {
        self->setBackgroundColor(ui::Color(0.2, 0.2, 0.2, 0.3));
        self->bringSubviewToFront(toolbar.get());
        // The picker moves first because the toolbar copies its new top; swapped, the bar would
        // stay at the old position.
        picker->setTop(self->height() - picker->height());
        toolbar->setTop(picker->top());
    });
}

bool ZAVOCityPickerView::isPickerHidden() const
{
    return m_cityPicker->top() == height();
}

void ZAVOCityPickerView::dismiss()
{
    hidePickView(false);
}

void ZAVOCityPickerView::hidePickView(bool confirmed)
{
    auto self = std::static_pointer_cast<ZAVOCityPickerView>(shared_from_this());
    // Nothing is left to slide, so the dismiss callback runs at once, even when confirmed is true;
    // no result is built.
    if (isPickerHidden()) {
        if (m_dismissBlock)
            m_dismissBlock();
        return;
    }
    auto picker = m_cityPicker;
    auto toolbar = m_toolbar;
    ui::Animator::animate(
        kAnimationDuration,
        [self, picker, toolbar] {
            picker->setTop(self->height());
            toolbar->setTop(picker->top());
            self->setBackgroundColor(ui::Color(0.2, 0.2, 0.2, 0));
        },
        [self, confirmed](bool) {
            // Callbacks wait for the end of the slide, and the animation's own flag is ignored.
            if (!confirmed) {
                if (self->m_dismissBlock)
                    self->m_dismissBlock();
                return;
            }
            // Stored before the callback runs, so addressString() already gives the new text
            // inside it.
            self->m_addressString = self->result();
            if (self->m_citySelectedBlock)
                self->m_citySelectedBlock(self->m_addressString);
        });
}

// Joins the province and city names: "浙江省" and "宁波市" give "浙江省-宁波市", while "北京市" twice gives "北京市"
// once. With no text from either wheel it returns kFallbackResult.
std::string ZAVOCityPickerView::result() const
{
    std::string text;
    if (auto province = m_wheels.selectedPlace(*m_cityPicker, 0))
        text = province->sName;
    if (auto city = m_wheels.selectedPlace(*m_cityPicker, 1); city && city->sName != text)
        text += "-" + city->sName;
    if (text.empty())
        text = kFallbackResult;
    return text;
}

void ZAVOCityPickerView::didSelectRow(int row, int component)
{
    // The picker is passed along so that the wheels depending on the turned one can be updated
    // too.
    m_wheels.didSelectRow(*m_cityPicker, row, component);
}

void ZAVOCityPickerView::touchesBegan(const std::vector<ui::Touch>& touches)
{
    ZAVOBaseView::touchesBegan(touches);
    // Only a touch on the veil cancels; the wheel and the toolbar keep theirs.
    for (const auto& touch : touches) {
        // Touches arrive in window coordinates, while the two frames below are in this view's own.
        // A single touch inside either frame keeps the picker open, whatever the others hit.
        ui::Point p = convertPointFrom(touch.locationInWindow, nullptr);
        if (m_cityPicker->frame().contains(p) || m_toolbar->frame().contains(p))
            return;
    }
    dismiss();
}
