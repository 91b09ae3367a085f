#include "platform/foundation/Logger.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(LoggerTest, RedactSecretsInEveryShapeOfText)
{
    const std::pair<std::string, std::string> cases[] = {
        // URL query
        { "GET http://h/rest/list.json?page=1&token=abc123&uid=9",
          "GET http://h/rest/list.json?page=1&token=<redacted>&uid=9" },
        { "http://h/cb?access_token=AT-1#frag", "http://h/cb?access_token=<redacted>#frag" },
        // form body
        { "mobile=138&password=p%40ss&codeStr=1234&qqToken=QQ",
          "mobile=****&password=<redacted>&codeStr=<redacted>&qqToken=<redacted>" },
        // JSON body
        { R"({"token":"t-1","user":{"nick":"n","qqToken": "q\"x"},"n":1})",
          R"({"token":"<redacted>","user":{"nick":"n","qqToken":"<redacted>"},"n":1})" },
        { R"({"password": 123456, "a": 1})", R"({"password":"<redacted>", "a": 1})" },
        // a JSON text quoted inside a log line
        { R"(body="{\"token\":\"t-9\",\"a\":1}")", R"(body="{\"token\":\"<redacted>\",\"a\":1}")" },
        // header line
        { "token: abc", "token: <redacted>" },
        // a key with nothing after it does not take the next line's key
        // as its value, leaving that key's value in the clear
        { "token:\npassword: hunter2", "token:\npassword: <redacted>" },
        // nothing secret
        { "tokens are counted: 3 of 5", "tokens are counted: 3 of 5" },
        { "uid=9&page=1", "uid=9&page=1" },
        { "", "" },
    };
    for (auto& [in, want] : cases)
        EXPECT_EQ(redactSecrets(in), want) << in;
}

TEST(LoggerTest, NoSecretValueSurvivesRedaction)
{
    const char* secret = "S3CR3T";
    const std::string texts[] = {
        std::string("?authcode=") + secret,
        std::string("{\"appSecret\":\"") + secret + "\"}",
        std::string("{\\\"password\\\":\\\"") + secret + "\\\"}",
        std::string("Token:") + secret,
        std::string("\"accessToken\" : \"") + secret + "\"",
    };
    for (auto& t : texts)
        EXPECT_EQ(redactSecrets(t).find(secret), std::string::npos) << t << " -> " << redactSecrets(t);
}

TEST(LoggerTest, LongBodiesAndLongSecretValuesAreRedacted)
{
    // A long value once overflowed the stack of the regex matcher.
    const std::string longSecret(200000, 'a');
    const std::string texts[] = {
        "{\"token\":\"" + longSecret + "\",\"n\":1}",
        "log body=\"{\\\"token\\\":\\\"" + longSecret + "\\\"}\"",
        "page=1&password=" + longSecret,
        "token: " + longSecret,
    };
    for (const auto& t : texts) {
        std::string r = redactSecrets(t);
        EXPECT_EQ(r.find("aaaa"), std::string::npos) << t.substr(0, 30);
        EXPECT_NE(r.find("<redacted>"), std::string::npos) << t.substr(0, 30);
    }
    std::string list = "{\"list\":[";
    for (int i = 0; i < 5000; ++i)
        list += "{\"id\":" + std::to_string(i) + ",\"title\":\"标题\"},";
    list += "{}]}";
    EXPECT_EQ(redactSecrets(list), list);
}

TEST(LoggerTest, PhoneNumbersAreMaskedToTheirEnds)
{
    const std::pair<std::string, std::string> cases[] = {
        // form body and query, beside a blanked code
        { "phone=13800138000&codeStr=123456", "phone=138****8000&codeStr=<redacted>" },
        { "GET /x?phoneNumber=13800138000&deviceId=D", "GET /x?phoneNumber=138****8000&deviceId=D" },
        // JSON members, strings and numbers
        { R"({"phoneNumber":"13800138000","authcode":"8642"})",
          R"({"phoneNumber":"138****8000","authcode":"<redacted>"})" },
        { R"({"phonenumber" : 13800138000})", R"({"phonenumber" : 138****8000})" },
        // a JSON text quoted inside a log line
        { R"(body="{\"phone\":\"13800138000\"}")", R"(body="{\"phone\":\"138****8000\"}")" },
        // header line
        { "phone: 13800138000", "phone: 138****8000" },
        { "phonenumber:\nphone: 13800138000", "phonenumber:\nphone: 138****8000" },
        // short or unusual values show nothing
        { "phone=1380013", "phone=****" },
        { "phone=１３８００１３８０００", "phone=****" },
        { "phone=", "phone=" },
        // other keys and plain words stay
        { "telephone=13800138000", "telephone=13800138000" },
        { "phoneToken=abc", "phoneToken=<redacted>" },
        { R"({"kind":"phone","n":1})", R"({"kind":"phone","n":1})" },
        { "the phone rang", "the phone rang" },
        // payment data and addresses
        { R"({"cashPhone":"13800138000","mobile":"13900139000"})", R"({"cashPhone":"138****8000","mobile":"139****9000"})" },
        { "account=13800138000&accountName=%E5%BC%A0&accountType=1", "account=138****8000&accountName=<redacted>&accountType=1" },
        { R"({"account":"mama.li@example.com"})", R"({"account":"****@example.com"})" },
        { R"({"account":"李妈妈的账户"})", R"({"account":"****"})" },
        { R"({"authCode":"A1B2C3D4E5F6","alipayInfo":"partner=\"2088\"&sign=\"x\""})",
          R"({"authCode":"<redacted>","alipayInfo":"<redacted>"})" },
    };
    for (auto& [in, want] : cases)
        EXPECT_EQ(redactSecrets(in), want) << in;
}

TEST(LoggerTest, PlacesAreRedactedAndProseAfterAKeyIsLeftAlone)
{
    const std::pair<std::string, std::string> cases[] = {
        // where the user is, in a request line, a form body and JSON
        { "GET http://h/shop/list.json?page=1&position=120.1552,30.2741&city=x",
          "GET http://h/shop/list.json?page=1&position=<redacted>&city=x" },
        { "lat=30.27&lng=120.15&lon=120.15", "lat=<redacted>&lng=<redacted>&lon=<redacted>" },
        { "latitude=30.27&longitude=120.15", "latitude=<redacted>&longitude=<redacted>" },
        { R"({"position":"120.1,30.2","n":1})", R"({"position":"<redacted>","n":1})" },
        { R"({"address":"西湖区文三路1号","zip":"310000"})", R"({"address":"<redacted>","zip":"310000"})" },
        { R"(body="{\"location\":\"120.1,30.2\"}")", R"(body="{\"location\":\"<redacted>\"}")" },
        { "coordinate=1,2&addr=x", "coordinate=<redacted>&addr=<redacted>" },
        // names that only start like a place key stay
        { "positions=3&latency=20&addressee=x", "positions=3&latency=20&addressee=x" },
        // a word after "key:" is prose, not a value
        { "store: Question.account: the object is deleted or belongs to another context",
          "store: Question.account: the object is deleted or belongs to another context" },
        { "the phone: unknown", "the phone: unknown" },
        // values after "key:" are still masked
        { "account: 13800138000", "account: 138****8000" },
        { "account: mama.li@example.com", "account: ****@example.com" },
        { "mobile: 1380013", "mobile: ****" },
        // tokens keep their masking
        { "token: abc", "token: <redacted>" },
    };
    for (auto& [in, want] : cases)
        EXPECT_EQ(redactSecrets(in), want) << in;
}

} // namespace
