/*
 * Pins down how URL text is escaped, split into parts, read as query items and joined to a base.
 * Most tests walk a table of inputs with the expected results written out, so a new case is
 * usually one more row. Escaping is checked in both directions, and parsing is checked on
 * malformed text as well, because the parts stay readable when the URL as a whole is not valid.
 * The tests share no state and can run in any order.
 */
#include "platform/foundation/Url.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(UrlTest, PercentEncodeAndDecode)
{
    // Escaping works on UTF-8 bytes, so the one character "中" becomes three escapes. The zero byte
    // needs an explicit length of 1, as a plain literal would end at it and give empty text.
    const std::pair<std::string, std::string> cases[] = {
        { "azAZ09-._~", "azAZ09-._~" },
        { "a b", "a%20b" },
        { "a+b&c=d/e?f#g", "a%2Bb%26c%3Dd%2Fe%3Ff%23g" },
        { "中", "%E4%B8%AD" },
        { "100%", "100%25" },
        { std::string("\0", 1), "%00" },
    };
    for (auto& [plain, encoded] : cases) {
        EXPECT_EQ(percentEncode(plain), encoded);
        EXPECT_EQ(percentDecode(encoded), plain);
    }
    // A plus sign stays a plus unless the second argument asks for form decoding. An escaped %2b
    // gives a plus in both modes, so it must not be turned into a space after unescaping.
    EXPECT_EQ(percentDecode("a+b%2b"), "a+b+");
    EXPECT_EQ(percentDecode("a+b%2b", true), "a b+");
    // A stray '%' stays as written.
    EXPECT_EQ(percentDecode("50%"), "50%");
    // "%zz" has no hex digits and "%4" is one digit short, so both are kept as text.
    EXPECT_EQ(percentDecode("%zz%4"), "%zz%4");
    EXPECT_EQ(percentDecode("%e4%b8%ad"), "中");
}

TEST(UrlTest, FormEncodeSortsKeysAndPrintsValuesAsText)
{
    Json params = { { "uid", 12 }, { "b", true }, { "off", false }, { "price", 9.5 },
                    { "q", "a b&c" }, { "none", nullptr }, { "ids", { 1, 2 } }, { "o", { { "k", "v" } } } };
    // Keys come out sorted although "uid" was given first. Booleans become 1 and 0, null becomes
    // an empty value, an array repeats its key with "[]", and a nested object puts its key in
    // brackets. The brackets are escaped too.
    EXPECT_EQ(formEncode(params),
              "b=1&ids%5B%5D=1&ids%5B%5D=2&none=&o%5Bk%5D=v&off=0&price=9.5&q=a%20b%26c&uid=12");
    EXPECT_EQ(formEncode(Json::object()), "");
    // A value that is not an object has no keys to write, so the result is empty text.
    EXPECT_EQ(formEncode(Json::array({ 1 })), "");
    // Unlike formEncode, the item list keeps its given order, here z before a. An empty value
    // still gets its '='.
    EXPECT_EQ(queryStringFromItems({ { "z", "1" }, { "a", "x y" }, { "中", "" } }), "z=1&a=x%20y&%E4%B8%AD=");
}

// One row: the input text, then what each accessor of Url must return for it. Rows with valid set
// to false still list their parts, since those are compared too.
struct Parsed {
    const char* text;
    bool valid;
    const char* scheme;
    const char* host;
    std::optional<int> port;
    const char* path;
    const char* query;
    const char* fragment;
    const char* last;
    const char* ext;
};

TEST(UrlTest, ParsesParts)
{
    // The scheme is lowercased while the host keeps its case, and path escapes are decoded. A port
    // of 99999 or "8x" makes the URL invalid and reads as no port. For the last component a
    // trailing slash is ignored, so "/dir/" gives "dir", but "/" alone gives "/". A leading dot
    // starts no extension.
    const Parsed cases[] = {
        { "http://h:8080/rest/question/list.json?page=1&size=20#top", true, "http", "h", 8080, "/rest/question/list.json", "page=1&size=20", "top", "list.json", "json" },
        { "HTTPS://Example.com", true, "https", "Example.com", std::nullopt, "", "", "", "", "" },
        { "https://example.com/", true, "https", "example.com", std::nullopt, "/", "", "", "/", "" },
        { "http://u:p@[::1]:9/a%20b/c.tar.gz", true, "http", "::1", 9, "/a b/c.tar.gz", "", "", "c.tar.gz", "gz" },
        { "zavo://question/123?from=push", true, "zavo", "question", std::nullopt, "/123", "from=push", "", "123", "" },
        { "mailto:a@b.c", true, "mailto", "", std::nullopt, "a@b.c", "", "", "a@b.c", "c" },
        { "http://h/dir/", true, "http", "h", std::nullopt, "/dir/", "", "", "dir", "" },
        { "http://h/.hidden", true, "http", "h", std::nullopt, "/.hidden", "", "", ".hidden", "" },
        { "question/list.json", false, "", "", std::nullopt, "question/list.json", "", "", "list.json", "json" },
        { "http://h/a b", false, "http", "h", std::nullopt, "/a b", "", "", "a b", "" },
        { "http://h/中", false, "http", "h", std::nullopt, "/中", "", "", "中", "" },
        { "http://h/%zz", false, "http", "h", std::nullopt, "/%zz", "", "", "%zz", "" },
        { "http://h:99999/", false, "http", "h", std::nullopt, "/", "", "", "/", "" },
        { "http://h:8x/", false, "http", "h", std::nullopt, "/", "", "", "/", "" },
        { "http:///path", false, "http", "", std::nullopt, "/path", "", "", "path", "" },
        { "", false, "", "", std::nullopt, "", "", "", "", "" },
    };
    for (const auto& c : cases) {
        // Names the input in a failure message, as the checks below run for every row.
        SCOPED_TRACE(c.text);
        Url u(c.text);
        EXPECT_EQ(u.isValid(), c.valid);
        EXPECT_EQ(u.scheme(), c.scheme);
        EXPECT_EQ(u.host(), c.host);
        EXPECT_EQ(u.port(), c.port);
        EXPECT_EQ(u.path(), c.path);
        EXPECT_EQ(u.query(), c.query);
        EXPECT_EQ(u.fragment(), c.fragment);
        EXPECT_EQ(u.lastPathComponent(), c.last);
        EXPECT_EQ(u.pathExtension(), c.ext);
        // The text comes back exactly as given, even where scheme() lowercases it or the URL is
        // invalid.
        EXPECT_EQ(u.absoluteString(), c.text);
    }
}

TEST(UrlTest, QueryItemsAreDecodedInOrder)
{
    // "c" and "d=" both give an empty value, "=v" gives an empty key, and the gap in "&&" gives no
    // item. The plus in "1+2" is not read as a space.
    Url u("http://h/p?a=1&b=x%20y&c&d=&a=2&e=1+2&=v&&f=%E4%B8%AD");
    EXPECT_EQ(u.queryItems(), (std::vector<QueryItem> { { "a", "1" }, { "b", "x y" }, { "c", "" }, { "d", "" },
                                                        { "a", "2" }, { "e", "1+2" }, { "", "v" }, { "f", "中" } }));
    // With a repeated key the first value wins.
    EXPECT_EQ(u.queryValue("a"), "1");
    EXPECT_EQ(u.queryValue("zz"), std::nullopt);
    EXPECT_TRUE(Url("http://h/p").queryItems().empty());
}

TEST(UrlTest, JoinResolvesRelativeReferences)
{
    // The base ends in a slash, so relative names land below /rest/. Steps up past the root are
    // dropped: in "../../../too/far" the first one removes "rest" and the others have nothing left
    // to remove.
    const char* base = "http://h:8080/rest/";
    const std::pair<const char*, const char*> cases[] = {
        { "question/list.json", "http://h:8080/rest/question/list.json" },
        { "/abs/x", "http://h:8080/abs/x" },
        { "../up", "http://h:8080/up" },
        { "../../../too/far", "http://h:8080/too/far" },
        { "./same?q=1", "http://h:8080/rest/same?q=1" },
        { "?q=2", "http://h:8080/rest/?q=2" },
        { "#f", "http://h:8080/rest/#f" },
        { "//other.host/p", "http://other.host/p" },
        { "https://x.y/z", "https://x.y/z" },
        { "", "http://h:8080/rest/" },
    };
    for (auto& [rel, want] : cases)
        EXPECT_EQ(joinUrl(base, rel), want) << rel;
    // Without a trailing slash the last segment of the base is replaced.
    EXPECT_EQ(joinUrl("http://h/rest", "question/list.json"), "http://h/question/list.json");
    // A base with a host but no path gets the slash that separates the two.
    EXPECT_EQ(joinUrl("http://h", "a"), "http://h/a");
    // RFC 3986 section 5.4 samples.
    EXPECT_EQ(joinUrl("http://a/b/c/d;p?q", "g;x=1/../y"), "http://a/b/c/y");
    // "." vanishes and "h/.." cancels out, which leaves g/i below /b/c/.
    EXPECT_EQ(joinUrl("http://a/b/c/d;p?q", "g/./h/../i"), "http://a/b/c/g/i");
}

} // namespace

TEST(UrlTest, WebAddressesAreHttpOrHttpsWithAHost)
{
    struct Case {
        const char* text;
        bool web;
    };
    for (const auto& c : std::vector<Case> { { "http://a.cn/x", true }, { "HTTPS://a.cn", true }, { "https:///x", false },
             { "ftp://a.cn", false }, { "zavo://dl/x", false }, { "javascript:alert(1)", false }, { "a.cn/x", false },
             { "http://a b.cn", false }, { "", false } })
        EXPECT_EQ(platform::Url(c.text).isWebAddress(), c.web) << c.text;
}
