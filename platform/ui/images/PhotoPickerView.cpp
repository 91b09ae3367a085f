#include "platform/ui/images/PhotoPickerView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

namespace ui {

namespace {

std::shared_ptr<Button> barButton(const std::string& title, std::function<void()>* block)
{
    auto button = View::make<Button>(Rect { 0, 0, 60, 44 });
    button->setTitle(title);
    button->setTitleColor(Color::whiteColor());
    button->titleLabel()->setFont(Font::systemFontOfSize(16));
    // The block may close the picker and with it this view: run a copy.
    button->addAction([block](Control&) {
        if (auto run = *block)
            run();
    },
        ControlEvent::TouchUpInside);
    return button;
}

} // namespace

PhotoPickerView::PhotoPickerView(Rect frame, const std::string& title, bool showsDone)
    : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    m_grid = View::make<ScrollView>();
    addSubview(m_grid);

    m_bar = View::make<View>();
    m_bar->setBackgroundColor(Color::rgb(40, 40, 40));
    addSubview(m_bar);
    m_title = View::make<Label>();
    m_title->setText(title);
    m_title->setTextColor(Color::whiteColor());
    m_title->setFont(Font::boldSystemFontOfSize(17));
    m_title->setTextAlignment(TextAlignment::Center);
    m_bar->addSubview(m_title);
    m_cancel = barButton("取消", &m_cancelBlock);
    m_bar->addSubview(m_cancel);
    if (showsDone) {
        m_done = barButton("完成", &m_doneBlock);
        m_bar->addSubview(m_done);
    }

    m_empty = View::make<Label>();
    m_empty->setText("没有照片");
    m_empty->setTextColor(Color::rgb(153, 153, 153));
    m_empty->setFont(Font::systemFontOfSize(14));
    m_empty->setTextAlignment(TextAlignment::Center);
    addSubview(m_empty);
}

void PhotoPickerView::setPhotos(const std::vector<std::shared_ptr<Image>>& photos)
{
    for (auto& cell : m_cells)
        cell.image->removeFromSuperview();
    m_cells.clear();
    for (size_t i = 0; i < photos.size(); ++i) {
        Cell cell;
        cell.image = View::make<ImageView>();
        cell.image->setImage(photos[i]);
        cell.image->setContentMode(ContentMode::ScaleAspectFill);
        cell.image->setClipsToBounds(true);
        cell.image->setUserInteractionEnabled(true);
        cell.image->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this, i](GestureRecognizer&) {
            if (auto run = m_tapBlock)
                run(i);
        }));
        cell.mark = View::make<Label>(Rect { 0, 0, 22, 22 });
        cell.mark->setBackgroundColor(Color::rgb(254, 113, 161));
        cell.mark->setTextColor(Color::whiteColor());
        cell.mark->setFont(Font::boldSystemFontOfSize(13));
        cell.mark->setTextAlignment(TextAlignment::Center);
        cell.mark->setCornerRadius(11);
        cell.mark->setClipsToBounds(true);
        cell.mark->setHidden(true);
        cell.image->addSubview(cell.mark);
        m_grid->addSubview(cell.image);
        m_cells.push_back(std::move(cell));
    }
    m_empty->setHidden(!photos.empty());
    setNeedsLayout();
}

void PhotoPickerView::setMark(size_t index, int number)
{
    if (index >= m_cells.size())
        return;
    auto& mark = m_cells[index].mark;
    mark->setHidden(number <= 0);
    mark->setText(number > 0 ? std::to_string(number) : std::string());
}

std::shared_ptr<View> PhotoPickerView::thumbnailAt(size_t index) const
{
    return index < m_cells.size() ? m_cells[index].image : nullptr;
}

void PhotoPickerView::layoutSubviews()
{
    double w = width();
    m_bar->setFrame({ 0, 0, w, kBarHeight });
    m_title->setFrame({ 70, 20, std::max(0.0, w - 140), 44 });
    m_cancel->setFrame({ 5, 20, 60, 44 });
    if (m_done)
        m_done->setFrame({ w - 65, 20, 60, 44 });
    m_grid->setFrame({ 0, kBarHeight, w, std::max(0.0, height() - kBarHeight) });
    m_empty->setFrame({ 0, kBarHeight + 40, w, 20 });
    double side = std::max(0.0, (w - kGap * (kColumns + 1)) / kColumns);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        double x = kGap + (side + kGap) * double(i % kColumns);
        double y = kGap + (side + kGap) * double(i / kColumns);
        m_cells[i].image->setFrame({ x, y, side, side });
        m_cells[i].mark->setFrame({ side - 26, 4, 22, 22 });
    }
    size_t rows = (m_cells.size() + kColumns - 1) / kColumns;
    m_grid->setContentSize({ w, kGap + (side + kGap) * double(rows) });
}

} // namespace ui
