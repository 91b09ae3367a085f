/*
 * Keeps the posts, replies, favourites and read counts of one run in memory, beside the sample
 * rows read at the start. load walks the sample folders once, which fills the sample maps and sets
 * the two counters that new posts and replies are numbered from. The create methods then add rows
 * under m_mutex, and the list methods filter those rows and hand back copies. Counts are held
 * apart from the rows: a stored row keeps its own figures, and showCounts adds the run's reads and
 * replies to a reply just before it is sent.
 */
#include "tools/devservice/TopicState.h"

#include "tools/devservice/SampleFiles.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/StateMaps.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace devservice {

using Json = nlohmann::json;

namespace {

// The fields of a post and of a reply the service keeps from what the app
// sends; it sets the rest (the number, the time, the counts, the author).
const char* const kPostFields[] = { "topicId", "title", "content", "boardId", "attachmentList", "city", "bbStatus",
    "babyBirthday", "subjectId", "topicType", "type", "postFrom", "referId" };
// "postId" and "topicId" must stay in this list: createReply finds a repeat by the first in the
// kept rows, and topicReplies and receivedReplies select by the second.
const char* const kReplyFields[] = { "postId", "topicId", "content", "attachmentList", "referPostId", "referPostContent",
    "topicContent", "topicNickname" };

// Copies only the listed fields that were sent; one that is absent stays absent rather than
// becoming null. N is deduced from the array, so a list can grow without a count to update.
template <size_t N>
Json keptFields(const Json& sent, const char* const (&fields)[N])
{
    Json row = Json::object();
    for (const char* field : fields)
        if (auto it = sent.find(field); it != sent.end())
            row[field] = *it;
    return row;
}

// Visits a whole JSON tree, raising `topic` and `reply` to the highest "seqId" of their kind and
// collecting rows by id. emplace keeps the first row met for an id, so the order in which files
// are walked decides which version of a post is shown. Posts numbered 12, 40 and 7 leave `topic`
// at 40, and the run's first post becomes 41.
void readSampleRows(const Json& node, int64_t& topic, int64_t& reply, std::map<std::string, Json>& topics,
    std::map<std::string, Json>& articles, std::set<std::string>& replies)
{
    if (node.is_object() && node.contains("articleId") && node.contains("title")) {
        std::string id = SampleIndex::textOf(node, "articleId");
        if (!id.empty())
            articles.emplace(id, node);
    }
    if (node.is_object()) {
        int64_t seq = SampleIndex::integerOf(node, "seqId");
        // Tested before the post case because a reply can carry its post's "topicId" as well, and
        // must not be numbered or kept as a post.
        if (node.contains("postId")) {
            reply = std::max(reply, seq);
            if (std::string id = SampleIndex::textOf(node, "postId"); !id.empty())
                replies.insert(id);
        } else if (node.contains("topicId") && node.contains("title")) {
            topic = std::max(topic, seq);
            std::string id = SampleIndex::textOf(node, "topicId");
            if (!id.empty())
                topics.emplace(id, node);
        }
    }
    // The guard ends the recursion: iterating a plain JSON value such as a number yields that same
    // value, so without it the call would repeat forever.
    if (node.is_structured())
        for (const Json& value : node)
            readSampleRows(value, topic, reply, topics, articles, replies);
}

// Rows with equal numbers keep the order they came in. No rows give an empty JSON array, not null.
Json newestFirst(std::vector<Json> rows)
{
    std::stable_sort(rows.begin(), rows.end(),
        [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") > SampleIndex::integerOf(b, "seqId"); });
    return Json(rows);
}

} // namespace

TopicState TopicState::load(const std::filesystem::path& dataRoot, const SampleFiles::Walk& walk)
{
    TopicState state;
    // Detail files first: their rows are the fullest.
    for (const char* folder : { "rest/topic", "rest/post", "rest/feed", "rest/subject", "rest/portal", "rest/tips", "rest/article", "search/rest" })
        walk(dataRoot / folder, [&state](const std::filesystem::path&, const Json& reply) {
            readSampleRows(reply, state.m_lastTopic, state.m_lastReply, state.m_sampleTopics, state.m_sampleArticles, state.m_sampleReplies);
        });
    return state;
}

// Written by hand because a mutex cannot be moved: the new object gets its own, unlocked. `other`
// is read without its lock, so no other thread may be using it. A field added to the class must be
// added here too, or it is lost in the move.
TopicState::TopicState(TopicState&& other) noexcept
    : m_lastTopic(other.m_lastTopic)
    , m_lastReply(other.m_lastReply)
    , m_topics(std::move(other.m_topics))
    , m_replies(std::move(other.m_replies))
    , m_replyCounts(std::move(other.m_replyCounts))
    , m_reads(std::move(other.m_reads))
    , m_sampleTopics(std::move(other.m_sampleTopics))
    , m_sampleArticles(std::move(other.m_sampleArticles))
    , m_sampleReplies(std::move(other.m_sampleReplies))
    , m_favourites(std::move(other.m_favourites))
    , m_unfavoured(std::move(other.m_unfavoured))
{
}

TopicState::Outcome TopicState::createTopic(const Json& sent, const Json& author, int64_t caller, const std::string& time)
{
    std::string id = SampleIndex::textOf(sent, "topicId");
    if (caller <= 0 || id.empty() || SampleIndex::integerOf(sent, "boardId") <= 0)
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    // A repeat is the author's own retry; any other post's id is taken.
    if (m_sampleTopics.count(id))
        return Outcome::error(kDuplicate);
    if (auto kept = m_topics.find(id); kept != m_topics.end() && kept->second.uid != caller)
        return Outcome::error(kDuplicate);
    // try_emplace leaves an existing entry alone, so `made` is false for the author's repeat. If
    // the samples end at 1200, a first create gets 1201, and its repeat reads 1201 back from the
    // kept row without moving the counter.
    auto [it, made] = m_topics.try_emplace(id);
    int64_t number = made ? ++m_lastTopic : SampleIndex::integerOf(it->second.row, "seqId");
    Json row = keptFields(sent, kPostFields);
    row["user"] = author;
    row["seqId"] = number;
    row["postTime"] = time;
    // Its replies are counted where it shows (showCounts).
    row["commentCount"] = 0;
    row.erase("lastReplyTime");
    for (const char* flag : { "isTop", "isHot", "isRecommended", "isMainPageShow", "isFav" })
        row[flag] = false;
    if (!row.contains("viewCount"))
        row["viewCount"] = 0;
    // A repeat replaces the whole row, so its text and time are those of the latest create; only
    // the number carries over.
    it->second = KeptRow { row, caller };
    return Outcome { 0, number, made };
}

TopicState::Outcome TopicState::createReply(const Json& sent, const Json& author, int64_t caller, const std::string& time)
{
    std::string topicId = SampleIndex::textOf(sent, "topicId");
    if (caller <= 0 || topicId.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    std::string postId = SampleIndex::textOf(sent, "postId");
    // Only a reply with an id can be recognised as a repeat; without one, each call makes a new
    // reply.
    if (!postId.empty()) {
        if (m_sampleReplies.count(postId))
            return Outcome::error(kDuplicate);
        for (KeptRow& kept : m_replies) {
            if (SampleIndex::textOf(kept.row, "postId") != postId)
                continue;
            if (kept.uid != caller)
                return Outcome::error(kDuplicate);
            // Unlike a repeated post, a repeated reply changes nothing: the first row stays as it
            // was, and the post's reply count is not raised again.
            return Outcome { 0, Json { { "seqId", kept.row["seqId"] } } };
        }
    }
    Json row = keptFields(sent, kReplyFields);
    row["user"] = author;
    row["seqId"] = ++m_lastReply;
    row["postTime"] = time;
    m_replies.push_back(KeptRow { row, caller });
    ++m_replyCounts[topicId];
    return Outcome { 0, Json { { "seqId", m_lastReply } }, true };
}

Json TopicState::boardTopics(int64_t boardId) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Json> rows;
    for (auto& [id, kept] : m_topics)
        if (SampleIndex::integerOf(kept.row, "boardId") == boardId)
            rows.push_back(kept.row);
    return newestFirst(std::move(rows));
}

Json TopicState::userTopics(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Json> rows;
    for (auto& [id, kept] : m_topics)
        if (kept.uid == uid)
            rows.push_back(kept.row);
    return newestFirst(std::move(rows));
}

std::optional<Json> TopicState::sampleTopic(const std::string& topicId) const
{
    // No lock is taken, because the sample maps are filled in load and not written afterwards.
    // Code that changed them later would need m_mutex here and in sampleArticle.
    auto it = m_sampleTopics.find(topicId);
    return it == m_sampleTopics.end() ? std::nullopt : std::optional<Json>(it->second);
}

Json TopicState::allTopics() const
{
    std::lock_guard lock(m_mutex);
    std::vector<Json> rows;
    for (auto& [id, kept] : m_topics)
        rows.push_back(kept.row);
    return newestFirst(std::move(rows));
}

std::optional<Json> TopicState::sampleArticle(const std::string& articleId) const
{
    auto it = m_sampleArticles.find(articleId);
    return it == m_sampleArticles.end() ? std::nullopt : std::optional<Json>(it->second);
}

TopicState::Outcome TopicState::setFavourite(Favourite kind, int64_t caller, const std::string& id, const Json& row, bool on)
{
    // A row is needed only to add; a removal goes by the id alone.
    if (caller <= 0 || id.empty() || (on && !row.is_object()))
        return Outcome::error(kBadParameter);
    const char* idKey = kind == Favourite::Topic ? "topicId" : "articleId";
    std::lock_guard lock(m_mutex);
    auto key = std::make_pair(static_cast<int>(kind), caller);
    auto& added = m_favourites[key];
    // Any earlier row of this id goes first, so the list holds it once and adding it again makes
    // it the newest: A, B followed by A gives B, A. The row's own id is compared, so `row` must
    // carry the same id as `id` or a later removal will not find it.
    added.erase(std::remove_if(added.begin(), added.end(), [&](const Json& r) { return SampleIndex::textOf(r, idKey) == id; }),
        added.end());
    if (on) {
        Json kept = row;
        kept["isFav"] = true;
        added.push_back(std::move(kept));
        m_unfavoured[key].erase(id);
    } else {
        // Noted even when the run never added the id, so that a favourite from elsewhere, such as
        // the samples, can be reported as removed. Adding it again clears the note, so an id is
        // never both added and removed.
        m_unfavoured[key].insert(id);
    }
    return Outcome {};
}

Json TopicState::addedFavourites(Favourite kind, int64_t caller) const
{
    std::lock_guard lock(m_mutex);
    return StateMaps::newestFirst(m_favourites, { static_cast<int>(kind), caller });
}

bool TopicState::removedFavourite(Favourite kind, int64_t caller, const std::string& id) const
{
    std::lock_guard lock(m_mutex);
    return StateMaps::holds(m_unfavoured, { static_cast<int>(kind), caller }, id);
}

void TopicState::countRead(const std::string& topicId)
{
    std::lock_guard lock(m_mutex);
    // Unknown ids are dropped before they reach m_reads, so the map cannot outgrow the number of
    // known posts.
    if (m_topics.count(topicId) || m_sampleTopics.count(topicId))
        ++m_reads[topicId];
}

bool TopicState::hasCounts() const
{
    std::lock_guard lock(m_mutex);
    return !m_reads.empty() || !m_replyCounts.empty();
}

// Adds to the figures already in `node`, so a node must pass through once only: a "viewCount" of
// 120 with 3 reads becomes 123, and a second pass would make it 126. The lock is held for the
// whole walk, so all rows show counts of the same moment.
void TopicState::showCounts(Json& node) const
{
    std::lock_guard lock(m_mutex);
    if (m_reads.empty() && m_replyCounts.empty())
        return;
    auto add = [](Json& at, const char* key, const std::map<std::string, int64_t>& counts, const std::string& id) {
        // A count is changed only where the row already has that field; none is added to a row
        // that lacks it.
        if (auto it = counts.find(id); it != counts.end() && at.contains(key))
            at[key] = SampleIndex::integerOf(at, key) + it->second;
    };
    // A std::function because the lambda has to call itself by name for nested rows.
    std::function<void(Json&)> walk = [&](Json& at) {
        if (at.is_object() && (at.contains("viewCount") || at.contains("commentCount"))) {
            // A post is its page or row; a feed entry of a post (type 3)
            // names it by "referId".
            const bool post = at.contains("topicId") && !at.contains("postId");
            const bool feedPost = at.contains("feedType") && SampleIndex::integerOf(at, "feedType") == 3;
            if (post || feedPost) {
                const std::string id = SampleIndex::textOf(at, post ? "topicId" : "referId");
                add(at, "viewCount", m_reads, id);
                add(at, "commentCount", m_replyCounts, id);
            }
        }
        if (at.is_structured())
            for (Json& value : at)
                walk(value);
    };
    walk(node);
}

std::optional<Json> TopicState::topic(const std::string& topicId) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_topics.find(topicId);
    return it == m_topics.end() ? std::nullopt : std::optional<Json>(it->second.row);
}

Json TopicState::topicReplies(const std::string& topicId) const
{
    std::lock_guard lock(m_mutex);
    Json rows = Json::array();
    // m_replies is in the order made, so the result is oldest first without sorting.
    for (const KeptRow& kept : m_replies)
        if (SampleIndex::textOf(kept.row, "topicId") == topicId)
            rows.push_back(kept.row);
    return rows;
}

Json TopicState::userReplies(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Json> rows;
    for (const KeptRow& kept : m_replies)
        if (kept.uid == uid)
            rows.push_back(kept.row);
    return newestFirst(std::move(rows));
}

Json TopicState::receivedReplies(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Json> rows;
    // A user's replies to their own posts are left out. A post of unknown author gives 0, which
    // matches no uid above zero.
    for (const KeptRow& kept : m_replies)
        if (kept.uid != uid && authorOf(SampleIndex::textOf(kept.row, "topicId")) == uid)
            rows.push_back(kept.row);
    return newestFirst(std::move(rows));
}

// Takes no lock itself: receivedReplies already holds m_mutex, and locking a std::mutex twice on
// one thread is undefined behaviour. The order of the two lookups does not matter, since
// createTopic refuses an id the samples hold.
int64_t TopicState::authorOf(const std::string& topicId) const
{
    if (auto it = m_topics.find(topicId); it != m_topics.end())
        return it->second.uid;
    if (auto it = m_sampleTopics.find(topicId); it != m_sampleTopics.end() && it->second.contains("user"))
        return SampleIndex::integerOf(it->second["user"], "uid");
    return 0;
}

} // namespace devservice
