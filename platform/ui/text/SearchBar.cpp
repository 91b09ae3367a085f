/*
 * A text field spans the bar's full width, and its events reach the bar's delegate by two routes.
 * Begin, end and return come through a relay set as the field's delegate, while text changes come
 * through an EditingChanged action. Both look the bar's weakly held delegate up at each event, so
 * it may be set late or be gone by then. The destructor cuts both routes, as each refers back to
 * the bar.
 */
#include "platform/ui/text/SearchBar.h"

#include "platform/ui/core/Canvas.h"
#include "platform/ui/text/Font.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kInset = 1.5;
constexpr double kSearchIconSize = 22;

// The grey magnifier at the field's left.
class MagnifierView final : public View {
public:
    MagnifierView()
        : View({ 0, 0, kSearchIconSize, kSearchIconSize })
    {
        setUserInteractionEnabled(false);
    }
    std::string className() const override { return "SearchBarMagnifier"; }

protected:
    void drawRect(Canvas& canvas, const Rect&) override
    {
        const Color grey = Color::white(0.55);
        canvas.strokeEllipse({ 6, 5, 9, 9 }, grey, 1.4);
        canvas.drawLine({ 13.6, 12.6 }, { 17, 16 }, grey, 1.6);
    }
};

} // namespace

// The field's delegate: passes what the bar's delegate hears on. Owned by
// the bar and known to it by a plain pointer, so it never outlives it.
class SearchBar::FieldRelay final : public TextFieldDelegate {
public:
    explicit FieldRelay(SearchBar& bar)
        : m_bar(bar)
    {
    }
    bool textFieldShouldBeginEditing(TextField&) override
    {
        auto delegate = m_bar.delegate();
        return !delegate || delegate->searchBarShouldBeginEditing(m_bar);
    }
    void textFieldDidBeginEditing(TextField&) override
    {
        if (auto delegate = m_bar.delegate())
            delegate->searchBarTextDidBeginEditing(m_bar);
    }
    void textFieldDidEndEditing(TextField&) override
    {
        if (auto delegate = m_bar.delegate())
            delegate->searchBarTextDidEndEditing(m_bar);
    }
    bool textFieldShouldReturn(TextField&) override
    {
        // The search button: the field keeps its focus and text.
        if (auto delegate = m_bar.delegate())
            delegate->searchBarSearchButtonClicked(m_bar);
        // False makes TextField::keyReturn stop before it sends EditingDidEndOnExit and resigns.
        return false;
    }

private:
    SearchBar& m_bar;
};

SearchBar::SearchBar(Rect frame)
    : View(frame)
    , m_field(View::make<TextField>())
    , m_relay(std::make_shared<FieldRelay>(*this))
{
    setBackgroundColor(Color::clear());
    m_field->setBackgroundColor(Color::whiteColor());
    m_field->setCornerRadius(kFieldCornerRadius);
    m_field->setClipsToBounds(true);
    m_field->setFont(Font::systemFontOfSize(14));
    m_field->setReturnKeyType(ReturnKeyType::Search);
    m_field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    m_field->setLeftView(View::make<MagnifierView>());
    m_field->setLeftViewMode(TextFieldViewMode::Always);
    // The field holds its delegate weakly; m_relay is what keeps the relay alive.
    m_field->setDelegate(m_relay);
    m_field->addAction(
        [this](Control&) {
            if (auto delegate = this->delegate())
                delegate->textDidChange(*this, m_field->text());
        },
        ControlEvent::EditingChanged);
    addSubview(m_field);
    setNeedsLayout();
}

SearchBar::~SearchBar()
{
    // searchField() hands out shared ownership, so the field may outlive the bar that the relay
    // and the action point to.
    m_field->setDelegate({});
    m_field->removeAllActions();
}

void SearchBar::layoutSubviews()
{
    Rect b = bounds();
    // A bar 31 high gives a field at y 1.5 and 28 high; under 3 the height stays 0 instead of
    // turning negative.
    m_field->setFrame({ 0, kInset, b.width(), std::max(0.0, b.height() - 2 * kInset) });
}

} // namespace ui
