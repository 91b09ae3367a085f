/*
 * Checks input, builds refusals and place parameters, and sends requests for the shop and coin
 * calls. Calls that must not overlap go through sendAlone, which keeps the path of each in a
 * shared set from sending until its reply or failure. A second call on a path in that set is
 * turned away through refuse, so its failure arrives later, as it would from the network. The set
 * has no lock and relies on the main run loop being the one place it is used.
 */
#include "service/shop/ZAVOShopRequest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "service/account/Account.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOError.h"
#include "service/client/ZAVOSettingsKeys.h"

#include <algorithm>
#include <set>

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Paths of the requests now in flight, created on first use.
std::set<std::string>& running()
{
    static std::set<std::string> operations;
    return operations;
}

// Whether a UTF-16 unit is a control character
// (C0, DEL, C1).
bool isControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f); }

} // namespace

// The length is tested first, so front() is never called on an empty text. It counts bytes: eleven
// full-width digits take 33 bytes in UTF-8 and fail here.
bool ZAVOShopRequest::isPhoneNumber(std::string_view text)
{
    return text.size() == 11 && text.front() == '1' && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

bool ZAVOShopRequest::isValidateCode(std::string_view text)
{
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return isAsciiDigit(c) || isAsciiLetter(c); });
}

// Limits count UTF-16 units, so an emoji outside the basic plane counts as two. Converting back
// and comparing finds broken UTF-8, since the replacement character does not turn back into the
// original bytes.
bool ZAVOShopRequest::isText(std::string_view text, size_t minUnits, size_t maxUnits)
{
    std::u16string units = platform::toUtf16(text);
    if (units.size() < minUnits || units.size() > maxUnits)
        return false;
    // Bytes that are no UTF-8 come back as U+FFFD: such a text is refused.
    if (platform::toUtf8(units) != text)
        return false;
    return std::none_of(units.begin(), units.end(), isControl);
}

// all_of alone would accept an empty text and ",", so at least one digit is asked for as well.
// "401," passes.
bool ZAVOShopRequest::isIdList(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), isAsciiDigit)
        && std::all_of(text.begin(), text.end(), [](char c) { return isAsciiDigit(c) || c == ','; });
}

platform::Error ZAVOShopRequest::parameterError() { return ZAVOError::errorWithCode(-501); }

platform::Error ZAVOShopRequest::notLoggedInError() { return ZAVOError::errorWithCode(-403); }

platform::Error ZAVOShopRequest::cancelledError()
{
    return platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCancelled);
}

// Callback and error are captured by copy, because the caller's references may be gone when the
// posted task runs.
void ZAVOShopRequest::refuse(const ZAVOFailure& failure, const platform::Error& error)
{
    if (failure)
        platform::RunLoop::main().post([failure, error] { failure(error); });
}

void ZAVOShopRequest::sendAlone(Method method, int requestType, const std::string& path,
    const platform::Json& parameters, ZAVOResultHandler onResult, ZAVOFailure failure)
{
    // insert() reports false when the path is already present, so testing and marking are one
    // step. Parameters play no part: a second call with other parameters on the same path is
    // refused too.
    if (!running().insert(path).second) {
        refuse(failure, cancelledError());
        return;
    }
    auto succeeded = [path, onResult = std::move(onResult)](const platform::Json& result) {
        // The path is released before the callback runs, so the callback may start the same
        // operation again. The failure branch keeps the same order; without the release there, one
        // failed request would block its path for good.
        running().erase(path);
        if (onResult)
            onResult(result);
    };
    auto failed = [path, failure = std::move(failure)](const platform::Error& error) {
        running().erase(path);
        if (failure)
            failure(error);
    };
    if (method == Method::Post)
        ZAVOEntityListImport::jsonPost(requestType, path, parameters, std::move(succeeded), std::move(failed));
    else
        ZAVOEntityListImport::jsonGet(requestType, path, parameters, std::move(succeeded), std::move(failed));
}

bool ZAVOShopRequest::isRunning(const std::string& operation) { return running().count(operation) > 0; }

void ZAVOShopRequest::resetForTests() { running().clear(); }

std::optional<int64_t> ZAVOShopRequest::currentUid()
{
    // A uid of 0 means there is no current account.
    if (int64_t uid = currentAccountUid())
        return uid;
    return std::nullopt;
}

void ZAVOShopRequest::addPosition(platform::Json& parameters)
{
    auto& defaults = platform::UserDefaults::standard();
    auto x = defaults.optionalStringForKey(ZAVOSettingsKeys::kLocationX);
    auto y = defaults.optionalStringForKey(ZAVOSettingsKeys::kLocationY);
    if (x && y)
        parameters["position"] = *x + "," + *y;
}

void ZAVOShopRequest::addCity(platform::Json& parameters, bool decode)
{
    auto city = platform::UserDefaults::standard().optionalStringForKey(ZAVOSettingsKeys::kLocationCity);
    if (!city)
        return;
    if (decode) {
        std::string decoded = platform::percentDecode(*city);
        // The round trip through UTF-16 changes a text that is not valid UTF-8. A stored "%FF"
        // decodes to a lone byte, fails this comparison, and is sent as "%FF" below.
        if (platform::toUtf8(platform::toUtf16(decoded)) == decoded) {
            parameters["city"] = decoded;
            return;
        }
    }
    parameters["city"] = *city;
}

void ZAVOShopRequest::retrieveRows(int requestType, const std::string& path, const platform::Json& parameters,
    std::function<void(const platform::Json& array)> onRows, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(requestType, path, parameters,
        [onRows = std::move(onRows), success = std::move(success)](const platform::Json& result) {
            bool rows = result.is_array() && !result.empty();
            // Rows are handed over before success is called, so a success callback that reads the
            // store finds them there. With an empty page or a non-array reply, success still runs
            // and gets false.
            if (rows && onRows)
                onRows(result);
            if (success)
                success(rows && ZAVOEntityListImport::hasMore(result));
        },
        std::move(failure));
}

std::string ZAVOShopRequest::resultText(const platform::Json& result)
{
    if (result.is_string())
        return result.get<std::string>();
    if (result.is_number_integer())
        return std::to_string(result.get<int64_t>());
    if (result.is_number_unsigned())
        return std::to_string(result.get<uint64_t>());
    return {};
}
