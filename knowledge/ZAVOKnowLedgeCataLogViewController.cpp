/*
 * Fetches the tip groups and shows them as table rows, one row for a group. The page's appearance
 * starts a fetch while the group array is empty; the reply replaces the array, reloads the table
 * and decides whether the empty picture stays. The array is the one state the row count, heights
 * and cells are read from, so a change to it must be followed by a reload and a new check of the
 * picture.
 */
#include "knowledge/ZAVOKnowLedgeCataLogViewController.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "knowledge/ZAVOTipsGroup.h"
#include "knowledge/ZAVOTipsGroupCell.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/ImageView.h"
#include "service/knowledge/Tips.h"

ZAVOKnowLedgeCataLogViewController::ZAVOKnowLedgeCataLogViewController() = default;

ZAVOKnowLedgeCataLogViewController::~ZAVOKnowLedgeCataLogViewController()
{
    // The table calls back into the page through both interfaces. Clearing them keeps a table that
    // outlives the page from reaching a destroyed object.
    if (m_tableView) {
        m_tableView->setDataSource({});
        m_tableView->setDelegate({});
    }
}

void ZAVOKnowLedgeCataLogViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->addSubview(tableView());
    // No groups have come yet, so the empty picture stands here until a reply brings some.
    checkNoContentView();
}

const std::shared_ptr<ui::TableView>& ZAVOKnowLedgeCataLogViewController::tableView()
{
    if (!m_tableView) {
        double top = titleView() ? titleView()->bottom() : 0;
        m_tableView = ui::View::make<ui::TableView>(ui::Rect { 0, top, view()->width(), view()->height() - top },
            ui::TableViewStyle::Plain);
        m_tableView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        m_tableView->registerCell(ZAVOTipsGroupCell::kReuseIdentifier, [] { return ui::View::make<ZAVOTipsGroupCell>(); });
        // The two pointers below share the page's ownership count but point at its table
        // interfaces. The page must already be held by a shared pointer, so the table cannot be
        // made from the constructor.
        auto self = shared_from_this();
        m_tableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
        m_tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
    }
    return m_tableView;
}

void ZAVOKnowLedgeCataLogViewController::viewDidAppear(bool animated)
{
    ZAVOBaseViewController::viewDidAppear(animated);
    if (m_tipsGroupArray.empty())
        loadGroups();
}

void ZAVOKnowLedgeCataLogViewController::loadGroups()
{
    HUDZAVOAddition::showLoading();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Tips::retrieveAllTipsGroupSuccess(
        [weak](const platform::Json& result) {
            // The HUD does not belong to the page, so it is dismissed before the check that the
            // page still exists; a page closed early would otherwise leave it up.
            HUDZAVOAddition::dismiss();
            if (auto self = std::static_pointer_cast<ZAVOKnowLedgeCataLogViewController>(weak.lock())) {
                self->hideLoadFailure();
                self->handleReriveDataWithObject(result);
            }
        },
        [weak](const platform::Error& error) {
            HUDZAVOAddition::dismiss();
            auto self = std::static_pointer_cast<ZAVOKnowLedgeCataLogViewController>(weak.lock());
            // With groups already on screen a failure is dropped, so that it does not cover them.
            if (!self || !self->m_tipsGroupArray.empty())
                return;
            // Not the empty page: the groups could not be had.
            self->showLoadFailure(error, [weak] {
                if (auto again = std::static_pointer_cast<ZAVOKnowLedgeCataLogViewController>(weak.lock()))
                    again->loadGroups();
            });
        });
}

void ZAVOKnowLedgeCataLogViewController::handleReriveDataWithObject(const platform::Json& result)
{
    // An unreadable result gives no value and keeps the old groups, while a readable empty list
    // does replace them and brings the picture back.
    if (auto groups = ZAVOTipsGroup::objectsOf(result))
        m_tipsGroupArray = std::move(*groups);
    tableView()->reloadData();
    checkNoContentView();
}

void ZAVOKnowLedgeCataLogViewController::checkNoContentView()
{
    // The old picture goes first, so repeated calls leave at most one, found by its tag.
    if (auto* old = view()->viewWithTag(kNoContentTag))
        old->removeFromSuperview();
    if (!m_tipsGroupArray.empty())
        return;
    auto picture = ui::View::make<ui::ImageView>(ui::Image::imageNamed(kNoContentImageName));
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    picture->setCenter({ view()->bounds().midX(), view()->bounds().midY() });
    picture->setTag(kNoContentTag);
    view()->addSubview(picture);
}

int64_t ZAVOKnowLedgeCataLogViewController::numberOfRowsInSection(ui::TableView&, int64_t)
{
    return static_cast<int64_t>(m_tipsGroupArray.size());
}

double ZAVOKnowLedgeCataLogViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A negative row turns into a huge unsigned number, so the one comparison below rejects it as
    // well as a row past the end.
    auto row = static_cast<size_t>(indexPath.row);
    return row < m_tipsGroupArray.size() ? static_cast<double>(ZAVOTipsGroupCell::cellHeightForTipsGroup(m_tipsGroupArray[row])) : 0;
}

std::shared_ptr<ui::TableViewCell> ZAVOKnowLedgeCataLogViewController::cellForRowAtIndexPath(ui::TableView& table,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOTipsGroupCell>(table.dequeueReusableCell(ZAVOTipsGroupCell::kReuseIdentifier, indexPath));
    auto row = static_cast<size_t>(indexPath.row);
    if (!cell || row >= m_tipsGroupArray.size())
        return cell;
    // setTipsGroupCell:AtIndexPath:
    cell->setTipGroup(m_tipsGroupArray[row]);
    // The block captures nothing of the page, so a reused cell holds no link to it.
    cell->setTipsGroupBlock([](const platform::Json& keyword) {
        ZAVOViewControllerTransManage::sharedInstance().gotoTipsListViewControllerWithTipsGroup(keyword);
    });
    cell->refresh();
    return cell;
}
