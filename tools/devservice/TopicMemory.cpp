#include "tools/devservice/TopicMemory.h"

#include "tools/devservice/AccountMemory.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/KnowledgeDays.h"
#include "tools/devservice/MemoryRoutes.h"
#include "tools/devservice/PageByMarks.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/ServiceObjects.h"
#include "tools/devservice/ServiceReplies.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace devservice {

using Json = nlohmann::json;

namespace {

using TopicReplies = ServiceReplies;

class TopicRoutes : public MemoryRoutes {
public:
    TopicRoutes(DevServer& server, std::shared_ptr<TopicState> state, std::shared_ptr<AccountState> accounts)
        : MemoryRoutes(server, accounts->sessions())
        , m_state(std::move(state))
        , m_accounts(std::move(accounts))
    {
    }

    void installAll()
    {
        onChange("topic/create.json", Change::AddsRow, [this](const RecordedRequest& r) {
            Json envelope = TopicReplies::sampleEnvelope(m_server, r);
            if (!TopicReplies::isSuccess(envelope))
                return TopicReplies::jsonReply(envelope);
            const int64_t caller = TopicReplies::caller(r);
            auto outcome = m_state->createTopic(sent(r), authorObject(m_server, *m_accounts, caller), caller, ServiceClock::nowText());
            if (outcome.code != 0)
                return TopicReplies::errorReply(outcome.code);
            if (outcome.made && m_accounts)
                m_accounts->awardCoins(TopicReplies::caller(r), AccountMemory::awardedCoins(envelope));
            envelope["result"] = outcome.result;
            return TopicReplies::jsonReply(envelope);
        });
        onChange("post/create.json", Change::AddsRow, [this](const RecordedRequest& r) {
            Json envelope = TopicReplies::sampleEnvelope(m_server, r);
            if (!TopicReplies::isSuccess(envelope))
                return TopicReplies::jsonReply(envelope);
            const int64_t caller = TopicReplies::caller(r);
            auto outcome = m_state->createReply(sent(r), authorObject(m_server, *m_accounts, caller), caller, ServiceClock::nowText());
            if (outcome.code != 0)
                return TopicReplies::errorReply(outcome.code);
            if (!envelope.contains("result") || !envelope["result"].is_object())
                envelope["result"] = Json::object();
            envelope["result"].update(outcome.result);
            if (outcome.made && m_accounts)
                m_accounts->awardCoins(TopicReplies::caller(r), AccountMemory::awardedCoins(envelope));
            return TopicReplies::jsonReply(envelope);
        });
        // A board's newest posts and a user's posts: the run's and the
        // samples', newest first, paged as the samples are (below the mark
        // of the last post shown).
        on("topic/list2.json", [this](const RecordedRequest& r) {
            std::optional<int64_t> mark;
            if (TopicReplies::integerParam(r, "actionType") == 1)
                mark = TopicReplies::mark(r, "seqId");
            return pagedWithTheRun(r, TopicReplies::sampleEnvelope(m_server, r), mark,
                m_state->boardTopics(TopicReplies::integerParam(r, "boardId")));
        });
        // An account made in the run has a posts list as every user has:
        // empty, then her posts.
        on("topic/list/his.json", [this](const RecordedRequest& r) {
            return pagedWithTheRun(r, userListEnvelope(m_server, *m_accounts, r, queryUid(r)), TopicReplies::mark(r, "maxSeqId"),
                m_state->userTopics(queryUid(r)));
        });
        // The replies others wrote to the caller's posts; the caller's own
        // are "post/list/post/his.json".
        on("post/list/mine.json", [this](const RecordedRequest& r) {
            const int64_t caller = TopicReplies::caller(r);
            return pagedReplies(r, "post/list/mine.json", caller, m_state->receivedReplies(caller));
        });
        on("post/list/post/his.json", [this](const RecordedRequest& r) {
            const int64_t uid = queryUid(r);
            return pagedReplies(r, "post/list/post/his.json", uid, m_state->userReplies(uid));
        });
        // A read of a post's page counts, where the page and every list
        // show the post, as do the replies the run added (the reply filter
        // writes the counts in).
        on("topic/detail.json", [this](const RecordedRequest& r) {
            Json envelope = TopicReplies::sampleEnvelope(m_server, r);
            std::string id = r.param("topicId");
            if (r.method == "GET")
                m_state->countRead(id);
            bool samplesOwn = envelope.contains("result") && envelope["result"].is_object()
                && SampleIndex::textOf(envelope["result"], "topicId") == id;
            if (auto own = m_state->topic(id)) {
                envelope["code"] = 0;
                envelope["result"] = *own;
                return TopicReplies::jsonReply(envelope);
            }
            // A post the lists hand out has its own detail, never another's.
            if (auto listed = m_state->sampleTopic(id); listed && !samplesOwn && TopicReplies::isSuccess(envelope))
                envelope["result"] = *listed;
            return TopicReplies::jsonReply(envelope);
        });
        // A post search finds the run's posts as the samples', by title or text.
        on("topic/search.json", [this](const RecordedRequest& r) {
            return searchedWithTheRun(
                r, m_state->allTopics(),
                [](const Json& row) { return SampleIndex::textOf(row, "title") + "\n" + SampleIndex::textOf(row, "content"); }, "topicId");
        });
        on("post/list.json", [this](const RecordedRequest& r) { return repliesReply(r); });
        on("board/detail.json", [this](const RecordedRequest& r) { return boardDetailReply(r); });
        on("feed/list/v2.json", [this](const RecordedRequest& r) { return feedReply(r); });

        using Favourite = TopicState::Favourite;
        for (bool adding : { true, false }) {
            onChange(adding ? "topic/fav/add.json" : "topic/fav/del.json", Change::Edit, [this, adding](const RecordedRequest& r) {
                std::string id = r.param("topicId");
                auto row = m_state->topic(id);
                if (!row)
                    row = m_state->sampleTopic(id);
                return favouriteReply(r, Favourite::Topic, id, row.value_or(Json()), adding);
            });
            onChange(adding ? "article/fav/add.json" : "article/fav/del.json", Change::Edit, [this, adding](const RecordedRequest& r) {
                std::string id = r.param("articleId");
                // The knowledge page's day card is an article of its own.
                auto row = m_state->sampleArticle(id);
                if (!row)
                    row = KnowledgeDays::cardArticle(m_server, id);
                return favouriteReply(r, Favourite::Article, id, row.value_or(Json()), adding);
            });
        }
        on("topic/fav/list.json", [this](const RecordedRequest& r) { return favouritesReply(r, Favourite::Topic, "topicId"); });
        on("article/fav/list.json", [this](const RecordedRequest& r) { return favouritesReply(r, Favourite::Article, "articleId"); });
    }

private:
    // A user's replies (`uid`'s own, or those others wrote to her posts):
    // the run's (`run`) and every sample row of the list, newest first, 20
    // a page below "maxSeqId", no row twice.
    Reply pagedReplies(const RecordedRequest& r, const char* path, int64_t uid, const Json& run)
    {
        Json envelope = userListEnvelope(m_server, *m_accounts, r, uid);
        if (!TopicReplies::isSuccess(envelope))
            return TopicReplies::jsonReply(envelope);
        Json query { { "uid", std::to_string(TopicReplies::caller(r)) }, { "pagesize", "1000" } };
        if (r.hasParam("queryUid"))
            query["queryUid"] = r.param("queryUid");
        Json whole = userListEnvelope(m_server, *m_accounts, path, query, uid);
        headFirstPage(whole, run, "postId");
        envelope["result"] = PageByMarks::page(whole["result"], PageByMarks::Order::NewestFirst, TopicReplies::mark(r, "maxSeqId"), std::nullopt);
        return TopicReplies::jsonReply(envelope);
    }

    // One page of a list of posts newest first: the run's posts (`run`,
    // newest first, numbered above every sample post) below `mark`, then
    // the samples' below it, as many as the page asked for holds (20
    // unless "pagesize" says). The samples' reply to the same request
    // (`envelope`) is their page below the mark, the first when the mark
    // lies above them.
    Reply pagedWithTheRun(const RecordedRequest& r, Json envelope, std::optional<int64_t> mark, const Json& run)
    {
        if (!TopicReplies::isSuccess(envelope) || run.empty())
            return TopicReplies::jsonReply(envelope);
        size_t size = PageByMarks::kPageSize;
        if (int64_t asked = TopicReplies::integerParam(r, "pagesize"); asked > 0 && asked <= 1000)
            size = static_cast<size_t>(asked);
        auto below = [&](const Json& row) { return !mark || SampleIndex::integerOf(row, "seqId") < *mark; };
        Json rows = Json::array();
        std::set<std::string> shown;
        for (const Json& row : run)
            if (rows.size() < size && below(row)) {
                rows.push_back(row);
                shown.insert(SampleIndex::textOf(row, "topicId"));
            }
        for (const Json& row : TopicReplies::sampleRows(envelope))
            if (rows.size() < size && below(row) && !shown.count(SampleIndex::textOf(row, "topicId")))
                rows.push_back(row);
        envelope["result"] = std::move(rows);
        return TopicReplies::jsonReply(envelope);
    }

    // A post's replies, oldest first: the sample page as it is served (only
    // this post's rows, for a post of the run), then the run's replies after
    // the last row shown while the page has room.
    Reply repliesReply(const RecordedRequest& r)
    {
        Json envelope = TopicReplies::sampleEnvelope(m_server, r);
        std::string topicId = r.param("topicId");
        Json own = m_state->topicReplies(topicId);
        int64_t after = TopicReplies::mark(r, "minSeqId").value_or(0);
        if (!TopicReplies::isSuccess(envelope) || topicId.empty() || (own.empty() && !m_state->topic(topicId))) {
            // A sample post's replies after the last one shown: the sample
            // page of the post holds them all, so nothing comes twice.
            if (after > 0 && envelope.contains("result") && envelope["result"].is_array()) {
                Json rows = Json::array();
                for (const Json& row : envelope["result"])
                    if (SampleIndex::integerOf(row, "seqId") > after)
                        rows.push_back(row);
                envelope["result"] = std::move(rows);
            }
            return TopicReplies::jsonReply(envelope);
        }
        bool ownTopic = m_state->topic(topicId).has_value();
        // A numbered page after a first page that was not full is past the
        // end: the run's replies showed on the page where the post's ended.
        if (TopicReplies::integerParam(r, "curPage") > 1 && !after) {
            Json first = TopicReplies::sampleEnvelope(m_server, "post/list.json", Json { { "topicId", topicId } });
            size_t firstRows = ownTopic ? 0 : TopicReplies::sampleRows(first).size();
            if (firstRows < PageByMarks::kPageSize) {
                envelope["result"] = Json::array();
                return TopicReplies::jsonReply(envelope);
            }
        }
        Json rows = Json::array();
        for (const Json& row : TopicReplies::sampleRows(envelope)) {
            if (ownTopic && SampleIndex::textOf(row, "topicId") != topicId)
                continue;
            if (SampleIndex::integerOf(row, "seqId") > after)
                rows.push_back(row);
        }
        int64_t last = after;
        for (const Json& row : rows)
            last = std::max(last, SampleIndex::integerOf(row, "seqId"));
        for (const Json& row : own) {
            if (rows.size() >= PageByMarks::kPageSize)
                break;
            if (SampleIndex::integerOf(row, "seqId") > last)
                rows.push_back(row);
        }
        envelope["result"] = std::move(rows);
        return TopicReplies::jsonReply(envelope);
    }

    Reply favouriteReply(const RecordedRequest& r, TopicState::Favourite kind, const std::string& id, const Json& row, bool on)
    {
        Json envelope = TopicReplies::sampleEnvelope(m_server, r);
        if (!TopicReplies::isSuccess(envelope))
            return TopicReplies::jsonReply(envelope);
        auto outcome = m_state->setFavourite(kind, TopicReplies::caller(r), id, row, on);
        if (outcome.code != 0)
            return TopicReplies::errorReply(outcome.code);
        return TopicReplies::jsonReply(envelope);
    }

    // The user's favourites: those added head the first page; the sample
    // rows follow without those removed.
    Reply favouritesReply(const RecordedRequest& r, TopicState::Favourite kind, const char* idKey)
    {
        Json envelope = TopicReplies::sampleEnvelope(m_server, r);
        if (!TopicReplies::isSuccess(envelope))
            return TopicReplies::jsonReply(envelope);
        int64_t uid = TopicReplies::caller(r);
        bool firstPage = !TopicReplies::mark(r, "maxSeqId") && TopicReplies::integerParam(r, "curPage") <= 1;
        Json rows = Json::array();
        for (const Json& row : TopicReplies::sampleRows(envelope))
            if (!m_state->removedFavourite(kind, uid, SampleIndex::textOf(row, idKey)))
                rows.push_back(row);
        Json added = m_state->addedFavourites(kind, uid);
        if (kind == TopicState::Favourite::Article) {
            // An article made a favourite in the run is numbered in this
            // list above every sample favourite, the newest highest, so the
            // list (which pages by that number) shows it first.
            int64_t top = 0;
            const Json samples = TopicReplies::sampleEnvelope(m_server, "article/fav/list.json",
                Json { { "uid", std::to_string(ServiceObjects::kFavouritesOwner) } });
            for (const Json& row : TopicReplies::sampleRows(samples))
                top = std::max(top, SampleIndex::integerOf(row, "seqId"));
            top += static_cast<int64_t>(added.size());
            for (Json& row : added)
                row["seqId"] = top--;
        }
        envelope["result"] = std::move(rows);
        if (firstPage)
            headFirstPage(envelope, added, idKey);
        return TopicReplies::jsonReply(envelope);
    }

    // The home feed: the run's posts at its head, then every sample page's
    // rows, cut into full pages of 20 by "curPage" (the samples' own pages
    // are shorter, which left the feed without a next page to load).
    Reply feedReply(const RecordedRequest& r)
    {
        Json first = TopicReplies::sampleEnvelope(m_server, "feed/list/v2.json", Json::object());
        if (!TopicReplies::isSuccess(first))
            return TopicReplies::jsonReply(first);
        Json samples = Json::array();
        int64_t highestFeed = 0;
        for (int page = 1; page <= 50; ++page) {
            Json rows = TopicReplies::sampleRows(page == 1 ? first
                                                           : TopicReplies::sampleEnvelope(m_server, "feed/list/v2.json",
                                                               Json { { "curPage", std::to_string(page) } }));
            if (rows.empty())
                break;
            for (Json& row : rows) {
                highestFeed = std::max(highestFeed, SampleIndex::integerOf(row, "feedId"));
                samples.push_back(std::move(row));
            }
        }
        Json rows = Json::array();
        for (const Json& topic : m_state->allTopics())
            rows.push_back(feedRow(topic, highestFeed));
        for (Json& row : samples)
            rows.push_back(std::move(row));
        int64_t page = std::max<int64_t>(TopicReplies::integerParam(r, "curPage"), 1);
        Json out = Json::array();
        const size_t size = PageByMarks::kPageSize;
        for (size_t i = static_cast<size_t>(page - 1) * size; i < rows.size() && i < static_cast<size_t>(page) * size; ++i)
            out.push_back(rows[i]);
        first["result"] = std::move(out);
        return TopicReplies::jsonReply(first);
    }

    // A post as the feed lists it, numbered above every sample entry.
    static Json feedRow(const Json& topic, int64_t highestFeed)
    {
        std::string id = SampleIndex::textOf(topic, "topicId");
        return Json { { "pkId", "f-" + id }, { "feedId", highestFeed + SampleIndex::integerOf(topic, "seqId") }, { "feedType", 3 },
            { "feedActType", 0 }, { "referId", id }, { "title", topic.value("title", "") }, { "content", topic.value("content", "") },
            { "postTime", topic.value("postTime", "") }, { "viewCount", topic.value("viewCount", 0) },
            { "commentCount", topic.value("commentCount", 0) }, { "boardId", topic.value("boardId", 0) },
            { "bbStatus", topic.value("bbStatus", 0) }, { "city", topic.value("city", "") }, { "reward", 0 },
            { "fromUser", topic.value("user", Json::object()) }, { "attachmentList", topic.value("attachmentList", Json::array()) } };
    }

    // Every board of the board list has its own detail: a board without a
    // sample detail of its own is its list row in the shape of the default
    // detail (never another board's detail).
    Reply boardDetailReply(const RecordedRequest& r)
    {
        Json envelope = TopicReplies::sampleEnvelope(m_server, r);
        int64_t boardId = TopicReplies::integerParam(r, "boardId");
        if (!TopicReplies::isSuccess(envelope) || boardId <= 0 || !envelope.contains("result") || !envelope["result"].is_object()
            || SampleIndex::integerOf(envelope["result"], "boardId") == boardId)
            return TopicReplies::jsonReply(envelope);
        for (const Json& row : TopicReplies::sampleRows(TopicReplies::sampleEnvelope(m_server, "board/list.json", Json::object()))) {
            if (SampleIndex::integerOf(row, "boardId") != boardId)
                continue;
            Json detail = envelope["result"];
            detail["masterList"] = Json::array();
            detail.update(row);
            envelope["result"] = std::move(detail);
            return TopicReplies::jsonReply(envelope);
        }
        return TopicReplies::errorReply(TopicState::kBadParameter);
    }

    std::shared_ptr<TopicState> m_state;
    std::shared_ptr<AccountState> m_accounts;
};

} // namespace

std::shared_ptr<TopicState> TopicMemory::install(DevServer& server, const std::filesystem::path& dataRoot,
    std::shared_ptr<AccountState> accounts, const SampleFiles::Walk& walk)
{
    auto state = std::make_shared<TopicState>(TopicState::load(dataRoot, walk));
    std::make_shared<TopicRoutes>(server, state, std::move(accounts))->installAll();
    return state;
}

} // namespace devservice
