#pragma once
// The service's objects, each kept once: users, boards, posts with their
// replies, questions, commodities, vendors, subjects and the tips keys of
// the catalogue, read from the sample replies when a remembering stand-in
// starts. Every sample reply the server hands out (to the app, or to the
// routes that read the samples) is rendered through them:
// - every row of a kind shows the figures of its object (its page's):
//   times, counts, levels, the baby, fans, the follow state; only the mark
//   a row is paged by ("seqId") is its list's own;
// - a request naming an object its sample file is not about is answered
//   from that object (a post's replies, a board's posts, a vendor's goods,
//   an order for the commodity sent, a user found by uid, a key's tips),
//   and an id the service does not know as the service answers it (not
//   found, with its error code), never with another object.
//
// - what belongs to a user, a board or a search is made of them: a user's
//   questions, answers, posts, replies, level and medals, a board's
//   questions, the questions holding the words searched; a board's posts
//   asked for ages ("dayStart" to "dayEnd": the songs board's tabs) are
//   those whose ages ("dayStart", "dayEnd" of the post) meet them.
//
// The sample files are read once, when the objects are made: they are the
// objects' seed, and every reply after is rendered from what was read.
// No object carries anyone's follow relation to its user: the routes show
// the caller's own (ServiceState).
//
// An object is its detail file's row where there is one (a user's profile),
// else the first row met, filled in by the later ones. A post counts the
// replies it has: its sample replies, else as many replies as its sample
// count says, written here once.
#include "tools/devservice/DevServer.h"
#include "tools/devservice/SampleFiles.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace devservice {

class ServiceObjects {
public:
    using Json = nlohmann::json;

    static constexpr int kBadParameter = -501;
    static constexpr int kNoUser = -1002;
    static constexpr int kQuestionGone = -1006;
    // The same-city board: its lists asked for a city hold that city's.
    static constexpr int64_t kCityBoard = 16;
    // The samples' favourites (of questions, posts and articles) are the
    // demo user's, 小雨妈妈: every other user's lists hold what she made.
    static constexpr int64_t kFavouritesOwner = 100231;

    // Reads the objects of the samples under `dataRoot` (rest/..., search/rest/...).
    static std::shared_ptr<const ServiceObjects> load(const std::filesystem::path& dataRoot);
    // Loads them and renders every served file of `server` through them.
    static std::shared_ptr<const ServiceObjects> install(DevServer& server, const std::filesystem::path& dataRoot);

    // The reply `file` (a served sample file) gives `request`, as the
    // objects make it; nothing for a file that is no JSON.
    std::optional<Json> render(const RecordedRequest& request, const std::filesystem::path& file) const;
    // Visits the sample replies under `folder` as they were read at start,
    // in SampleFiles' order.
    void forEachSample(const std::filesystem::path& folder, const SampleFiles::Visit& visit) const;

    std::map<int64_t, Json> users() const;
    std::optional<Json> user(int64_t uid) const;
    std::optional<Json> post(const std::string& topicId) const;
    // A post's replies, oldest first.
    Json replies(const std::string& topicId) const;

private:
    // Rewrites `body` (the reply of the sample `file` to the service path
    // `path`, without its "/rest/"); false when the reply is the service's
    // refusal `code`.
    bool renderRequest(const std::string& path, const RecordedRequest& request, const std::filesystem::path& file, Json& body,
        int& code) const;
    // The lists that are a user's own; false when the path is none of them.
    bool userList(const std::string& path, const RecordedRequest& request, Json& body, int& code) const;
    // The caller's messages: the accepted answers in her questions, the
    // thanks for her answers, the replies others wrote to her posts and the
    // system messages addressed to her, newest first, 20 a page below
    // "maxSeqId"; false when `path` is none of them.
    bool ownMessages(const std::string& path, const RecordedRequest& request, Json& body) const;
    const Json* answerById(const std::string& answerId) const;
    // The rows of the user list `path` that are `uid`'s, newest first.
    Json userRows(const std::string& path, int64_t uid) const;
    // Every row of a known object shows that object's figures.
    void agree(Json& node) const;

    Json boardPosts(int64_t boardId, const std::string& path, const RecordedRequest& request) const;
    Json boardQuestions(const RecordedRequest& request) const;
    Json searchedQuestions(const std::string& keywords) const;
    Json searchedPosts(const std::string& keywords) const;
    Json keyTips(const std::string& keyName) const;
    void writeReplies();

    std::filesystem::path m_dataRoot;
    std::map<std::filesystem::path, Json> m_seed; // every sample reply, as read at start
    std::map<int64_t, Json> m_medals;             // the medals there are, owned by no one
    std::map<int64_t, Json> m_users;
    std::map<int64_t, Json> m_boards;
    std::map<std::string, Json> m_posts;
    std::map<std::string, Json> m_questions;
    std::map<std::string, Json> m_vendors;
    std::map<std::string, Json> m_commodities;
    std::map<std::string, Json> m_subjects;
    std::map<std::string, std::string> m_tipsKeys; // key id -> its name
    std::map<std::string, Json> m_replies;         // topic id -> its replies, oldest first
    std::map<std::string, Json> m_answers;         // question id -> the answers the samples show, oldest first
};

} // namespace devservice
