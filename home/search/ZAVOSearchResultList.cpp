/*
 * Runs numbered searches for a result list and lets only the latest one change what is shown. A
 * search trims and stores its text, takes the next number and goes to the subclass's sendSearch();
 * replies return through takeSuccess() or takeFailure() with that number. Load-more callbacks
 * capture the number when they are made and compare it when they run. Two flags steer the rest:
 * m_latestAnswered tells whether a late reply calls for a resend, and m_answered whether headings
 * and the no-result view may appear. The remaining code builds and removes the views around the
 * rows.
 */
#include "home/search/ZAVOSearchResultList.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Font.h"

namespace {

const ui::Color kTitleColour = ZAVOColor::purpleGrey();

// Tests single bytes only; the two wide blanks are several bytes long in UTF-8, so
// trimmedKeyword() matches them as whole sequences.
bool isTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

ZAVOSearchResultList::ZAVOSearchResultList(ui::Rect frame)
    : ZAVOBaseViewWithTableView(frame)
{
}

ZAVOSearchResultList::~ZAVOSearchResultList() = default;

std::string ZAVOSearchResultList::trimmedKeyword(const std::string& text)
{
    // ASCII white space and line ends, and the ideographic space (U+3000)
    // and no-break space that Chinese input methods type.
    std::string out = text;
    // Looks again from the start after each removal, so mixed runs go too: U+3000, space, "a"
    // loses 3 bytes, then 1, and leaves "a". rfind(…, 0) == 0 is a prefix test that doesn't scan
    // the rest of the text.
    auto trimFront = [&out] {
        for (;;) {
            if (!out.empty() && isTrimmed(out.front()))
                out.erase(0, 1);
            else if (out.rfind("\xE3\x80\x80", 0) == 0)
                out.erase(0, 3);
            else if (out.rfind("\xC2\xA0", 0) == 0)
                out.erase(0, 2);
            else
                return;
        }
    };
    auto trimBack = [&out] {
        // The size test must come first: with fewer than n bytes, out.size() - n would wrap round
        // to a huge position.
        auto endsWith = [&out](const char* tail, size_t n) { return out.size() >= n && out.compare(out.size() - n, n, tail) == 0; };
        for (;;) {
            if (!out.empty() && isTrimmed(out.back()))
                out.pop_back();
            else if (endsWith("\xE3\x80\x80", 3))
                out.resize(out.size() - 3);
            else if (endsWith("\xC2\xA0", 2))
                out.resize(out.size() - 2);
            else
                return;
        }
    };
    trimFront();
    trimBack();
    return out;
}

void ZAVOSearchResultList::searchKeyword(const std::string& text)
{
    // Stored before the empty test, so an empty text clears keyword() but takes no new number.
    m_keyword = trimmedKeyword(text);
    // The untrimmed text decides: blanks alone still search.
    if (text.empty())
        return;
    // The HUD is raised here and in retryFirstPage(), not in startSearch(), so a resend after a
    // stale reply runs without raising it.
    HUDZAVOAddition::showLoading();
    startSearch();
}

void ZAVOSearchResultList::startSearch()
{
    // Cleared before sending, so a reply delivered inside sendSearch() isn't overwritten. Numbers
    // start at 1; 0 means no search was started.
    m_latestAnswered = false;
    sendSearch(++m_searchNumber);
}

bool ZAVOSearchResultList::takeSuccess(uint64_t number)
{
    // Example: searches 1 and 2 are out. If reply 1 comes first, it is just dropped. If reply 2
    // came first, reply 1 starts search 3 with the same keyword; that clears m_latestAnswered, so
    // further stale replies send nothing until 3 is answered.
    if (number == m_searchNumber) {
        m_latestAnswered = true;
        m_answered = true;
        return true;
    }
    // An earlier keyword's rows now fill the store: ask for the latest
    // again, unless its reply is still to come (it replaces them).
    if (m_latestAnswered && resendsAfterStaleReply())
        startSearch();
    return false;
}

void ZAVOSearchResultList::takeFailure(uint64_t number, const std::optional<platform::Error>& error)
{
    if (number != m_searchNumber)
        return;
    // A failure counts as an answer for the resend check, but m_answered stays as it was: a list
    // that has only failed doesn't claim that nothing was found.
    m_latestAnswered = true;
    ZAVOListSupport::showFailureMessage(error);
    showLoadFailure(error);
    // The no-result view and the hint give way only when a failure view is really up.
    if (loadFailureView()) {
        showNoneResultView(false, {});
        didShowSearchFailure();
    }
}

void ZAVOSearchResultList::retryFirstPage()
{
    // The retry takes a new number, so a reply still due from the failed round can't pass for this
    // one.
    HUDZAVOAddition::showLoading();
    startSearch();
}

ZAVOSearchResultList::HasMoreBlock ZAVOSearchResultList::currentMoreSuccessBlock()
{
    // The number and the base class's block are captured now, so make this block when the page is
    // requested; one kept across a new search would count as stale.
    return [weak = weakList(), number = m_searchNumber, then = retrieveMoreSuccessBlock()](bool hasMore) {
        auto* self = weak.get();
        if (!self)
            return;
        if (number != self->m_searchNumber) {
            // A page of an earlier keyword was added to the store.
            if (self->m_latestAnswered && self->resendsAfterStaleReply())
                self->startSearch();
            return;
        }
        then(hasMore);
    };
}

ZAVOSearchResultList::FailureBlock ZAVOSearchResultList::currentMoreFailureBlock()
{
    return [weak = weakList(), number = m_searchNumber, then = retrieveMoreFailureBlock()](
               const std::optional<platform::Error>& error) {
        auto* self = weak.get();
        if (!self)
            return;
        if (number != self->m_searchNumber) {
            // Only the load-more state ends here; the error of an earlier keyword gives no
            // message.
            if (auto& table = self->tableview())
                ZAVOListSupport::stopLoadMore(*table);
            return;
        }
        then(error);
    };
}

void ZAVOSearchResultList::showNoneResultView(bool show, const std::function<std::shared_ptr<ui::View>()>& make)
{
    if (!show) {
        if (m_noneResultView) {
            m_noneResultView->removeFromSuperview();
            m_noneResultView.reset();
        }
        return;
    }
    // A view already up stays as it is and `make` isn't called, even if it would build a different
    // text.
    if (m_noneResultView)
        return;
    m_noneResultView = make();
    tableview()->addSubview(m_noneResultView);
}

void ZAVOSearchResultList::dismissNooneResultView()
{
    if (!m_noneResultView)
        return;
    auto table = tableview();
    // Identifies the view this fade belongs to and keeps it alive until the fade ends. The member
    // stays set meanwhile, so the completion can compare the two.
    auto going = m_noneResultView;
    ui::Animator::transition(
        table, kNoneResultFade, ui::AnimationTransition::CrossDissolve, [going] { going->removeFromSuperview(); },
        [weak = weakList(), going](bool) {
            auto* self = weak.get();
            // If the view was removed or replaced during the fade, the running loads belong to
            // newer work and must not be cancelled. After two overlapping dismissals, only the
            // first completion gets past this test.
            if (!self || self->m_noneResultView != going)
                return;
            // Holds the list alive in case the cancel or the subclass hook drops its last owner.
            auto keep = self->weak_from_this().lock();
            self->m_noneResultView.reset();
            self->cancelPreviousHttpRequest();
            self->didDismissNoneResultView();
            auto& list = self->tableview();
            const double headerHeight = list->tableHeaderView() ? list->tableHeaderView()->height() : 0;
            list->scrollRectToVisible({ 0, 0, list->width(), headerHeight }, false);
        });
}

size_t ZAVOSearchResultList::fetchedCount()
{
    size_t count = 0;
    if (auto frc = fetchedResultsController())
        for (auto& section : frc->sections())
            count += section.numberOfObjects();
    return count;
}

void ZAVOSearchResultList::showResultState(bool hasResults, int grey,
    const std::function<std::shared_ptr<ui::View>()>& make)
{
    auto& table = tableview();
    if (hasResults) {
        table->setBackgroundColor(ui::Color::rgb(grey, grey, grey));
        showNoneResultView(false, {});
        return;
    }
    table->setBackgroundColor(ui::Color::whiteColor());
    // Before any search the empty list shows its hint or hot words alone.
    if (m_answered)
        showNoneResultView(true, make);
}

const std::shared_ptr<ui::Label>& ZAVOSearchResultList::titleLabel()
{
    // Built once from the title of that moment, so the title has to be set before the first
    // heading is asked for.
    if (!m_titleLabel && !m_sectionTitle.empty())
        m_titleLabel = makeSectionTitleLabel(m_sectionTitle);
    return m_titleLabel;
}

int64_t ZAVOSearchResultList::numberOfSectionsInTableView(ui::TableView&)
{
    auto frc = fetchedResultsController();
    return frc ? int64_t(frc->sections().size()) : 0;
}

bool ZAVOSearchResultList::headsResults(ui::TableView& tableView, int64_t section)
{
    // The heading names results: none before a search has answered, and
    // none over a search that found nothing (its no-result view says so).
    return !m_sectionTitle.empty() && m_answered && numberOfRowsInSection(tableView, section) > 0;
}

double ZAVOSearchResultList::heightForHeaderInSection(ui::TableView& tableView, int64_t section)
{
    // Height and view both ask headsResults(), so the 30-high strip and its label come and go
    // together.
    return headsResults(tableView, section) ? kSectionTitleHeight : ZAVOBaseViewWithTableView::heightForHeaderInSection(tableView, section);
}

std::shared_ptr<ui::View> ZAVOSearchResultList::viewForHeaderInSection(ui::TableView& tableView, int64_t section)
{
    return headsResults(tableView, section) ? titleLabel() : nullptr;
}

void ZAVOSearchResultList::resignSearchBar()
{
    if (auto bar = m_searchBar.lock(); bar && bar->isFirstResponder())
        bar->resignFirstResponder();
}

void ZAVOSearchResultList::scrollViewWillBeginDragging(ui::ScrollView&) { resignSearchBar(); }

std::shared_ptr<ui::Label> ZAVOSearchResultList::makeSectionTitleLabel(const std::string& text)
{
    auto label = ui::View::make<ui::Label>(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), kSectionTitleHeight });
    label->setBackgroundColor(ZAVOColor::paleGrey());
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    label->setTextColor(kTitleColour);
    label->setText(text);
    return label;
}

std::shared_ptr<ui::Label> ZAVOSearchResultList::makeTipsLabel(const std::string& text)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    label->setTextColor(kTitleColour);
    label->setText(text);
    // The width must be known before centring: on a 320 wide screen, a 100 wide label gets its
    // left edge at 110.
    label->sizeToFit();
    label->setCenterX(ui::Screen::main().bounds().width() / 2);
    label->setTop(80);
    return label;
}

std::shared_ptr<ui::View> ZAVOSearchResultList::makeNoneResultView(ui::Size size, int grey, bool withImage,
    const std::string& text, double textTop)
{
    auto view = ui::View::make(ui::Rect { 0, 0, size.width, size.height });
    view->setBackgroundColor(ui::Color::rgb(grey, grey, grey));
    view->setClipsToBounds(true);
    double top = textTop;
    // With the picture, textTop is ignored and the text starts at 50 + 75 = 125.
    if (withImage) {
        auto image = ui::View::make<ui::ImageView>(ui::Rect { 0, 50, 75, 75 });
        image->setImage(ui::Image::imageNamed(kNoneResultImageName));
        image->setCenterX(size.width / 2);
        view->addSubview(image);
        top = image->bottom();
    }
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::systemFontOfSize(14));
    label->setTextColor(ui::Color::white(0.4));
    label->setTextAlignment(ui::TextAlignment::Center);
    // Zero lifts the line limit; like the font and text, it is set before the label is measured.
    label->setNumberOfLines(0);
    label->setText(text);
    // 150 wide and 40 high as designed, taller where our fonts need more
    // for the lines (a cut bound would drop the second line).
    label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 150, 1000 }));
    // A text measured 54 high keeps that height; one measured 17 high is fitted again within 40.
    if (label->height() < 40)
        label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 150, 40 }));
    label->setTop(top);
    // Centred only after the final size is set, since the left edge depends on the width.
    label->setCenterX(size.width / 2);
    view->addSubview(label);
    return view;
}
