#pragma once
// What the shop's and the coins' service calls share before anything is
// sent: the checks of what the user typed, the refusals that stand for a
// request that was not sent, the one request in flight of the calls that
// change money or orders, the current user of the calls that own rows by
// uid, and the place parameters ("position", "city") from the stored
// location.
//
// A refusal reaches the failure callback on a later turn of the main run
// loop, as a reply would, and nothing is sent: -501 "参数错误" for input
// that fails its check, -403 without a current account, and the
// platform's cancellation (-999, shown by no screen) for a second call
// while the first of its kind runs.
//
// Main run loop only.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class ZAVOShopRequest {
public:
    ZAVOShopRequest() = delete;

    // --- checks of the user's input ----------------------------------------
    // 11 ASCII digits beginning with 1.
    static bool isPhoneNumber(std::string_view text);
    // 6 ASCII letters or digits.
    static bool isValidateCode(std::string_view text);
    // minUnits..maxUnits UTF-16 units without control characters.
    static bool isText(std::string_view text, size_t minUnits, size_t maxUnits);
    // ASCII digits and commas, at least one digit.
    static bool isIdList(std::string_view text);

    // --- refusals ----------------------------------------------------------
    static platform::Error parameterError();   // -501
    static platform::Error notLoggedInError(); // -403
    static platform::Error cancelledError();   // the platform's -999
    // Hands `error` to `failure` on a later turn of the main run loop.
    static void refuse(const ZAVOFailure& failure, const platform::Error& error);

    // --- one request in flight ---------------------------------------------
    // GET or POST like ZAVOEntityListImport::jsonGet/jsonPost, unless a call
    // of the same operation (its path) is still running: then nothing is
    // sent and `failure` gets the cancellation.
    enum class Method { Get, Post };
    static void sendAlone(Method method, int requestType, const std::string& path, const platform::Json& parameters,
        ZAVOResultHandler onResult, ZAVOFailure failure);
    static bool isRunning(const std::string& operation);
    // Tests: forgets every running operation.
    static void resetForTests();

    // --- the current user ----------------------------------------------------
    // The current account's uid, or nothing without one.
    static std::optional<int64_t> currentUid();

    // --- place parameters ----------------------------------------------------
    // "position": the stored "location_x", a comma and "location_y"; added
    // only when both are stored.
    static void addPosition(platform::Json& parameters);
    // "city": the stored "location_city", percent escapes decoded as UTF-8
    // when `decode` (a text that does not decode to UTF-8 is sent as it is
    // stored); added only when stored.
    static void addCity(platform::Json& parameters, bool decode);

    // --- lists that keep their rows without a page ------------------------
    // GET a page of the lists that keep what they show when the service
    // sends no rows: a non-empty array goes to `onRows`, then success gets
    // whether more pages exist (20 rows or more); an empty page, or a reply
    // without an array, changes nothing and reports no more pages.
    static void retrieveRows(int requestType, const std::string& path, const platform::Json& parameters,
        std::function<void(const platform::Json& array)> onRows, ZAVOMoreSuccess success, ZAVOFailure failure);

    // --- reply values --------------------------------------------------------
    // A result handed on as text: a text as it is, a whole number as its
    // decimal text, anything else "".
    static std::string resultText(const platform::Json& result);
};
