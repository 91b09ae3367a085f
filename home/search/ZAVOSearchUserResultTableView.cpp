/*
 * Looks up a single user by uid. The typed text is read as a number and sent to the service, and
 * the account in the reply becomes the list's only row. That account decides the row count, the
 * hint, the title and the no-result state. Reloading does more than redraw: with a user found it
 * also opens her profile, so each call to reloadDataTableView navigates.
 */
#include "home/search/ZAVOSearchUserResultTableView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"

#include <limits>

namespace {

constexpr const char* kUserRowIdentifier = "SearchUserRow";
constexpr double kUserRowHeight = 80;
constexpr double kUserRowMargin = 10;

} // namespace

ZAVOSearchUserResultTableView::ZAVOSearchUserResultTableView(ui::Rect frame)
    : ZAVOSearchResultList(frame)
{
    auto& table = tableview();
    table->setRowHeight(80);
    m_tipsLabel = makeTipsLabel(kTips);
    table->addSubview(m_tipsLabel);
    m_titleLabel = makeSectionTitleLabel(kTitle);
    m_titleLabel->setFrame({ 10, 0, ui::Screen::main().bounds().width(), kSectionTitleHeight });
    m_titleLabel->setBackgroundColor(ui::Color::clear());
    // Hidden until a user is found; reloadDataTableView makes it the table's header and shows it.
    m_titleLabel->setHidden(true);
}

ZAVOSearchUserResultTableView::~ZAVOSearchUserResultTableView() = default;

// Skips leading white space, takes one optional sign and reads digits up to the first other
// character: " 12ab" gives 12, "-5" gives -5, and text without leading digits gives 0.
int64_t ZAVOSearchUserResultTableView::queryUidFromText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\v'
               || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (!negative) {
            // Tested before multiplying, because signed overflow is undefined. After
            // 922337203685477580 a 7 still fits and gives exactly the maximum; an 8 returns the
            // maximum at once.
            if (value > (kMax - digit) / 10)
                return kMax;
            value = value * 10 + digit;
        } else {
            // Negative numbers are built downwards, since the minimum has no positive counterpart
            // in int64_t: its last digit 8 passes this test, a 9 returns the minimum.
            if (value < (kMin + digit) / 10)
                return kMin;
            value = value * 10 - digit;
        }
    }
    return value;
}

void ZAVOSearchUserResultTableView::sendSearch(uint64_t number)
{
    auto weak = weakList();
    Account::retrieveProfileWithKeyWord(
        queryUidFromText(keyword()),
        [weak, number](const std::shared_ptr<Account>& account) {
            auto* self = static_cast<ZAVOSearchUserResultTableView*>(weak.get());
            if (!self || !self->takeSuccess(number))
                return;
            auto keep = self->weak_from_this().lock();
            // Stored before the calls below, as the reload reads it. A null account clears the
            // user found earlier, while a failed search leaves her in place.
            self->m_resultAccount = account;
            self->refreshSuccessBlock()();
            self->reloadDataTableView();
            // A uid search lists one row at most, so there is no next page to pull for.
            self->setHasMore(false);
        },
        [weak, number](const std::optional<platform::Error>& error) {
            if (auto* self = static_cast<ZAVOSearchUserResultTableView*>(weak.get()))
                self->takeFailure(number, error);
        });
}

void ZAVOSearchUserResultTableView::reloadDataTableView()
{
    auto& table = tableview();
    table->reloadData();
    table->setTableHeaderView(m_titleLabel);
    // The hint is for an empty search; back from the user found it would
    // read as a complaint about the uid.
    m_tipsLabel->setHidden(m_resultAccount != nullptr);
    // The user found stays listed for her return from the profile.
    m_titleLabel->setHidden(m_resultAccount == nullptr);
    if (m_resultAccount)
        ZAVOViewControllerTransManage::sharedInstance().goToProfileViewControllerWithAccountUid(m_resultAccount->uid(), false);
}

void ZAVOSearchUserResultTableView::checkNoContentView()
{
    showResultState(m_resultAccount != nullptr, 240,
        [this] { return makeNoneResultView(size(), 240, false, kNoneResultText, 100); });
}

int64_t ZAVOSearchUserResultTableView::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int64_t ZAVOSearchUserResultTableView::numberOfRowsInSection(ui::TableView&, int64_t) { return m_resultAccount ? 1 : 0; }

std::shared_ptr<ui::TableViewCell> ZAVOSearchUserResultTableView::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath&)
{
    // Made anew on each request; with one row at most there is little to gain from reuse.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kUserRowIdentifier);
    cell->setBackgroundColor(ui::Color::whiteColor());
    // Covers a request for the row while no user is held: the cell stays blank.
    if (!m_resultAccount)
        return cell;
    auto author = ui::View::make<ZAVOAvatarNameTimeView>(m_resultAccount, "uid " + std::to_string(m_resultAccount->uid()));
    // Alone on its row, her name may take the row's width, not the 120
    // points of an author line beside a post.
    author->fitWithin(tableView.width() - 2 * kUserRowMargin);
    author->setLeft(kUserRowMargin);
    // Centred by the constant that heightForRowAtIndexPath returns, as the new cell has not been
    // given its row's height here.
    author->setCenterY(kUserRowHeight / 2);
    cell->contentView().addSubview(author);
    return cell;
}

double ZAVOSearchUserResultTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kUserRowHeight; }

void ZAVOSearchUserResultTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // Opens the same profile as the search did, for a user who came back to the list.
    if (m_resultAccount)
        ZAVOViewControllerTransManage::sharedInstance().goToProfileViewControllerWithAccountUid(m_resultAccount->uid(), false);
}
