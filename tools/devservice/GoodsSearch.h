#pragma once
// The goods search of the shopping service ("/market/item/search.json") in
// an order the app names: 销量 ("commissionNum_desc", by monthly sales),
// 返利 ("commissionRate_desc", by the coins given back) and the price both
// ways ("price_asc", "price_desc", by the price paid). The sample files hold
// the goods in the service's own order, page by page; a sorted search takes
// every page of that search, sorts the goods once and cuts them into pages of
// the same size, so page 2 goes on where page 1 ended.
// The sample search is the answer to its own keywords (its "keywords"); a
// search for other keywords is the goods of it whose titles hold every word
// of them (Latin letters in either case), in pages of the same size and in
// the order asked: a word no title holds finds nothing. A search for the
// sample's keywords (or none) without an order, or in one the stand-in does
// not know, is the sample file's.
//
// Before it searches, the app has what the user typed or pasted read by the
// goods-link service ("/tburl/extract.json", "content" in Base64), which
// answers the words to search ("value"). Text without a link is its own
// search words; a pasted goods link is answered by the sample file.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace devservice {

class DevServer;
struct RecordedRequest;

class GoodsSearch {
public:
    static constexpr const char* kPath = "/market/item/search.json";
    static constexpr const char* kLinkPath = "/tburl/extract.json";

    // Routes the search and the link reading on `server`, which serves the
    // samples.
    static void install(DevServer& server);

    // The page `r` asks for, as an envelope carrying the keywords searched;
    // null when `r` names no known order and searches the sample's keywords.
    static nlohmann::json searchPage(DevServer& server, const RecordedRequest& r);

    // The words the link service answers for `text` (what the user typed):
    // the text without the spaces around it; none for a text that holds a
    // link or nothing.
    static std::optional<std::string> typedWords(const std::string& text);

    // The words of a search, split at spaces (the ideographic space too),
    // with Latin letters in lower case.
    static std::vector<std::string> searchWords(const std::string& text);
    // Whether `text` holds every one of `words` (Latin letters in either case).
    static bool holdsAll(const std::string& text, const std::vector<std::string>& words);
};

} // namespace devservice
