/*
 * Runs a search page whose title bar holds the search bar and cancel button and whose body is one
 * result list. Text from the bar, or a keyword set before loading, goes through
 * searchBarSearchButtonClicked to the list, which does the searching. The list needs the bar but
 * either may be made first, so viewDidLoad and aTableView both hand it over. A memory warning
 * drops view, list, bar and button together, and viewDidLoad then builds them anew.
 */
#include "home/search/ZAVOSearchQuestionController.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "home/search/ZAVOSearchQuestionResultTableView.h"
#include "home/search/ZAVOSearchTitleBar.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/core/Application.h"

#include <utility>

ZAVOSearchQuestionController::ZAVOSearchQuestionController() = default;

ZAVOSearchQuestionController::~ZAVOSearchQuestionController() = default;

void ZAVOSearchQuestionController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->leftButton()->setHidden(true);
    view()->setBackgroundColor(ZAVOColor::paleGrey());
    view()->addSubview(aTableView());
    auto self = std::static_pointer_cast<ZAVOSearchQuestionController>(shared_from_this());
    // The button and observer callbacks hold the page weakly, so they neither keep it alive nor
    // act on it once it is gone.
    std::weak_ptr<ZAVOSearchQuestionController> weak = self;
    m_searchBar = ZAVOSearchTitleBar::addSearchBar(*titleView(), kPlaceholder, std::weak_ptr<ui::SearchBarDelegate>(self));
    m_cancelButton = ZAVOSearchTitleBar::addCancelButton(*titleView(), [weak] {
        if (auto page = weak.lock())
            page->cancelButtonOnClick();
    });
    m_tableView->setSearchBar(m_searchBar);
    // viewDidLoad runs again after a memory warning has dropped the view, and the observer
    // outlives that, so it is registered just once.
    if (!m_memoryObserver)
        m_memoryObserver = platform::NotificationCenter::defaultCenter().observe(ui::Application::kDidReceiveMemoryWarningNotification,
            [weak](const platform::Notification&) {
                if (auto page = weak.lock())
                    page->didReceiveMemoryWarning();
            });
    m_searchBar->becomeFirstResponder();
    // Taking the keyword out leaves none behind, so a view loaded again does not repeat the
    // search; an empty keyword starts none.
    if (auto keyword = std::exchange(m_initialKeyword, std::nullopt); keyword && !keyword->empty()) {
        m_searchBar->setText(*keyword);
        searchBarSearchButtonClicked(*m_searchBar);
    }
}

const std::shared_ptr<ZAVOSearchQuestionResultTableView>& ZAVOSearchQuestionController::aTableView()
{
    if (!m_tableView) {
        // Below the title bar: 64 points, 44 before system 7.0.
        const double top = platform::DeviceProfile::current().systemVersionNumber() >= 7.0 ? 64 : 44;
        // The list loses as much height as it moves down, so its bottom edge stays at the view's:
        // a view 568 high with a top of 64 gives y 64 and height 504.
        ui::Rect frame = view()->bounds();
        frame.origin.y += top;
        frame.size.height -= top;
        m_tableView = ui::View::make<ZAVOSearchQuestionResultTableView>(frame);
        m_tableView->setHasMore(false);
        if (m_searchBar)
            m_tableView->setSearchBar(m_searchBar);
    }
    return m_tableView;
}

void ZAVOSearchQuestionController::searchBarSearchButtonClicked(ui::SearchBar& searchBar)
{
    // Holds the page until the handler returns, whatever the calls below let go of.
    auto keep = shared_from_this();
    aTableView()->cancelPreviousHttpRequest();
    searchBar.resignFirstResponder();
    aTableView()->searchKeyword(searchBar.text());
}

void ZAVOSearchQuestionController::searchBarTextDidBeginEditing(ui::SearchBar&) { aTableView()->dismissNooneResultView(); }

void ZAVOSearchQuestionController::cancelButtonOnClick()
{
    auto keep = shared_from_this();
    aTableView()->cancelPreviousHttpRequest();
    m_searchBar->resignFirstResponder();
    // The page goes: so do the lists' caches (not in the destructor, which
    // may run after the store's own statics at exit).
    platform::store::FetchedResultsController::deleteCacheWithName({});
    ZAVOViewControllerTransManage::sharedInstance().initTopViewController();
    dismissViewController(true);
}

void ZAVOSearchQuestionController::viewWillDisappear(bool animated)
{
    ZAVOBaseViewController::viewWillDisappear(animated);
    // The bar is null before the view loads and after a memory warning.
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
}

void ZAVOSearchQuestionController::didReceiveMemoryWarning()
{
    // A view in a window is on show and must keep its list; without a loaded view there is nothing
    // to drop.
    if (!isViewLoaded() || view()->window())
        return;
    platform::store::FetchedResultsController::deleteCacheWithName({});
    if (m_tableView)
        m_tableView->removeFromSuperview();
    m_tableView.reset();
    m_searchBar.reset();
    m_cancelButton.reset();
    // With the view gone isViewLoaded turns false, so the page goes through viewDidLoad again when
    // it is next shown.
    setView(nullptr);
}
