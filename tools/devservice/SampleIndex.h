#pragma once
// What the sample replies of the service stand-in hold, read once when a
// remembering stand-in starts: every question and answer row by its id,
// which questions already have an accepted answer, the follow status each
// sample user shows, and the highest sequence number of every kind of row,
// above which the stand-in numbers what the app creates.
//
// The kind of a row follows from the file it lies in (data/rest/...):
// "question/..." questions, "answer/list/.../best" accepted answers,
// "answer/appreciation/..." thanks, the other "answer/list..." answers,
// "follow/mail/..." private mails.
#include "tools/devservice/SampleFiles.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace devservice {

class SampleIndex {
public:
    // Reads the service's files under `dataRoot`/rest, through `walk`; a
    // missing folder gives an empty index.
    static SampleIndex load(const std::filesystem::path& dataRoot, const SampleFiles::Walk& walk = SampleFiles::forEachReply);

    // Question rows by "questionId": the detail file's row where there is
    // one, else the first list row met (feed entries and search results
    // included).
    std::map<std::string, nlohmann::json> questions;
    // Answer rows by "answerId".
    std::map<std::string, nlohmann::json> answers;
    // Questions one of whose sample answers is accepted.
    std::set<std::string> questionsWithAcceptedAnswer;
    // User objects by "uid", for naming the user of a row the stand-in
    // makes: the service's objects (ServiceObjects::users), put here by
    // whoever loads the index.
    std::map<int64_t, nlohmann::json> users;

    // Every follow relation the follow and fans lists hold ("follow/list…",
    // "follow/fans/list…"), once per follower and followed user, as the
    // row first met: a user's follows and fans are these, whichever
    // user's list a row lies in.
    std::vector<nlohmann::json> follows;
    // The same relations as (follower, followed) pairs.
    std::set<std::pair<int64_t, int64_t>> followPairs;

    int64_t highestQuestionSeqId = 0;
    int64_t highestAnswerSeqId = 0;
    int64_t highestAcceptedSeqId = 0;
    int64_t highestAppreciationSeqId = 0;
    // Of the private mails ("follow/mail/..."), by "mailId".
    int64_t highestMailId = 0;

    // A JSON number or numeric text as an integer; anything else is `fallback`.
    static int64_t integerOf(const nlohmann::json& value, int64_t fallback = 0);
    static int64_t integerOf(const nlohmann::json& object, const char* key, int64_t fallback = 0);
    static std::string textOf(const nlohmann::json& object, const char* key);
    // Whether a place ("江苏省-南京市-鼓楼区") lies in `city` as the app
    // names a city ("江苏省-南京市"): the same text, or one of its districts.
    static bool inCity(const std::string& place, const std::string& city);

private:
    void addFile(const std::string& relative, const nlohmann::json& reply);
    void addNestedQuestions(const nlohmann::json& node);
};

} // namespace devservice
