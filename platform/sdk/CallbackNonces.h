#pragma once
// One-time marks for the call-back addresses a stand-in hands to the app
// switch. The outside app answers by opening this app with an address the
// library itself made; a library takes back only addresses carrying a mark
// it issued and has not taken back yet, so a link from anywhere else (a web
// page, another app) cannot fake a login or a payment result, and the same
// answer cannot be replayed.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace platform::sdk {

class CallbackNonces {
public:
    // 32 random hexadecimal digits.
    std::string issue();
    // True once for an issued mark; false for anything else.
    bool redeem(std::string_view nonce);
    // Keeps `answer` under a new mark and gives the mark, to be put in the
    // call-back address.
    template <class Answer>
    std::string keepAnswer(std::map<std::string, Answer>& answers, Answer answer)
    {
        std::string nonce = issue();
        answers.insert_or_assign(nonce, std::move(answer));
        return nonce;
    }
    // The answer kept under an issued mark, taken once with the mark;
    // nothing for a missing, unknown or used mark.
    template <class Answer>
    std::optional<Answer> redeemAnswer(const std::optional<std::string>& nonce, std::map<std::string, Answer>& answers)
    {
        if (!nonce || !redeem(*nonce))
            return std::nullopt;
        auto it = answers.find(*nonce);
        if (it == answers.end())
            return std::nullopt;
        Answer answer = std::move(it->second);
        answers.erase(it);
        return answer;
    }
    size_t outstanding() const { return m_issued.size(); }
    void clear() { m_issued.clear(); }

private:
    std::set<std::string, std::less<>> m_issued;
};

} // namespace platform::sdk
