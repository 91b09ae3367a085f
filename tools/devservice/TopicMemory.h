#pragma once
// The remembered community paths, answered from a TopicState over the
// sample replies:
// - a new post ("topic/create.json") is numbered above every sample post and
//   heads its board's newest list ("topic/list2.json") and its author's posts
//   ("topic/list/his.json"); its detail is the post as sent;
// - a new reply ("post/create.json") is numbered above every sample reply,
//   follows the post's replies (paged by "minSeqId"), heads its author's
//   replies ("post/list/post/his.json") and the replies the post's author
//   received ("post/list/mine.json", counted as "postCount" by the poll),
//   and raises the post's reply count on its page and on every row and feed
//   entry that shows it (the reply filter writes it in, TopicState);
// - the post search ("topic/search.json") finds the run's posts that hold
//   the words, by title or text, newest first above the samples' found;
// - the home feed ("feed/list/v2.json") has the run's posts at its head and
//   pages of 20 by "curPage";
// - favourites of posts and articles head the user's collection;
// - the coins a post or reply earns (as its reply says) are added to the
//   writer's balance in `accounts`.
#include "tools/devservice/AccountState.h"
#include "tools/devservice/SampleFiles.h"
#include "tools/devservice/TopicState.h"

#include <filesystem>
#include <memory>

namespace devservice {

class DevServer;

class TopicMemory {
public:
    // The sample posts are read through `walk`.
    static std::shared_ptr<TopicState> install(DevServer& server, const std::filesystem::path& dataRoot,
        std::shared_ptr<AccountState> accounts, const SampleFiles::Walk& walk = SampleFiles::forEachReply);
};

} // namespace devservice
