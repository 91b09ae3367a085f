// The trial pages' addresses: an address, a uid, a token and a trial id of
// any text → the user's credentials only on our own web addresses, the
// values decoding back to what the settings held, no trial id when it is
// negative, and no control characters in what is added.
//
// Input: address, uid, token and id on four lines (missing lines are empty;
// the id is read as a signed decimal, anything else -1).
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOBaseWebViewController.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "shop/trial/ZAVOTryItemAction.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string& text, size_t count)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (out.size() + 1 < count) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    out.push_back(start <= text.size() ? text.substr(start) : std::string());
    out.resize(count);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    platform::Configuration::shared().setOverride(platform::Configuration::kServiceBase, "http://127.0.0.1:8090/rest/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto parts = lines(std::string(fuzzsupport::bytes(data, size)), 4);
    const std::string& url = parts[0];
    auto& settings = platform::UserDefaults::standard();
    settings.setObject("uid", platform::Json(parts[1]));
    settings.setObject("token", platform::Json(parts[2]));
    const std::string uid = settings.stringForKey("uid"), token = settings.stringForKey("token");
    int64_t id = -1;
    const std::string& idText = parts[3];
    if (std::from_chars(idText.data(), idText.data() + idText.size(), id).ec != std::errc())
        id = -1;

    std::string out = ZAVOTryItemAction::UrlAppendParameter(url, id);
    FUZZ_CHECK(out.compare(0, url.size(), url) == 0);
    std::string added = out.substr(url.size());
    for (unsigned char c : added)
        FUZZ_CHECK(c >= 0x20 && c != 0x7f);
    if (added.empty())
        return 0;
    FUZZ_CHECK(added[0] == '?' || added[0] == '&');
    platform::Url parsed(url);
    bool own = parsed.isWebAddress() && MLLinkLabel::hostInList(url, ZAVOBaseWebViewController::ownHosts());
    bool sawUid = false, sawToken = false, sawId = false;
    for (const auto& item : platform::Url("http://h/?" + added.substr(1)).queryItems()) {
        if (item.name == "uid") {
            sawUid = true;
            FUZZ_CHECK(platform::percentDecode(item.value) == uid || item.value == uid);
        } else if (item.name == "token") {
            sawToken = true;
        } else if (item.name == "tryItemId") {
            sawId = true;
            FUZZ_CHECK(item.value == std::to_string(id));
        }
    }
    // The query items decode; check the raw pieces for the token, whose
    // bytes may be anything.
    if (own && !token.empty())
        FUZZ_CHECK(added.find("token=" + platform::percentEncode(token)) != std::string::npos);
    FUZZ_CHECK(!sawUid || own);
    FUZZ_CHECK(!sawToken || own);
    FUZZ_CHECK(own || added.find("token=") == std::string::npos);
    FUZZ_CHECK(sawId == (id >= 0));
    return 0;
}
