// A private-mail conversation of 500 mails shown again (reloaded from the
// store, scrolled to the newest, its first frame drawn), beside a bare
// table of the same texts in plain labels treated the same way in the same
// run. Goal: at most 4 times the bare table's time.
//
// MailConversationReloadBesideBareTable: 500 stored mails between the user
// and one other user, both sides in turn, of 1 to 600 UTF-16 units, with
// emoticons and links (allowed and foreign). Each iteration reloads the
// conversation's table from the store, scrolls it to the newest mail and
// draws the window at 375 x 667 points, scale 2; then the bare table (one
// wrapping label a row, rows as high as their labels) reloads, scrolls to
// its end and draws. Counters: list_ms and bare_ms per iteration, and their
// ratio.
// Third in each iteration, the same reload done bare (the conversation's
// mails picked out of plain rows, put in time order, their kept heights
// summed) and the same content as the list's frame drawn bare (BareContent,
// recorded before timing). Goal: at most 1.5 times its time (content_ms,
// content_ratio).
//
//   MailConversationBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "messages/mail/ZAVOMailDetailViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "service/account/Account.h"
#include "service/messages/Mail.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>


namespace {

using namespace benchscreen;
constexpr int kMails = 500;
constexpr int32_t kMe = 100231, kOther = 103019;

// The i-th mail's text: 1 to 600 units of mixed text, emoticons and links.
std::string mailText(int i)
{
    static const char* pieces[] = { "[#微笑]", " http://item.taobao.com/item.htm?id=", " http://example.net/x ", "[#大笑]" };
    std::string text;
    size_t units = 1 + (size_t(i) * 127) % 600;
    int k = 0;
    while (platform::utf16Length(text) < units) {
        text += kTitles[(i + k) % 5];
        text += pieces[(i + k) % 4];
        ++k;
    }
    return platform::utf16Prefix(text, units);
}

class PlainRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit PlainRows(std::vector<std::string> texts) : m_texts(std::move(texts))
    {
        m_measure = ui::View::make<ui::Label>();
        style(*m_measure);
    }
    static void style(ui::Label& label)
    {
        label.setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
        label.setNumberOfLines(0);
    }
    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override { return int64_t(m_texts.size()); }
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override
    {
        m_measure->setText(m_texts[size_t(path.row)]);
        return m_measure->sizeThatFits({ kWidth - 130, 0 }).height + 60;
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        auto cell = table.dequeueReusableCell("plain");
        std::shared_ptr<ui::Label> label;
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "plain");
            label = ui::View::make<ui::Label>();
            style(*label);
            label->setTag(1);
            cell->contentView().addSubview(label);
        } else {
            label = std::static_pointer_cast<ui::Label>(cell->contentView().viewWithTag(1)->shared_from_this());
        }
        label->setText(m_texts[size_t(path.row)]);
        label->setFrame({ 85, 46, kWidth - 130, label->sizeThatFits({ kWidth - 130, 0 }).height });
        return cell;
    }

private:
    std::vector<std::string> m_texts;
    std::shared_ptr<ui::Label> m_measure;
};

// The bare form of a reload: the conversation's mails picked out of plain
// rows, put in time order, and the list's height summed from the rows'
// kept heights to find where the newest mail lies.
struct BareMail {
    int32_t from = 0, to = 0;
    double postTime = 0, height = 0;
    std::string content;
};

double bareReload(const std::vector<BareMail>& mails, std::vector<const BareMail*>& shown)
{
    shown.clear();
    for (const auto& mail : mails) {
        if ((mail.from == kMe && mail.to == kOther) || (mail.from == kOther && mail.to == kMe))
            shown.push_back(&mail);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const BareMail* a, const BareMail* b) { return a->postTime < b->postTime; });
    double height = 0;
    for (const auto* mail : shown)
        height += mail->height;
    return height;
}

void BM_MailConversationReloadBesideBareTable(benchmark::State& state)
{
    auto& context = platform::store::Context::defaultContext();
    auto me = context.insert<Account>();
    me->setUid(kMe);
    me->setNickname("小雨妈妈");
    auto other = context.insert<Account>();
    other->setUid(kOther);
    other->setNickname("月亮船");
    platform::UserDefaults::standard().setObject("uid", std::to_string(kMe));
    std::vector<std::string> texts;
    for (int i = 0; i < kMails; ++i) {
        auto mail = context.insert<Mail>();
        mail->setMailId(10000 + i);
        mail->setFromUser(i % 2 ? me : other);
        mail->setToUser(i % 2 ? other : me);
        mail->setContent(mailText(i));
        mail->setPostTime(platform::Date(1797000000.0 + i * 60));
        texts.push_back(mail->content());
    }

    auto page = ui::ViewController::make<ZAVOMailDetailViewController>();
    page->setFansId(std::to_string(kOther));
    auto window = showScreen(page);
    auto& table = *page->tableView();
    page->showStoredMails(true);
    if (table.numberOfRowsInSection(0) != kMails) {
        state.SkipWithError("the conversation did not show the stored mails");
        return;
    }

    auto bareWindow = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    bareWindow->setBackgroundColor(ui::Color::whiteColor());
    auto rows = std::make_shared<PlainRows>(texts);
    auto bare = ui::View::make<ui::TableView>(ui::Rect { 0, 64, kWidth, kHeight - 64 - 50 });
    bare->setDataSource(rows);
    bare->setDelegate(rows);
    bareWindow->addSubview(bare);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    auto listFrame = [&] {
        page->showStoredMails(true);
        drawFrame(*window, surface);
    };
    SameContentFrames content(state, *window, nullptr, listFrame);
    std::vector<BareMail> bareMails;
    for (int i = 0; i < kMails; ++i) {
        bareMails.push_back({ i % 2 ? kMe : kOther, i % 2 ? kOther : kMe, 1797000000.0 + i * 60,
            page->heightForRowAtIndexPath(table, { 0, i }), texts[size_t(i)] });
    }
    std::vector<const BareMail*> shown;
    double bareHeight = 0;
    timeBesideBare(state, listFrame,
        [&] {
            bare->reloadData();
            bare->layoutIfNeeded();
            bare->setContentOffset(bare->maximumContentOffset());
            drawFrame(*bareWindow, surface);
        },
        [&] {
            bareHeight = bareReload(bareMails, shown);
            content.draw(surface);
        });
    if (shown.size() != size_t(kMails) || bareHeight <= 0)
        state.SkipWithError("the bare reload did not pick the conversation");
    cairo_surface_destroy(surface);
    window->setRootViewController(nullptr);
    platform::store::Context::resetDefaultContext();
}
BENCHMARK(BM_MailConversationReloadBesideBareTable)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
