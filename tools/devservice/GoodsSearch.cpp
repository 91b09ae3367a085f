/*
 * Answers goods searches and pasted texts out of the sample files. A search gathers the sample
 * pages for the same filters into one list without repeats, keeps the goods whose titles hold the
 * asked words, sorts them and cuts out the page wanted. When neither an order nor other words are
 * asked for, searchPage returns null and the route lets the sample file answer. The other route
 * decodes a Base64 text and returns it as search words unless it holds a link. Nothing is kept
 * between requests, but both handlers hold a reference to the server, which has to outlive them.
 */
#include "tools/devservice/GoodsSearch.h"

#include "tools/devservice/DevServer.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceReplies.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devservice {

using Json = nlohmann::json;

namespace {

// A sample search has a few pages; a file set that answers every page alike
// must not keep the gathering going.
constexpr int kMostSamplePages = 50;

enum class GoodsKey { Sales, Rebate, Price };

// Ties a value of the "order" parameter to the figure it sorts by and the direction. A name that
// is not in the table leaves the goods in the samples' order.
struct GoodsOrder {
    const char* name;
    GoodsKey key;
    bool descending;
};

constexpr GoodsOrder kGoodsOrders[] = {
    { "commissionNum_desc", GoodsKey::Sales, true },
    { "commissionRate_desc", GoodsKey::Rebate, true },
    { "price_asc", GoodsKey::Price, false },
    { "price_desc", GoodsKey::Price, true },
};

// The figure a goods row is sorted by; the price is the one paid (the
// offer's when there is one), written as text "59.00" or as a number.
double goodsFigure(const Json& row, GoodsKey key)
{
    // A field that is missing or neither number nor text counts as 0. Text is read as far as it is
    // a number, so "59.00" gives 59 and text that starts with none gives 0.
    auto number = [&row](const char* field) -> double {
        auto it = row.find(field);
        if (it == row.end())
            return 0;
        if (it->is_number())
            return it->get<double>();
        if (it->is_string())
            return std::strtod(it->get<std::string>().c_str(), nullptr);
        return 0;
    };
    switch (key) {
    case GoodsKey::Sales:
        return number("monthlySales");
    case GoodsKey::Rebate:
        return number("coins");
    case GoodsKey::Price:
        return row.contains("umpPrice") ? number("umpPrice") : number("price");
    }
    return 0;
}

// The sample page `page` of the search `r` names, without its order.
Json unsortedPage(DevServer& server, const RecordedRequest& r, int64_t page)
{
    // Starts from a copy to keep the path, then puts back only the parameters that choose a
    // sample. The order and page of the real request are left out, since they are worked out here,
    // and page 1 is asked for without curPage.
    RecordedRequest plain = r;
    plain.method = "GET";
    plain.query.clear();
    plain.form.clear();
    plain.parts.clear();
    for (const char* name : { "keywords", "url", "isMall", "startPrice", "endPrice" })
        if (r.hasParam(name))
            plain.query.emplace(name, r.param(name));
    if (page > 1)
        plain.query.emplace("curPage", std::to_string(page));
    return ServiceReplies::sampleEnvelope(server, plain);
}

std::string goodsId(const Json& row)
{
    return SampleIndex::textOf(row, "tbItemId");
}

// Standard Base64 (padding optional); nothing for text that is not.
std::optional<std::string> fromBase64(const std::string& text)
{
    static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int held = 0;
    // Only the padding at the end is cut off, and more than two signs of it are refused. An "="
    // further in is no digit and fails in the loop.
    size_t end = text.find_last_not_of('=');
    end = end == std::string::npos ? 0 : end + 1;
    if (text.size() - end > 2)
        return std::nullopt;
    for (size_t i = 0; i < end; ++i) {
        size_t digit = kDigits.find(text[i]);
        if (digit == std::string::npos)
            return std::nullopt;
        // Each digit adds 6 bits, and a byte goes out once 8 are held. For "TWE=" the digits are
        // 19, 22 and 4: after two of them 12 bits are held and 77 ("M") goes out, after the third
        // 10 are held and 97 ("a") goes out. The 2 bits left over are dropped.
        bits = (bits << 6) | static_cast<uint32_t>(digit);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return out;
}


} // namespace

// Returns null when the sample file may answer as it is. A failed sample is returned itself if an
// order was asked for, and as null otherwise.
Json GoodsSearch::searchPage(DevServer& server, const RecordedRequest& r)
{
    const std::string orderName = r.param("order");
    const GoodsOrder* order = nullptr;
    for (const GoodsOrder& known : kGoodsOrders)
        if (orderName == known.name)
            order = &known;

    // Page 1 is read whichever page is asked for, because it supplies the envelope, the sample's
    // own keywords and the page size.
    Json envelope = unsortedPage(server, r, 1);
    if (!ServiceReplies::isSuccess(envelope))
        return order ? envelope : Json();
    // The sample search is the service's answer to its own keywords; any
    // other keywords take the goods of it whose titles hold every word.
    const std::string keywords = r.param("keywords");
    std::vector<std::string> words;
    // Compared as lists of words, so case and spacing make no difference. When they are the
    // sample's own, words stays empty and every title passes.
    if (GoodsSearch::searchWords(keywords) != GoodsSearch::searchWords(SampleIndex::textOf(envelope, "keywords")))
        words = GoodsSearch::searchWords(keywords);
    if (!order && words.empty())
        return nullptr;

    Json first = ServiceReplies::sampleRows(envelope);
    const size_t pageSize = std::max<size_t>(first.size(), 1);
    std::vector<Json> goods;
    std::set<std::string> seen;
    // Counts the goods not seen before, whether or not their titles match. A page with new goods
    // but no match therefore does not end the gathering early.
    auto take = [&](const Json& rows) {
        size_t added = 0;
        for (const Json& row : rows)
            if (seen.insert(goodsId(row)).second) {
                ++added;
                if (GoodsSearch::holdsAll(SampleIndex::textOf(row, "title"), words))
                    goods.push_back(row);
            }
        return added;
    };
    take(first);
    // Page after page until one brings nothing new (past the last page the
    // sample files answer with the first page again, or with nothing).
    for (int64_t page = 2; page <= kMostSamplePages; ++page) {
        Json rows = ServiceReplies::sampleRows(unsortedPage(server, r, page));
        if (rows.empty() || take(rows) == 0)
            break;
    }
    // Stable, so goods with equal figures keep the order of the samples. Both comparisons are
    // strict, as the sort requires.
    if (order)
        std::stable_sort(goods.begin(), goods.end(), [order](const Json& a, const Json& b) {
            double x = goodsFigure(a, order->key);
            double y = goodsFigure(b, order->key);
            return order->descending ? x > y : x < y;
        });

    int64_t page = std::max<int64_t>(ServiceReplies::integerParam(r, "curPage"), 1);
    Json rows = Json::array();
    // With 20 goods to a page, page 3 starts at 40 and takes rows 40 to 59. A page past the end
    // gives an empty result, not an error.
    const size_t start = static_cast<size_t>(page - 1) * pageSize;
    for (size_t i = start; i < goods.size() && i < start + pageSize; ++i)
        rows.push_back(goods[i]);
    envelope["result"] = std::move(rows);
    if (!words.empty())
        envelope["keywords"] = keywords;
    return envelope;
}

// Trims the text, so "  red shoes\n" gives "red shoes". Blank text and text with "://" in it give
// nothing, which leaves a link to the sample file.
std::optional<std::string> GoodsSearch::typedWords(const std::string& text)
{
    const char* kSpace = " \t\r\n";
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos || text.find("://") != std::string::npos)
        return std::nullopt;
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

void GoodsSearch::install(DevServer& server)
{
    // Text that does not decode, is blank or holds a link goes on to the sample file, and to a 404
    // if there is none.
    server.route("*", kLinkPath, [&server](const RecordedRequest& r) {
        std::optional<std::string> text = fromBase64(r.param("content"));
        if (auto words = text ? typedWords(*text) : std::nullopt)
            return ServiceReplies::jsonReply(Json { { "code", 0 }, { "result", { { "value", *words } } } });
        if (auto sample = server.fileReply(r))
            return *sample;
        return Reply { 404, "text/plain", "not found" };
    });
    server.route("*", kPath, [&server](const RecordedRequest& r) {
        Json searched = searchPage(server, r);
        if (searched.is_null()) {
            if (auto sample = server.fileReply(r))
                return *sample;
            return Reply { 404, "text/plain", "not found" };
        }
        return ServiceReplies::jsonReply(searched);
    });
}

std::vector<std::string> GoodsSearch::searchWords(const std::string& text)
{
    // Turns each full-width space (U+3000, three bytes in UTF-8) into a plain one first, because
    // the loop below splits byte by byte.
    std::string plain = text;
    for (size_t at = plain.find("\xe3\x80\x80"); at != std::string::npos; at = plain.find("\xe3\x80\x80", at))
        plain.replace(at, 3, " ");
    std::vector<std::string> words;
    std::string word;
    // The space added at the end closes the last word. Bytes go to tolower as unsigned, since a
    // negative value is not allowed there and UTF-8 text has bytes above 127.
    for (char c : plain + " ") {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return words;
}


// Each word may stand anywhere in the text, in any order and inside a longer word: "shoe" is found
// in "Red Shoes". Only the text is lowered here, so the words must be lower case already, as
// searchWords makes them. An empty list holds for any text.
bool GoodsSearch::holdsAll(const std::string& text, const std::vector<std::string>& words)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::all_of(words.begin(), words.end(), [&lower](const std::string& w) { return lower.find(w) != std::string::npos; });
}

} // namespace devservice
