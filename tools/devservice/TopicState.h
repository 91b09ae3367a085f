#pragma once
// What a remembering service stand-in keeps of the community while it runs:
// the posts (topics) and replies the app created, numbered above every
// sample row of their kind, and the replies each post gained.
//
// Every operation takes the caller's uid and is safe to call from the
// server's threads at once.
#include "tools/devservice/Outcome.h"
#include "tools/devservice/SampleFiles.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devservice {

class TopicState {
public:
    using Json = nlohmann::json;

    static constexpr int kBadParameter = -501;
    static constexpr int kDuplicate = -503;

    // Reads the sample posts and the highest post and reply numbers of the
    // samples under `dataRoot` (rows with a "topicId" and a "title" are
    // posts, rows with a "postId" replies).
    static TopicState load(const std::filesystem::path& dataRoot, const SampleFiles::Walk& walk = SampleFiles::forEachReply);
    TopicState() = default;
    TopicState(TopicState&& other) noexcept;

    using Outcome = devservice::Outcome;

    // A new post by the caller from the "jsonContent" the app sends (a
    // "topicId", a "boardId"), keeping the fields a post has, shown with
    // `author` (the caller's object); a create repeated by its author with
    // the same id keeps its number, an id that is another post's is refused
    // (-503). The result is the post's number.
    Outcome createTopic(const Json& sent, const Json& author, int64_t caller, const std::string& time);
    // A new reply to a post (its "topicId"), likewise; the result is
    // {"seqId": number}.
    Outcome createReply(const Json& sent, const Json& author, int64_t caller, const std::string& time);

    // The run's posts of a board, or of a user, newest first.
    Json boardTopics(int64_t boardId) const;
    Json userTopics(int64_t uid) const;
    // Every post of the run, newest first.
    Json allTopics() const;
    std::optional<Json> topic(const std::string& topicId) const;
    // A post as the samples show it (its detail, else the first list row met).
    std::optional<Json> sampleTopic(const std::string& topicId) const;
    // A knowledge article as the samples list it.
    std::optional<Json> sampleArticle(const std::string& articleId) const;

    // Favourites of posts and articles, per user: a favourite added heads
    // the user's list (newest first), one removed leaves it.
    enum class Favourite { Topic, Article };
    Outcome setFavourite(Favourite kind, int64_t caller, const std::string& id, const Json& row, bool on);
    // The rows the user added, newest first, and the ids removed.
    Json addedFavourites(Favourite kind, int64_t caller) const;
    bool removedFavourite(Favourite kind, int64_t caller, const std::string& id) const;
    // The run's replies to a post, oldest first; of a user, newest first.
    Json topicReplies(const std::string& topicId) const;
    Json userReplies(int64_t uid) const;
    // The run's replies of others to a user's posts (the run's and the
    // samples'), newest first.
    Json receivedReplies(int64_t uid) const;
    // A read of a post's page (the run's or a sample's; any other id counts
    // nothing): every page and row of the post shows it in its "viewCount".
    // One number a post, so reads keep nothing else, however many.
    void countRead(const std::string& topicId);
    // Every post in `node` (a row or detail with its "topicId", a feed
    // entry of a post by its "referId") shows the reads the run counted in
    // its "viewCount" and the replies the run added in its "commentCount"
    // (a post of the run counts from none).
    void showCounts(Json& node) const;
    // Whether the run counted a read or a reply.
    bool hasCounts() const;

private:
    // The author of a post of the run or of the samples; 0 when unknown.
    int64_t authorOf(const std::string& topicId) const; // with m_mutex held

    struct KeptRow {
        Json row;
        int64_t uid = 0;
    };

    mutable std::mutex m_mutex;
    int64_t m_lastTopic = 0;
    int64_t m_lastReply = 0;
    std::map<std::string, KeptRow> m_topics;
    std::vector<KeptRow> m_replies; // in the order made
    std::map<std::string, int64_t> m_replyCounts; // topic id -> replies the run added
    std::map<std::string, int64_t> m_reads; // topic id -> reads of its page in the run
    std::map<std::string, Json> m_sampleTopics; // read once, never changed
    std::map<std::string, Json> m_sampleArticles; // read once, never changed
    std::set<std::string> m_sampleReplies;      // the ids of the sample replies
    // (kind, caller) -> the rows added in order, the ids removed
    std::map<std::pair<int, int64_t>, std::vector<Json>> m_favourites;
    std::map<std::pair<int, int64_t>, std::set<std::string>> m_unfavoured;
};

} // namespace devservice
