// Twenty cell texts with links, emoticon codes and numbers, each given to
// a link label (links found, the text with its emoticon pictures and link
// looks built, laid out and measured at a cell's width), beside bare Pango
// layouts of the same texts measured at the same width in the same run.
// The "ratio" counter is the label's time over the bare layouts' time.
//
// The hostile texts: a megabyte of one shape each (open "[#" codes, one
// long word, "[#微笑]" repeated, right-to-left overrides, a long run of
// "1"s and of "www."), given to the label as a row shows it (the row cap)
// and as a detail page's label does (its bound), beside bare Pango laying
// out the text the label shows.
//
// The reply shapes: a reply of a megabyte quoting a megabyte, of plain
// text, emoticon codes, a mix of numbers, addresses and tags, right-to-left
// overrides and repeated links, given to the reply row (the height a list
// asks for, and the row shown), to a detail page's label, and to the
// whole-text page (the text view of its first screen), each beside bare
// Pango laying out what that one shows. Goal: ratio within 2.
//
// The post page with hostile contents: "{#ZAVO" repeated to 64 KiB, and a
// media tag followed by 字 repeated to a megabyte, read and built as a
// post's detail page (ZAVOImageTextManage: the tags found, the text cut
// into pieces, the page's labels made and measured), beside bare Pango
// laying out the post's text as a detail label shows it (its pieces a line
// apart, cut at the detail bound). Goal: ratio within 2. The pieces the
// page shows, each laid out bare on its own, are counted beside
// ("pieces_bare_ms"): a page of a megabyte of tags reads them all, which
// laying out fifty characters does not.
//
//   LinkLabelBench
#include "BenchMain.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "frame/widgets/ZAVOLongTextView.h"
#include "frame/widgets/ZAVOReceivedReplyCell.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/Context.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextFit.h"
#include "platform/ui/text/TextLayout.h"
#include "service/community/TopicReply.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr double kWidth = 345;

std::vector<std::string> cellTexts()
{
    const char* texts[] = {
        "宝宝八个月了，晚上总是醒好几次[#流泪]，白天睡得也不多，这样正常吗？",
        "推荐一篇辅食文章 http://m.example.com/article/12 [#点赞] 写得很详细",
        "[#微笑][#微笑] 谢谢各位妈妈的回答，已经好多了！",
        "孕期能不能喝咖啡？看这里 https://www.example.com/coffee?week=12 [#惊讶]",
        "有问题可以打客服电话 0571-88886666 或者发邮件到 help@example.com",
        "新手妈妈必看：母乳喂养的十个小技巧 [#加油] http://m.example.com/t/88",
        "Week 12 check-up: 一切 normal，放心了 [#大笑]",
        "今天带宝宝去打疫苗，哭得好伤心[#委屈][#委屈]",
        "辅食添加的顺序和时间表 (6-12 months) www.example.com/food",
        "[#爱心] 我家宝宝终于会叫妈妈了！！",
        "请问大家用的什么牌子的奶粉？链接发我一下 http://shop.example.com/i/1234",
        "晚上睡觉前喝一点温牛奶会不会好一些[#睡觉]",
        "孕30周，腿抽筋怎么办？医生说要补钙 [#晕]",
        "分享一个早教游戏 http://m.example.com/game/5 亲测宝宝很喜欢[#鼓掌]",
        "@小雨妈妈 谢谢你的建议 #辅食# [#亲亲]",
        "宝宝湿疹反反复复，用了好多药膏都不管用，求推荐",
        "产检时间表：https://www.example.com/checkup 第一次建档在12周左右",
        "[#害羞] 第一次发帖，大家好～",
        "二胎妈妈经验分享：大宝和二宝怎么相处 [#得意] http://m.example.com/a/77",
        "这个月体重长了3斤，正常吗？[#可爱]",
    };
    return { std::begin(texts), std::end(texts) };
}

void BM_LinkLabelBesideBarePango(benchmark::State& state)
{
    platform::RunLoop::main();
    const auto texts = cellTexts();
    const ui::Font font = ui::Font::fontWithName("HiraginoSansGB-W3", 14);
    auto label = MLLinkLabel::krCustomInit();
    label->setFont(font);
    label->setFrame({ 0, 0, kWidth, 0 });
    using Clock = std::chrono::steady_clock;
    double labelSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const auto& text : texts) {
            label->setText(text);
            benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
        }
        auto t1 = Clock::now();
        for (const auto& text : texts) {
            PangoLayout* layout = pango_layout_new(ui::TextLayout::pangoContext());
            pango_layout_set_font_description(layout, font.pangoDescription());
            pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            benchmark::DoNotOptimize(logical);
            g_object_unref(layout);
        }
        auto t2 = Clock::now();
        labelSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["label_us"] = benchmark::Counter(labelSeconds * 1e6 / state.iterations());
    state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? labelSeconds / bareSeconds : 0);
}
BENCHMARK(BM_LinkLabelBesideBarePango)->Unit(benchmark::kMillisecond);

constexpr size_t kHostileBytes = 1 << 20;

std::string repeated(const std::string& piece)
{
    std::string out;
    out.reserve(kHostileBytes + piece.size());
    while (out.size() < kHostileBytes)
        out += piece;
    return out;
}

const std::vector<std::pair<const char*, std::string>>& hostileTexts()
{
    static const std::vector<std::pair<const char*, std::string>> texts = {
        { "open_codes", repeated("[#") },
        { "one_word", repeated("a") },
        { "codes", repeated("[#微笑]") },
        { "rtl_overrides", repeated("\u202e\u05d0\u202d") },
        { "ones", repeated("1") },
        { "www", repeated("www.") },
    };
    return texts;
}

double barePangoSeconds(const std::string& text, const ui::Font& font, double width = kWidth)
{
    auto t0 = std::chrono::steady_clock::now();
    PangoLayout* layout = pango_layout_new(ui::TextLayout::pangoContext());
    pango_layout_set_font_description(layout, font.pangoDescription());
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    benchmark::DoNotOptimize(logical);
    g_object_unref(layout);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Argument 0: the shape; argument 1: 1 for a row (capped), 0 for a detail
// page's label (bounded).
void BM_HostileText(benchmark::State& state)
{
    platform::RunLoop::main();
    const auto& [name, whole] = hostileTexts().at(static_cast<size_t>(state.range(0)));
    const bool row = state.range(1) != 0;
    state.SetLabel(std::string(name) + (row ? " row" : " detail"));
    auto cut = [row](const std::string& text) {
        return row ? ZAVORowText::shown(text) : ZAVORowText::shown(text, ZAVORowText::kDetailUnits);
    };
    const std::string shown = cut(whole);
    const ui::Font font = ui::Font::fontWithName("HiraginoSansGB-W3", 14);
    // A label keeps its lines while its text is set again, so each round
    // lays out in a label that has not shown the text yet.
    auto makeLabel = [&font] {
        auto label = MLLinkLabel::krCustomInit();
        label->setFont(font);
        label->setDataDetectorTypes(MLDataDetectorType::URL | MLDataDetectorType::PhoneNumber | MLDataDetectorType::Email
            | MLDataDetectorType::UserHandle | MLDataDetectorType::Hashtag);
        label->setFrame({ 0, 0, kWidth, 0 });
        return label;
    };
    auto label = makeLabel();
    // One untimed round of each first: the run's first label loads the
    // emoticon pictures, compiles the detectors and opens the font, which
    // the bare layouts after it would otherwise find done.
    label->setText(shown);
    benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
    barePangoSeconds(shown, font);
    double labelSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        label = makeLabel();
        auto t0 = std::chrono::steady_clock::now();
        label->setText(cut(whole));
        benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
        labelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bareSeconds += barePangoSeconds(shown, font);
    }
    state.counters["label_ms"] = benchmark::Counter(labelSeconds * 1e3 / state.iterations());
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1e3 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? labelSeconds / bareSeconds : 0);
}
// Rows and detail labels take tens to hundreds of milliseconds: a few
// rounds each, so that one round slowed by a busy machine does not make
// the figure.
BENCHMARK(BM_HostileText)
    ->ArgsProduct({ { 0, 1, 2, 3, 4, 5 }, { 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_HostileText)
    ->ArgsProduct({ { 0, 1, 2, 3, 4, 5 }, { 0 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

const std::vector<std::pair<const char*, std::string>>& replyShapes()
{
    static const std::vector<std::pair<const char*, std::string>> texts = {
        { "plain", repeated("宝宝晚上总是醒好几次，白天睡得也不多。") },
        { "emoticons", repeated("[#微笑][#流泪]") },
        { "numbers_addresses_tags", repeated("0571-88886666 help@example.com @小雨妈妈 #辅食# 13800138000 ") },
        { "rtl_overrides", repeated("\u202e\u05d0\u202d") },
        { "links", repeated("http://m.example.com/t/88 ") },
    };
    return texts;
}

// A reply of the shape quoting the shape, as a post's floor holds it.
platform::store::ObjectPtr hostileReply(const std::string& text)
{
    static int next = 0;
    ++next;
    platform::Json row {
        { "postId", "bench-" + std::to_string(next) },
        { "seqId", 1000 + next },
        { "topicId", "t1" },
        { "postTime", "2026-12-14 09:01:00" },
        { "content", text },
        { "referPostContent", text },
        { "user", { { "uid", 100458 }, { "nickname", "糖糖麻麻" }, { "level", 7 } } },
        { "attachmentList", platform::Json::array() },
    };
    return platform::store::Context::defaultContext().importFromObject<TopicReply>(row);
}

// What bare Pango lays out for a reply row: the row's text at the width it
// is measured at, and the quote's one line.
double bareReplyRowSeconds(const std::string& text)
{
    const ui::Font font = ui::Font::fontWithName("HiraginoSansGB-W3", 14);
    const double width = kWidth - 70;
    ui::TextStyle quote;
    quote.font = ui::Font::fontWithName("HiraginoSansGB-W3", 11);
    quote.numberOfLines = 1;
    quote.lineBreakMode = ui::LineBreakMode::ByTruncatingTail;
    const std::string quoted = ZAVOReceivedReplyCell::kQuotePrefix + ZAVORowText::shown(text);
    return barePangoSeconds(ZAVORowText::shown(text), font, width)
        + barePangoSeconds(ui::TextFit::shownText(quoted, quote, { width, ui::TextLayout::kUnbounded }), quote.font, width);
}

// Argument 0: the reply shape; argument 1: 0 the row height a list asks
// for a reply it has not measured yet (each round another reply), 1 the
// row shown (its text and quote set and laid out) once the list has asked
// its height, as a list does before it shows a row.
void BM_ReplyRow(benchmark::State& state)
{
    const auto& [name, text] = replyShapes().at(static_cast<size_t>(state.range(0)));
    const bool shown = state.range(1) != 0;
    state.SetLabel(std::string(name) + (shown ? " reply row shown" : " reply row height"));
    // Replies of the shape that differ from their first character, made
    // before the rounds.
    std::vector<std::string> texts;
    std::vector<platform::store::ObjectPtr> models;
    const size_t count = shown ? 1 : static_cast<size_t>(state.max_iterations) + 1;
    for (size_t i = 0; i < count; ++i) {
        texts.push_back(std::to_string(i) + text);
        models.push_back(hostileReply(texts.back()));
    }
    auto cell = ui::View::make<ZAVOReceivedReplyCell>();
    size_t next = 0;
    auto round = [&] {
        const auto& model = models[next];
        if (shown) {
            cell->setModel(nullptr);
            cell->setModel(model);
            cell->refresh();
        } else {
            benchmark::DoNotOptimize(ZAVOReceivedReplyCell::heightForModel(model));
        }
    };
    if (shown)
        ZAVOReceivedReplyCell::heightForModel(models[0]);
    round();
    bareReplyRowSeconds(texts[next]);
    double labelSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        if (!shown)
            ++next;
        else
            cell = ui::View::make<ZAVOReceivedReplyCell>(); // a row shown for the first time
        auto t0 = std::chrono::steady_clock::now();
        round();
        labelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bareSeconds += bareReplyRowSeconds(texts[next]);
    }
    state.counters["label_ms"] = benchmark::Counter(labelSeconds * 1e3 / state.iterations());
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1e3 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? labelSeconds / bareSeconds : 0);
}
BENCHMARK(BM_ReplyRow)
    ->ArgsProduct({ { 0, 1, 2, 3, 4 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The reply shape on a detail page: argument 1 is 0 for a detail page's
// label (bounded, as a post's text), 1 for the whole-text page's first
// screen (the text cut into pieces, those near the screen laid out).
void BM_ReplyDetail(benchmark::State& state)
{
    const auto& [name, text] = replyShapes().at(static_cast<size_t>(state.range(0)));
    const bool page = state.range(1) != 0;
    state.SetLabel(std::string(name) + (page ? " whole-text page" : " detail label"));
    const ui::Font font = ui::Font::fontWithName("HiraginoSansGB-W3", page ? 15 : 17);
    auto label = MLLinkLabel::krCustomInit();
    label->setFrame({ 0, 0, kWidth, 0 });
    auto view = ui::View::make<ZAVOLongTextView>(ui::Rect { 0, 64, kWidth + 30, 603 }, [font](MLLinkLabel& piece) {
        piece.setFont(font);
        piece.setTextColor(ZAVOColor::purpleGrey());
        piece.setNumberOfLines(0);
        piece.setAllowLineBreakInsideLinks(false);
        piece.setLinkTextAttributes(std::nullopt);
        piece.setActiveLinkTextAttributes(std::nullopt);
        piece.setDataDetectorTypes(MLDataDetectorType::URL);
    });
    view->setTextInset(15);
    const std::string bounded = ZAVORowText::shown(text, ZAVORowText::kDetailUnits);
    auto round = [&] {
        if (page) {
            view->setText(text);
            view->layoutIfNeeded();
        } else {
            label->setText(bounded);
            benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
        }
    };
    auto bare = [&] {
        if (!page)
            return barePangoSeconds(bounded, font);
        double seconds = 0;
        for (const auto& piece : view->shownLabels())
            seconds += barePangoSeconds(piece->text(), font);
        return seconds;
    };
    round();
    bare();
    double labelSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        if (!page) {
            // A label keeps its lines while its text is set again.
            label = MLLinkLabel::krCustomInit();
            label->setFrame({ 0, 0, kWidth, 0 });
        }
        auto t0 = std::chrono::steady_clock::now();
        round();
        labelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bareSeconds += bare();
    }
    state.counters["label_ms"] = benchmark::Counter(labelSeconds * 1e3 / state.iterations());
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1e3 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? labelSeconds / bareSeconds : 0);
}
BENCHMARK(BM_ReplyDetail)
    ->ArgsProduct({ { 0, 1, 2, 3, 4 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

const std::vector<std::pair<const char*, std::string>>& hostilePosts()
{
    static const std::vector<std::pair<const char*, std::string>> texts = {
        { "openings_64KiB", [] {
             std::string out;
             while (out.size() < 64 * 1024)
                 out += "{#ZAVO";
             return out;
         }() },
        { "tag_and_han_1MB", repeated("{#ZAVO class=image value=img-001/ZAVO#}字") },
    };
    return texts;
}

// Argument 0: the post's contents. A round reads the contents and builds
// the page's view, as a post's detail header does when it opens.
void BM_PostPage(benchmark::State& state)
{
    platform::RunLoop::main();
    const auto& [name, content] = hostilePosts().at(static_cast<size_t>(state.range(0)));
    state.SetLabel(std::string(name) + " post page");
    std::shared_ptr<ZAVOImageTextManage> reader;
    std::shared_ptr<ui::View> page;
    auto round = [&] {
        reader = std::make_shared<ZAVOImageTextManage>(content, std::vector<Attachment::Ptr> {});
        page = reader->getImageTextView();
    };
    // The post's text as a detail label shows it (its pieces a line apart,
    // cut at the detail bound), in the labels' font and width; beside it,
    // the pieces the page shows, each laid out on its own.
    std::string shown;
    ui::Font font;
    double width = 0;
    auto bare = [&] {
        for (const auto& view : page->subviews())
            if (auto label = std::dynamic_pointer_cast<MLLinkLabel>(view)) {
                font = label->font();
                width = label->width();
            }
        shown = ZAVORowText::shown(reader->wholeText(), ZAVORowText::kDetailUnits);
        return barePangoSeconds(shown, font, width);
    };
    auto barePieces = [&] {
        double seconds = 0;
        for (const auto& view : page->subviews())
            if (auto label = std::dynamic_pointer_cast<MLLinkLabel>(view))
                seconds += barePangoSeconds(label->text(), label->font(), label->width());
        return seconds;
    };
    round();
    bare();
    size_t labels = 0;
    double labelSeconds = 0, bareSeconds = 0, piecesSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        round();
        labelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bareSeconds += bare();
        piecesSeconds += barePieces();
        labels = page->subviews().size();
    }
    state.counters["views"] = benchmark::Counter(double(labels));
    state.counters["pieces_bare_ms"] = benchmark::Counter(piecesSeconds * 1e3 / state.iterations());
    state.counters["label_ms"] = benchmark::Counter(labelSeconds * 1e3 / state.iterations());
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1e3 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? labelSeconds / bareSeconds : 0);
}
BENCHMARK(BM_PostPage)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
