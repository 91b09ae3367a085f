/*
 * Runs a search page on which one text bar drives three result lists stacked in the same frame
 * below the title bar. Loading builds the icon panel, the bar and the lists, and from then on the
 * hidden flags of these views are the page's only record of its current segment. The icons, the
 * keyboard's button and an initial keyword all end in searchInSegment, which swaps the views and
 * hands the bar's text to one list. The delegate callbacks use the lists without a null check, so
 * they rely on viewDidLoad having run.
 */
#include "home/search/ZAVOHomeSearchViewController.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "home/search/ZAVOSearchQuestionResultTableView.h"
#include "home/search/ZAVOSearchTitleBar.h"
#include "home/search/ZAVOSearchTopicResultTableView.h"
#include "home/search/ZAVOSearchUserResultTableView.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"

#include <utility>

ZAVOHomeSearchViewController::ZAVOHomeSearchViewController() = default;
ZAVOHomeSearchViewController::~ZAVOHomeSearchViewController() = default;

// Only stores the values; viewDidLoad reads them, so a call after loading starts no search.
void ZAVOHomeSearchViewController::setInitialSearch(const std::string& keyword, std::optional<int> segment)
{
    m_initialKeyword = keyword;
    m_initialSegment = segment;
}

void ZAVOHomeSearchViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    makeSearchView();
    titleView()->leftButton()->setHidden(true);
    auto self = std::static_pointer_cast<ZAVOHomeSearchViewController>(shared_from_this());
    std::weak_ptr<ZAVOHomeSearchViewController> weak = self;
    m_searchBar = ZAVOSearchTitleBar::addSearchBar(*titleView(), kPlaceholder, std::weak_ptr<ui::SearchBarDelegate>(self));
    // The page owns this button through m_cancelButton, so a strong pointer in the callback would
    // form a cycle and keep the page alive for good.
    m_cancelButton = ZAVOSearchTitleBar::addCancelButton(*titleView(), [weak] {
        if (auto self = weak.lock())
            self->cancelButtonOnClick();
    });
    view()->setBackgroundColor(ZAVOColor::paleGrey());

    const ui::Rect bounds = ui::Screen::main().bounds();
    const ui::Rect listFrame { 0, 64, bounds.width(), bounds.height() - 64 };
    m_questionList = ui::View::make<ZAVOSearchQuestionResultTableView>(listFrame);
    m_topicList = ui::View::make<ZAVOSearchTopicResultTableView>(listFrame);
    m_userList = ui::View::make<ZAVOSearchUserResultTableView>(listFrame);
    // The lists are added after the panel and overlap it, so they must start hidden for the icons
    // to be seen.
    for (int segment = 1; segment <= 3; ++segment) {
        auto* list = listOf(segment);
        list->setSearchBar(m_searchBar);
        list->setHasMore(false);
        list->setHidden(true);
        view()->addSubview(list->shared());
    }

    m_searchBar->becomeFirstResponder();
    // Runs last because both search paths need the bar and the lists. The exchange empties the
    // stored keyword, so it is used once. A segment outside 1..3, such as 5, takes the keyboard's
    // path, which picks questions while every list is hidden.
    if (auto keyword = std::exchange(m_initialKeyword, std::nullopt); keyword && !keyword->empty()) {
        m_searchBar->setText(*keyword);
        if (m_initialSegment && *m_initialSegment >= 1 && *m_initialSegment <= 3)
            searchInSegment(*m_initialSegment);
        else
            searchBarSearchButtonClicked(*m_searchBar);
    }
}

void ZAVOHomeSearchViewController::makeSearchView()
{
    const double width = ui::Screen::main().bounds().width();
    m_searchView = ui::View::make(ui::Rect { 0, 64, width, kPanelHeight });
    m_searchView->setBackgroundColor(ZAVOColor::paleGrey());
    const char* names[] = { kQuestionIcon, kTopicIcon, kUserIcon };
    std::weak_ptr<ZAVOHomeSearchViewController> weak = std::static_pointer_cast<ZAVOHomeSearchViewController>(shared_from_this());
    for (int i = 0; i < 3; ++i) {
        auto image = ui::Image::imageNamed(names[i]);
        auto button = ui::View::make<ui::Button>();
        button->setImage(image);
        // Without an image the button would have no size to take, so 60 x 60 stands in.
        button->setSize(image ? image->size() : ui::Size { 60, 60 });
        // i - 1 runs over -1, 0 and 1: on a width of 375 the centres are at 75, 187.5 and 300.
        button->setCenter({ width / 2 + double(i - 1) * 0.3 * width, kPanelHeight / 2 });
        button->addAction(
            [weak, segment = i + 1](ui::Control&) {
                if (auto self = weak.lock())
                    self->searchInSegment(segment);
            },
            ui::ControlEvent::TouchUpInside);
        m_searchView->addSubview(button);
        m_iconButtons[size_t(i)] = button;

        auto caption = ui::View::make<ui::Label>();
        caption->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
        caption->setTextColor(ZAVOColor::purpleGrey());
        caption->setText(names[i]);
        caption->sizeToFit();
        // Each under its icon, all on the first caption's centre line.
        caption->setCenter({ button->centerX(), m_iconButtons[0]->centerY() + 50 });
        m_searchView->addSubview(caption);
        m_captions[size_t(i)] = caption;
    }
    view()->addSubview(m_searchView);
}

// The pointer is borrowed from the page's member. It is null for a segment outside 1..3, and also
// before viewDidLoad has made the lists.
ZAVOSearchResultList* ZAVOHomeSearchViewController::listOf(int segment) const
{
    switch (segment) {
    case 1:
        return m_questionList.get();
    case 2:
        return m_topicList.get();
    case 3:
        return m_userList.get();
    default:
        return nullptr;
    }
}

void ZAVOHomeSearchViewController::searchInSegment(int segment)
{
    auto* shown = listOf(segment);
    if (!shown || !m_searchBar)
        return;
    // Holds the page until the function ends, even if a call below drops its last other owner.
    auto keep = shared_from_this();
    m_searchView->setHidden(true);
    for (int other = 1; other <= 3; ++other)
        listOf(other)->setHidden(other != segment);
    // The list's earlier request is cancelled before the new one starts, so the two do not compete
    // for the same list.
    shown->cancelPreviousHttpRequest();
    shown->searchKeyword(m_searchBar->text());
    m_searchBar->resignFirstResponder();
}

void ZAVOHomeSearchViewController::searchBarSearchButtonClicked(ui::SearchBar&)
{
    // Chooses by elimination. With no list visible the first branch matches and gives questions;
    // with only posts visible the first fails and the second matches. Two visible lists would
    // match no branch, but searchInSegment leaves just one.
    const bool questions = !m_questionList->isHidden(), topics = !m_topicList->isHidden(), users = !m_userList->isHidden();
    if (!users && !topics)
        searchInSegment(1);
    else if (!questions && !users)
        searchInSegment(2);
    else if (!questions && !topics)
        searchInSegment(3);
}

void ZAVOHomeSearchViewController::textDidChange(ui::SearchBar&, const std::string& searchText)
{
    if (!searchText.empty())
        return;
    for (int segment = 1; segment <= 3; ++segment)
        listOf(segment)->setHidden(true);
    m_searchView->setHidden(false);
}

void ZAVOHomeSearchViewController::searchBarTextDidBeginEditing(ui::SearchBar&)
{
    // Covers the hidden lists too, since one may still hold a no-result view from an earlier
    // search.
    for (int segment = 1; segment <= 3; ++segment)
        listOf(segment)->dismissNooneResultView();
}

void ZAVOHomeSearchViewController::cancelButtonOnClick()
{
    auto keep = shared_from_this();
    m_questionList->cancelPreviousHttpRequest();
    m_userList->cancelPreviousHttpRequest();
    m_searchBar->resignFirstResponder();
    // The router's top is reset before the dismissal starts, so a screen opened from here on is
    // not pushed onto the closing page.
    ZAVOViewControllerTransManage::sharedInstance().initTopViewController();
    dismissViewController(true);
}
