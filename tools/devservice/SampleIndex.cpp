/*
 * Builds an index of the sample replies in one pass over "rest" and a second over "search/rest".
 * Each "rest" reply goes first through addFile, which sorts its result rows by the file's path,
 * and then through addNestedQuestions, which looks for question rows at any depth; search replies
 * take only the second step. Maps keep the first row met for an id, while the highest numbers rise
 * with repeated rows too, so the order of the walk decides which row is kept but not the maxima.
 */
#include "tools/devservice/SampleIndex.h"

#include "tools/devservice/SampleFiles.h"

#include <algorithm>

namespace devservice {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

int64_t SampleIndex::integerOf(const Json& value, int64_t fallback)
{
    // Tested before the signed case because is_number_integer() is also true for unsigned values;
    // a number above INT64_MAX is capped there instead of wrapping to a negative one.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(value.get<uint64_t>());
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_float()) {
        double d = value.get<double>();
        // Converting a double outside the int64_t range is undefined, so the bounds stay just
        // inside it. 12.9 becomes 12; NaN fails both comparisons and gives the fallback.
        return d > -9.2e18 && d < 9.2e18 ? int64_t(d) : fallback;
    }
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        try {
            size_t used = 0;
            long long v = std::stoll(s, &used);
            // The whole text must be numeric: "12a" stops after 2 of 3 characters and gives the
            // fallback. Empty or overflowing text makes stoll throw and ends there too.
            if (used == s.size())
                return v;
        } catch (const std::exception&) {
        }
    }
    return fallback;
}

int64_t SampleIndex::integerOf(const Json& object, const char* key, int64_t fallback)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    return it == object.end() ? fallback : integerOf(*it, fallback);
}

std::string SampleIndex::textOf(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

SampleIndex SampleIndex::load(const fs::path& dataRoot, const SampleFiles::Walk& walk)
{
    SampleIndex index;
    const fs::path rest = dataRoot / "rest";
    // Detail files first, so that their rows win over the shorter list rows.
    walk(rest, [&](const fs::path& file, const Json& reply) {
        if (!reply.is_object())
            return;
        // "question/list~boardId=3.json" counts as "question/list.json".
        std::error_code relativeError;
        // On failure this is an empty path, which matches no kind in addFile, so only the nested
        // questions are taken.
        std::string relative = fs::relative(file, rest, relativeError).generic_string();
        if (auto tilde = relative.find('~'); tilde != std::string::npos)
            relative = relative.substr(0, tilde) + ".json";
        index.addFile(relative, reply);
        index.addNestedQuestions(reply);
    });
    // The search results name questions too; their rows are their detail.
    walk(dataRoot / "search" / "rest", [&](const fs::path&, const Json& reply) { index.addNestedQuestions(reply); });
    return index;
}

void SampleIndex::addNestedQuestions(const Json& node)
{
    // A question row anywhere (a feed entry, a search result): the first
    // met stands, so the question files' own rows win.
    if (node.is_object() && node.contains("questionId") && node.contains("content") && !node.contains("answerId")) {
        std::string questionId = textOf(node, "questionId");
        if (!questionId.empty()) {
            questions.emplace(questionId, node);
            // Every question the service shows is numbered below the run's.
            highestQuestionSeqId = std::max(highestQuestionSeqId, integerOf(node, "seqId"));
        }
    }
    // Also descends into a question row just stored, so questions inside it are found as well.
    if (node.is_structured())
        for (const Json& value : node)
            addNestedQuestions(value);
}

// Files the rows of "result" under the kind its path names; a path of no known kind adds nothing
// here.
void SampleIndex::addFile(const std::string& relative, const Json& reply)
{
    auto found = reply.find("result");
    if (found == reply.end())
        return;
    // A detail reply holds a single object, wrapped here as a one-row list so both shapes share
    // the loop; any other type gives no rows.
    Json rows = found->is_array() ? *found : found->is_object() ? Json::array({ *found }) : Json::array();
    const bool question = startsWith(relative, "question/");
    const bool thanks = startsWith(relative, "answer/appreciation/");
    const bool accepted = startsWith(relative, "answer/list/") && endsWith(relative, "/best.json");
    // "answer/list" is a prefix of the accepted lists as well, so those must be ruled out first;
    // otherwise their rows would be stored as answers.
    const bool answer = !thanks && !accepted && startsWith(relative, "answer/list");
    const bool mail = startsWith(relative, "follow/mail/");
    // "follow/list2" is the conversations, not follows.
    const bool follow = relative == "follow/list.json" || startsWith(relative, "follow/list~")
        || relative == "follow/fans/list.json" || startsWith(relative, "follow/fans/list~");
    for (const Json& row : rows) {
        if (!row.is_object())
            continue;
        if (follow) {
            int64_t follower = integerOf(row.value("user", Json::object()), "uid");
            int64_t followed = integerOf(row.value("toUser", Json::object()), "uid");
            // Both ids are checked before the pair is inserted, so a row lacking a user leaves no
            // trace. User 5 following 9 may appear in 5's follows and in 9's fans; the second
            // insert fails and the row is kept once.
            if (follower > 0 && followed > 0 && followPairs.emplace(follower, followed).second)
                follows.push_back(row);
            continue;
        }
        if (mail) {
            highestMailId = std::max(highestMailId, integerOf(row, "mailId"));
            continue;
        }
        int64_t seqId = integerOf(row, "seqId");
        std::string questionId = textOf(row, "questionId");
        if (question && !questionId.empty()) {
            questions.emplace(questionId, row);
            highestQuestionSeqId = std::max(highestQuestionSeqId, seqId);
        } else if (answer) {
            std::string answerId = textOf(row, "answerId");
            if (answerId.empty())
                continue;
            // A repeated answer keeps its first row, yet the steps below still count its accepted
            // mark and number.
            answers.emplace(answerId, row);
            if (row.value("isAccepted", false) && !questionId.empty())
                questionsWithAcceptedAnswer.insert(questionId);
            highestAnswerSeqId = std::max(highestAnswerSeqId, seqId);
        } else if (accepted) {
            highestAcceptedSeqId = std::max(highestAcceptedSeqId, seqId);
        } else if (thanks) {
            highestAppreciationSeqId = std::max(highestAppreciationSeqId, seqId);
        }
    }
}

bool SampleIndex::inCity(const std::string& place, const std::string& city)
{
    // The added "-" makes the match end at a whole part of the name: "江苏省-南京" does not take in
    // "江苏省-南京市-鼓楼区". An empty city matches only an empty place.
    return place == city || (!city.empty() && place.rfind(city + "-", 0) == 0);
}

} // namespace devservice
