/*
 * Keeps in memory what callers do while the server runs (mails, questions, answers, accepts,
 * thanks, favourites, follows, seen marks) and lays it over the sample rows, which stay as loaded.
 * Writes check the caller, draw a number above the samples' highest and store a row; reads copy
 * rows and add counts, accepted marks and follow states for whoever asks. The methods that serve
 * the routes take m_mutex once, and the lookups and rules they share run under that lock without
 * taking it. Deleting marks an id as gone, and the lookups and lists leave marked ids out.
 */
#include "tools/devservice/ServiceState.h"

#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/StateMaps.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <set>

namespace devservice {

using Json = nlohmann::json;

namespace {

int64_t integerOf(const Json& object, const char* key, int64_t fallback = 0)
{
    return SampleIndex::integerOf(object, key, fallback);
}

std::string textOf(const Json& object, const char* key)
{
    return SampleIndex::textOf(object, key);
}

// A row without a user gives 0, which follows() treats as no one.
int64_t uidOf(const Json& row)
{
    auto user = row.find("user");
    return user != row.end() ? integerOf(*user, "uid") : 0;
}

// The time the app gave a new row, else the service's.
std::string postTimeOf(const Json& sent)
{
    // Only the length is checked: a text that is not 19 characters long, an empty one included,
    // gives way to the service's time.
    std::string time = textOf(sent, "postTime");
    return time.size() == 19 ? time : ServiceClock::nowText();
}

Json arrayOf(const Json& sent, const char* key)
{
    auto it = sent.find(key);
    return it != sent.end() && it->is_array() ? *it : Json::array();
}

bool isQuestionList(ServiceState::List list)
{
    // Rests on the order of the enum: the values up to BoardQuestions are the question lists. A
    // question list declared after it would have its rows keyed by "answerId" and filled from
    // m_answers in listRows.
    return list <= ServiceState::List::BoardQuestions;
}

} // namespace

// Members are initialised in the order they are declared, so m_samples has to stand before the
// counters that read it. Each counter starts at the samples' highest number and is raised before
// use: with 500 as the highest, the first new question gets 501.
ServiceState::ServiceState(SampleIndex samples)
    : m_samples(std::move(samples))
    , m_lastQuestion(m_samples.highestQuestionSeqId)
    , m_lastAnswer(m_samples.highestAnswerSeqId)
    , m_lastAccepted(m_samples.highestAcceptedSeqId)
    , m_lastThanks(m_samples.highestAppreciationSeqId)
    , m_lastMail(m_samples.highestMailId)
{
    // The follows bring no ready highest number, so it is found here; a new follow must be
    // numbered above them all to head the lists of followRows.
    for (const Json& row : m_samples.follows)
        m_lastFollow = std::max(m_lastFollow, integerOf(row, "seqId"));
}

ServiceState::Outcome ServiceState::sendMail(int64_t caller, int64_t toUid, const std::string& content,
    const std::string& postTime)
{
    // Refused before a number is drawn, so a bad recipient uses up no mail id.
    if (toUid < 1 || toUid == caller)
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    int64_t mailId = ++m_lastMail;
    // The send time in milliseconds is kept beside the mail, not in its row; conversationRows
    // looks it up by mailId for "lastMessageTime".
    m_mailMillis[mailId] = ServiceClock::epochMillis();
    // Both user objects are copied as they are known now; a later showUser does not change mails
    // already sent.
    m_mails.push_back(Json { { "mailId", mailId }, { "fromUser", userObject(caller) }, { "toUser", userObject(toUid) },
        { "content", content }, { "postTime", postTime } });
    return Outcome { 0, mailId };
}

void ServiceState::showUser(int64_t uid, const Json& user)
{
    // An object without a nickname is not kept: m_users is asked before the samples, so a bare
    // object here would hide a fuller sample one.
    if (uid <= 0 || !user.is_object() || !user.contains("nickname"))
        return;
    std::lock_guard lock(m_mutex);
    m_users[uid] = user;
}

ServiceState::Json ServiceState::sentMails(int64_t caller, int64_t other) const
{
    std::lock_guard lock(m_mutex);
    Json rows = Json::array();
    // Mails are appended as they are sent, so walking backwards gives the newest first.
    for (auto it = m_mails.rbegin(); it != m_mails.rend(); ++it) {
        int64_t from = SampleIndex::integerOf((*it)["fromUser"], "uid");
        int64_t to = SampleIndex::integerOf((*it)["toUser"], "uid");
        if ((from == caller && to == other) || (from == other && to == caller))
            rows.push_back(*it);
    }
    return rows;
}

std::set<int64_t> ServiceState::mailPartners(int64_t caller) const
{
    std::lock_guard lock(m_mutex);
    // A set, so a partner counts once however many mails went either way.
    std::set<int64_t> partners;
    for (const Json& mail : m_mails) {
        int64_t from = SampleIndex::integerOf(mail["fromUser"], "uid");
        int64_t to = SampleIndex::integerOf(mail["toUser"], "uid");
        if (from == caller)
            partners.insert(to);
        else if (to == caller)
            partners.insert(from);
    }
    return partners;
}

// ---- creates and changes ----

ServiceState::Outcome ServiceState::createQuestion(const Json& sent, int64_t caller)
{
    std::string id = textOf(sent, "questionId");
    if (id.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    // The id of a deleted question stays taken. Everything under such an id is hidden by
    // isDeletedQuestion, so a question made anew with it would not show in any list.
    if (m_samples.questions.count(id) || m_deletedQuestions.count(id))
        return Outcome::error(kDuplicate);
    // A repeat is the asker's own retry; an id another user's question has
    // is taken.
    if (auto it = m_questions.find(id); it != m_questions.end() && it->second.askerUid != caller)
        return Outcome::error(kDuplicate);
    const int64_t asker = caller;
    Json user = authorObject(sent, caller);

    // On a retry the entry is already there and fresh is false: the content is replaced but the
    // number stays. A question created as 501 and sent again answers 501, not 502.
    auto [it, fresh] = m_questions.try_emplace(id);
    KeptQuestion& kept = it->second;
    int64_t seqId = fresh ? ++m_lastQuestion : integerOf(kept.row, "seqId");
    kept.askerUid = asker;
    // The kind stays out of the row; belongs() reads it to place the question in the reward and
    // doctor lists. A question sent without a type is of kind 1.
    kept.kind = int(integerOf(sent, "type", 1));
    // "commentCount" is stored as 0 and stays 0 here; change() adds the answers to a copy at each
    // read.
    kept.row = Json {
        { "questionId", id },
        { "seqId", seqId },
        { "content", textOf(sent, "content") },
        { "postTime", postTimeOf(sent) },
        { "commentCount", 0 },
        { "viewCount", 0 },
        { "isTop", false },
        { "reward", integerOf(sent, "reward") },
        { "boardId", integerOf(sent, "boardId") },
        { "city", textOf(sent, "city") },
        { "bbStatus", integerOf(sent, "bbStatus") },
        { "babyBirthday", textOf(sent, "babyBirthday") },
        { "isDoctorAnswer", false },
        { "user", user },
        { "attachmentList", arrayOf(sent, "attachmentList") },
    };
    return Outcome { 0, seqId };
}

ServiceState::Outcome ServiceState::createAnswer(const Json& sent, int64_t caller)
{
    std::string id = textOf(sent, "answerId");
    std::string questionId = textOf(sent, "questionId");
    if (id.empty() || questionId.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    // Checked ahead of the answer's own id, so a late retry for a deleted question hears that the
    // question is gone, not that the id is a duplicate.
    if (isDeletedQuestion(questionId))
        return Outcome::error(kQuestionGone);
    // As with questions, a deleted id stays taken, since isDeletedAnswer would hide any new answer
    // stored under it.
    if (m_samples.answers.count(id) || m_deletedAnswers.count(id))
        return Outcome::error(kDuplicate);
    if (auto it = m_answers.find(id); it != m_answers.end() && it->second.authorUid != caller)
        return Outcome::error(kDuplicate);
    const int64_t author = caller;
    Json user = authorObject(sent, caller);

    // The texts of what the answer replies to: the answer it names, else
    // the question.
    std::string referId = textOf(sent, "referAnswerId");
    const Json* referred = referId.empty() ? nullptr : answer(referId);
    const Json* asked = question(questionId);
    // Either pointer may be null. A named answer that is unknown or deleted leaves the question as
    // the source, and with neither known the texts stay as they were sent.
    const Json* about = referred ? referred : asked;
    std::string nickname = textOf(sent, "questionNickname");
    std::string aboutText = textOf(sent, "questionContent");
    // What the app sent wins; the looked-up texts only fill what came empty.
    if (nickname.empty() && about && about->contains("user"))
        nickname = textOf((*about)["user"], "nickname");
    if (aboutText.empty() && about)
        aboutText = textOf(*about, "content");

    auto [it, fresh] = m_answers.try_emplace(id);
    KeptAnswer& kept = it->second;
    // A retry by the same author rewrites the row under its old number, as in createQuestion.
    int64_t seqId = fresh ? ++m_lastAnswer : integerOf(kept.row, "seqId");
    kept.authorUid = author;
    // "isAccepted" and "appreciationCount" are stored at their start values and not updated here.
    // Accepts and thanks are kept apart by answer id and laid over a copy by change(), so a retry
    // that rewrites this row loses neither.
    kept.row = Json {
        { "answerId", id },
        { "seqId", seqId },
        { "questionId", questionId },
        { "content", textOf(sent, "content") },
        { "postTime", postTimeOf(sent) },
        { "isAccepted", false },
        { "appreciationCount", 0 },
        { "referAnswerId", referId },
        { "referAnswerContent", referred ? textOf(*referred, "content") : textOf(sent, "referAnswerContent") },
        { "questionNickname", nickname },
        { "questionContent", aboutText },
        { "user", user },
        { "attachmentList", arrayOf(sent, "attachmentList") },
    };
    return Outcome { 0, Json { { "seqId", seqId } } };
}

ServiceState::Outcome ServiceState::acceptAnswer(const std::string& answerId, int64_t caller)
{
    std::lock_guard lock(m_mutex);
    // answer() gives null for a deleted answer and also for one whose question was deleted, so
    // both are reported as gone.
    const Json* row = answer(answerId);
    if (!row)
        return Outcome::error(kAnswerGone);
    std::string questionId = textOf(*row, "questionId");
    if (askerOf(questionId) != caller)
        return Outcome::error(kNotTheAsker);
    // A question takes one accepted answer, whether accepted in the samples or in this run.
    // Accepting the same answer twice ends here too.
    if (hasAcceptedAnswer(questionId))
        return Outcome::error(kAlreadyAccepted);
    // Both sets are needed: the answer's id makes change() show it as accepted, while the
    // question's id blocks a second accept and takes the question out of the unaccepted list.
    m_acceptedAnswers.insert(answerId);
    m_acceptedQuestions.insert(questionId);
    KeptEvent event;
    // Both uids are kept with the event because two lists read it: the asker's (accepted in her
    // questions) and the author's (her accepted answers).
    event.askerUid = askerOf(questionId);
    event.authorUid = uidOf(*row);
    event.row = Json {
        { "seqId", ++m_lastAccepted },
        { "answerId", answerId },
        { "answerContent", textOf(*row, "content") },
        { "questionId", questionId },
        { "postTime", ServiceClock::nowText() },
        { "user", row->contains("user") ? (*row)["user"] : Json() },
    };
    m_accepted.push_back(std::move(event));
    return Outcome {};
}

ServiceState::Outcome ServiceState::appreciateAnswer(const std::string& answerId, int64_t caller)
{
    std::lock_guard lock(m_mutex);
    const Json* row = answer(answerId);
    if (!row)
        return Outcome::error(kAnswerGone);
    // The insert checks and records in one step: a second thanks from the same caller finds the
    // pair and changes nothing. Other callers still count: an answer with 3 thanks in its row and
    // two new ones is shown by change() with 5.
    if (!m_thanked.insert({ caller, answerId }).second)
        return Outcome::error(kAlreadyThanked);
    ++m_thanksCount[answerId];
    KeptEvent event;
    event.authorUid = uidOf(*row);
    event.row = Json {
        { "seqId", ++m_lastThanks },
        { "answerContent", textOf(*row, "content") },
        { "questionId", textOf(*row, "questionId") },
        { "postTime", ServiceClock::nowText() },
        { "user", userObject(caller) },
    };
    m_thanks.push_back(std::move(event));
    return Outcome {};
}

ServiceState::Outcome ServiceState::setFavourite(const std::string& questionId, int64_t caller, bool on)
{
    std::lock_guard lock(m_mutex);
    // Taking a favourite away needs a known question just as adding one does.
    if (!question(questionId))
        return Outcome::error(kQuestionGone);
    // Two sets, because a sample favourite can't be erased: removed hides it in listRows, added
    // lists the new ones. An id entering one leaves the other, so the last call decides.
    auto& added = m_favouritesAdded[caller];
    auto& removed = m_favouritesRemoved[caller];
    if (on) {
        added.insert(questionId);
        removed.erase(questionId);
    } else {
        added.erase(questionId);
        removed.insert(questionId);
    }
    return Outcome {};
}

ServiceState::Outcome ServiceState::setFollowedBoards(const std::string& ids, int64_t caller)
{
    // Collected apart and stored only when the whole text is read, so a bad piece leaves the
    // caller's earlier choice as it was.
    std::set<int64_t> boards;
    size_t start = 0;
    // Empty text skips the loop and stores an empty set, meaning no boards. "3,12,3" gives boards
    // 3 and 12. For "3," the start equals the size after the comma, the loop runs once more, finds
    // an empty piece and refuses the text.
    while (!ids.empty() && start <= ids.size()) {
        size_t comma = ids.find(',', start);
        std::string piece = ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Digits alone, nine at most, keep std::stoll from throwing on signs, words or numbers too
        // large.
        if (piece.empty() || piece.size() > 9 || piece.find_first_not_of("0123456789") != std::string::npos)
            return Outcome::error(kBadParameter);
        boards.insert(std::stoll(piece));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::lock_guard lock(m_mutex);
    m_followedBoards[caller] = std::move(boards);
    return Outcome {};
}

int64_t ServiceState::seenMark(int64_t caller, const std::string& name, int64_t sent, bool keep)
{
    std::lock_guard lock(m_mutex);
    // Only looks: the answer takes the sent mark into account, but nothing is stored.
    if (!keep)
        return std::max(StateMaps::valueOr(m_seenMarks, { caller, name }), sent);
    // A new entry starts at 0, and the mark does not move back: with 40 stored, a sent 25 leaves
    // 40 and a sent 60 makes it 60.
    int64_t& seen = m_seenMarks[{ caller, name }];
    seen = std::max(seen, sent);
    return seen;
}

void ServiceState::forgetMarks(int64_t caller)
{
    std::lock_guard lock(m_mutex);
    // The keys are ordered by caller, then by name, and the empty name sorts first. The range from
    // this caller's first possible key up to the next caller's holds exactly her marks.
    m_seenMarks.erase(m_seenMarks.lower_bound({ caller, std::string() }), m_seenMarks.lower_bound({ caller + 1, std::string() }));
}

std::optional<ServiceState::Json> ServiceState::followedBoards(int64_t caller, const Json& allBoards) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_followedBoards.find(caller);
    // Nothing is returned for a caller who has set no boards in this run; one who chose none gets
    // an empty array, so the two can be told apart.
    if (it == m_followedBoards.end())
        return std::nullopt;
    Json rows = Json::array();
    // Rows come in ascending board id, the order of the set, not in the order sent. An id that
    // allBoards does not hold gives no row.
    for (int64_t id : it->second)
        for (const Json& board : allBoards)
            if (integerOf(board, "boardId") == id) {
                rows.push_back(board);
                break;
            }
    return rows;
}

ServiceState::Outcome ServiceState::setFollowing(int64_t toUid, int64_t caller, bool on)
{
    if (toUid <= 0 || toUid == caller)
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    // follows() counts the sample relations too, so following someone already followed there draws
    // no new number and keeps its place in the lists.
    if (follows(caller, toUid) == on)
        return Outcome {}; // a follow in place, or none to leave: nothing changes
    // Leaving is stored as false, not erased: without an entry follows() falls back to the
    // samples, and a sample follow would come back.
    m_follows[caller][toUid] = on;
    // Leaving keeps the old m_followMade entry. forEachFollow passes over it because follows()
    // says no, and following again overwrites it with a new number and time.
    if (on) {
        // Numbered above every relation before it, so it heads both lists.
        m_followMade[{ caller, toUid }] = Json { { "seqId", ++m_lastFollow }, { "followTime", ServiceClock::nowText() } };
    }
    return Outcome {};
}

void ServiceState::forEachFollow(int64_t uid, bool fans,
    const std::function<void(int64_t follower, int64_t followed, const Json& made)>& row) const
{
    // Called with m_mutex held. A relation made in the run stands for the
    // sample row of the same pair.
    for (const Json& sample : m_samples.follows) {
        int64_t follower = integerOf(sample.value("user", Json::object()), "uid");
        int64_t followed = integerOf(sample.value("toUser", Json::object()), "uid");
        // A sample row is passed over when it is not on the asked side, when the run made the same
        // pair, or when the follow was ended. A sample pair left and followed again therefore
        // shows once, from m_followMade, with its new number.
        if ((fans ? followed : follower) != uid || m_followMade.count({ follower, followed })
            || !follows(follower, followed))
            continue;
        Json made = sample;
        // The sample's user objects are dropped, so followRows has to put in both users as they
        // are known now.
        made.erase("user");
        made.erase("toUser");
        row(follower, followed, made);
    }
    for (const auto& [pair, made] : m_followMade)
        if ((fans ? pair.second : pair.first) == uid && follows(pair.first, pair.second))
            row(pair.first, pair.second, made);
}

ServiceState::Json ServiceState::followRows(int64_t uid, bool fans, std::optional<int64_t> below) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Json> rows;
    // The callback runs under the lock taken above, which userObject and follows() rely on.
    forEachFollow(uid, fans, [&](int64_t follower, int64_t followed, const Json& made) {
        Json row = made;
        row["user"] = userObject(follower);
        row["toUser"] = userObject(followed);
        // Told from the list owner's side: one way, or both ways.
        int64_t other = fans ? follower : followed;
        // 2 when each follows the other, else 1. It is worked out afresh, since a follow made or
        // ended in the run can change a sample row's status.
        row["status"] = follows(other, uid) && follows(uid, other) ? 2 : 1;
        rows.push_back(std::move(row));
    });
    // Sample rows arrive first and the run's after them, so they are sorted by number before the
    // page is taken.
    std::stable_sort(rows.begin(), rows.end(),
        [](const Json& a, const Json& b) { return integerOf(a, "seqId") > integerOf(b, "seqId"); });
    Json page = Json::array();
    // The mark itself is left out: with rows 9, 7 and 5 and a mark of 7, only 5 remains. The page
    // has no length limit here.
    for (Json& row : rows)
        if (!below || integerOf(row, "seqId") < *below)
            page.push_back(std::move(row));
    return page;
}

ServiceState::Json ServiceState::conversationRows(int64_t caller, const Json& sampleRows) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Json> rows;
    std::set<int64_t> listed;
    // Gives the uid at the other end of a row, whichever side the caller is on.
    auto other = [caller](const Json& row) {
        int64_t from = integerOf(row.value("user", Json::object()), "uid");
        return from == caller ? integerOf(row.value("toUser", Json::object()), "uid") : from;
    };
    // The run's last mail of each conversation (the mails are in the order sent).
    std::map<int64_t, const Json*> last;
    // A later mail overwrites an earlier one with the same partner, leaving the last. The pointers
    // lead into m_mails and hold only while the lock keeps it from growing.
    for (const Json& mail : m_mails) {
        int64_t from = integerOf(mail["fromUser"], "uid");
        int64_t to = integerOf(mail["toUser"], "uid");
        if (from == caller || to == caller)
            last[from == caller ? to : from] = &mail;
    }
    // Overwrites a row's last message with the run's; without a mail in this run the row keeps
    // what it had.
    auto showLast = [&](Json& row, int64_t with) {
        auto it = last.find(with);
        if (it == last.end())
            return;
        int64_t mailId = integerOf(*it->second, "mailId");
        row["lastMailId"] = mailId;
        row["lastMessageContent"] = it->second->value("content", "");
        row["lastMessageTime"] = StateMaps::valueOr(m_mailMillis, mailId);
    };
    // A sample conversation is its two users' alone, shown from the
    // caller's side (she is its "user", the other its "toUser").
    if (sampleRows.is_array())
        for (Json row : sampleRows) {
            int64_t owner = integerOf(row.value("user", Json::object()), "uid");
            int64_t partner = integerOf(row.value("toUser", Json::object()), "uid");
            // A caller without a uid sees no sample conversation, and a row whose two ends are the
            // same user is dropped.
            if (caller <= 0 || (owner != caller && partner != caller) || owner == partner)
                continue;
            if (partner == caller) {
                // After the swap the row's status would still be told from the other user's side,
                // so it is worked out again for the caller.
                std::swap(row["user"], row["toUser"]);
                row["status"] = followStatus(caller, owner);
            }
            int64_t with = other(row);
            // Noted so that the loop over the run's mails below does not list the same partner a
            // second time.
            listed.insert(with);
            showLast(row, with);
            rows.push_back(std::move(row));
        }
    // Conversations begun in this run have no sample row, so one is built from the last mail,
    // whose id serves as its "seqId".
    for (const auto& [with, mail] : last) {
        if (listed.count(with))
            continue;
        Json toUser = userObject(with);
        int status = followStatus(caller, with);
        toUser["followStatus"] = status;
        Json row { { "seqId", integerOf(*mail, "mailId") }, { "status", status }, { "followTime", mail->value("postTime", "") },
            { "user", userObject(caller) }, { "toUser", std::move(toUser) } };
        showLast(row, with);
        rows.push_back(std::move(row));
    }
    // Newest message first. This has to follow showLast, which may have moved a sample
    // conversation to a later time; equal times keep their order.
    std::stable_sort(rows.begin(), rows.end(),
        [](const Json& a, const Json& b) { return integerOf(a, "lastMessageTime") > integerOf(b, "lastMessageTime"); });
    return Json(rows);
}

ServiceState::Outcome ServiceState::deleteQuestion(const std::string& questionId, int64_t caller)
{
    std::lock_guard lock(m_mutex);
    if (!question(questionId))
        return Outcome::error(kQuestionGone);
    // Asked before the erase below, as askerOf needs the question still in place.
    if (askerOf(questionId) != caller)
        return Outcome::error(kNotYourQuestion);
    // The mark hides the question and, through isDeletedAnswer, its answers. It is what removes a
    // sample question, which is not in m_questions.
    m_deletedQuestions.insert(questionId);
    m_questions.erase(questionId);
    return Outcome {};
}

ServiceState::Outcome ServiceState::deleteAnswer(const std::string& answerId, int64_t caller)
{
    std::lock_guard lock(m_mutex);
    const Json* row = answer(answerId);
    if (!row)
        return Outcome::error(kAnswerGone);
    if (authorOf(answerId, *row) != caller)
        return Outcome::error(kNotYourAnswer);
    // The answer's row stays in m_answers and is only marked. answerCountChange relies on the mark
    // to leave out a run answer and to subtract a sample one.
    m_deletedAnswers.insert(answerId);
    return Outcome {};
}

// ---- lists and details ----

Json ServiceState::listRows(List list, const Query& query, const Json& sampleRows) const
{
    std::lock_guard lock(m_mutex);
    const bool questions = isQuestionList(list);
    Json rows = Json::array();
    std::set<std::string> seen;
    // Each row, sample or new, goes through here. belongs() must judge the changed copy: a sample
    // question with 0 comments that was answered in this run counts 1 after change() and so leaves
    // RaceQuestions.
    auto add = [&](const Json& row) {
        std::string id = textOf(row, questions ? "questionId" : "answerId");
        if (questions ? isDeletedQuestion(id) : isDeletedAnswer(row))
            return;
        // The first row with an id wins, and sample rows are added first. The accepted and thanks
        // lists are not checked, because several people may thank the same answer and each thanks
        // is a row of its own.
        if (!id.empty() && (questions || list == List::QuestionAnswers || list == List::ReceivedAnswers
                               || list == List::UserAnswers)
            && !seen.insert(id).second)
            return;
        Json changed = row;
        change(changed, query.caller);
        if (belongs(list, query, changed))
            rows.push_back(std::move(changed));
    };

    // Only the favourites have sample rows the user can take off; for other lists this stays null.
    const std::set<std::string>* removed = nullptr;
    if (list == List::FavouriteQuestions) {
        if (auto it = m_favouritesRemoved.find(query.queryUid); it != m_favouritesRemoved.end())
            removed = &it->second;
    }
    if (sampleRows.is_array()) {
        for (const Json& row : sampleRows) {
            if (!row.is_object())
                continue;
            // The sample rows passed in may be about another question, so only those naming the
            // asked one are kept.
            if (list == List::QuestionAnswers && textOf(row, "questionId") != query.questionId)
                continue;
            if (removed && removed->count(textOf(row, "questionId")))
                continue;
            add(row);
        }
    }

    switch (list) {
    case List::FavouriteQuestions:
        // question() gives null for a favourite deleted since, which drops it. One that the sample
        // rows already hold is stopped by the check for repeats in add.
        if (auto it = m_favouritesAdded.find(query.queryUid); it != m_favouritesAdded.end())
            for (const std::string& id : it->second)
                if (const Json* row = question(id))
                    add(*row);
        break;
    case List::RecommendedQuestions:
        break; // the editors' choice: nothing the app creates
    case List::AcceptedInUserQuestions:
    case List::AcceptedOfUser:
        // One store of events serves both lists: picked by the asker for answers accepted in her
        // questions, by the author for her own accepted answers.
        for (const KeptEvent& event : m_accepted)
            if ((list == List::AcceptedInUserQuestions ? event.askerUid : event.authorUid) == query.queryUid)
                add(event.row);
        break;
    case List::ReceivedThanks:
    case List::UserThanks:
        // Received thanks are the caller's own, whoever the query names; the other list is that of
        // the user asked about.
        for (const KeptEvent& event : m_thanks)
            if (event.authorUid == (list == List::ReceivedThanks ? query.caller : query.queryUid))
                add(event.row);
        break;
    default:
        // All the run's rows are offered, and belongs() decides which of them fit this list.
        if (questions) {
            for (const auto& [id, kept] : m_questions)
                add(kept.row);
        } else {
            for (const auto& [id, kept] : m_answers)
                add(kept.row);
        }
        break;
    }
    return rows;
}

ServiceState::Outcome ServiceState::questionDetail(const std::string& questionId, const Json& sampleDetail,
    int64_t caller) const
{
    std::lock_guard lock(m_mutex);
    if (isDeletedQuestion(questionId))
        return Outcome::error(kQuestionGone);
    const Json* row = nullptr;
    // The run's own row comes first, then the sample detail if it is about this question, and last
    // the row the index holds for it.
    if (auto it = m_questions.find(questionId); it != m_questions.end())
        row = &it->second.row;
    else if (textOf(sampleDetail, "questionId") == questionId)
        row = &sampleDetail;
    else if (auto sample = m_samples.questions.find(questionId); sample != m_samples.questions.end())
        row = &sample->second;
    if (!row)
        return Outcome { 0, sampleDetail };
    // A copy, because change() writes this caller's follow state and the current counts into it;
    // the kept row must stay free of both.
    Json detail = *row;
    change(detail, caller);
    return Outcome { 0, detail };
}

// ---- rules (called with m_mutex held) ----

bool ServiceState::belongs(List list, const Query& query, const Json& row) const
{
    // Sample rows are the sample's answer for the request and stay; the
    // rules below decide for the run's own rows, and for sample rows only
    // where the run changed what they are (answered, accepted).
    std::string questionId = textOf(row, "questionId");
    auto kept = m_questions.find(questionId);
    const bool own = kept != m_questions.end(); // for the question lists: a question of the run
    switch (list) {
    case List::RaceQuestions:
        // Sample rows are tested as well: the count already includes the run's answers, so a
        // question leaves once it has one.
        return integerOf(row, "commentCount") == 0;
    case List::UnacceptedUserQuestions:
        if (m_acceptedQuestions.count(questionId))
            return false;
        return !own || kept->second.askerUid == query.queryUid;
    case List::RewardQuestions:
        // Kind 9 stays out even with a reward, and kind 5 is in even without one. Kind 1 with a
        // reward of 10 is in, with 0 it is out.
        return !own || (kept->second.kind != 9 && (kept->second.kind == 5 || integerOf(row, "reward") > 0));
    case List::AskDoctorQuestions:
        return !own || kept->second.kind == 9;
    case List::UserQuestions:
        return !own || kept->second.askerUid == query.queryUid;
    case List::BoardQuestions:
        if (!own)
            return true;
        // The first filter given decides alone, in the order city, baby's birthday, status, board.
        // With a city sent, the board id is not compared.
        if (!query.city.empty())
            return SampleIndex::inCity(textOf(row, "city"), query.city);
        // Only the first seven characters count, so 2014-05-20 and 2014-05-03 match while
        // 2014-06-03 does not.
        if (!query.babyBirthday.empty())
            return textOf(row, "babyBirthday").substr(0, 7) == query.babyBirthday.substr(0, 7);
        if (query.bbStatus == "1")
            return integerOf(row, "bbStatus") == 1;
        return integerOf(row, "boardId") == query.boardId;
    case List::QuestionAnswers:
        return questionId == query.questionId;
    case List::ReceivedAnswers: {
        auto answerKept = m_answers.find(textOf(row, "answerId"));
        if (answerKept == m_answers.end())
            return true;
        // An answer of the run is received by the asker of its question, but her own answers there
        // are left out.
        return askerOf(questionId) == query.caller && answerKept->second.authorUid != query.caller;
    }
    case List::UserAnswers: {
        auto answerKept = m_answers.find(textOf(row, "answerId"));
        return answerKept == m_answers.end() || answerKept->second.authorUid == query.queryUid;
    }
    default:
        return true;
    }
}

void ServiceState::change(Json& row, int64_t caller) const
{
    // Asking for "content" keeps the accept events out: they carry an "answerId" too, but their
    // text is under "answerContent".
    if (row.contains("answerId") && row.contains("content")) {
        std::string id = textOf(row, "answerId");
        if (m_acceptedAnswers.count(id))
            row["isAccepted"] = true;
        if (auto it = m_thanksCount.find(id); it != m_thanksCount.end())
            row["appreciationCount"] = integerOf(row, "appreciationCount") + it->second;
    } else if (row.contains("commentCount")) {
        // The row's count may be lower than the number of its sample answers known here: a count
        // of 1 with two of them deleted would give -1 and is shown as 0.
        if (int64_t change = answerCountChange(textOf(row, "questionId")))
            row["commentCount"] = std::max<int64_t>(0, integerOf(row, "commentCount") + change);
    }
    if (auto user = row.find("user"); user != row.end() && user->is_object())
        changeUser(*user, caller);
}

void ServiceState::showFollowsOf(int64_t caller, Json& node) const
{
    std::lock_guard lock(m_mutex);
    // A std::function, because the lambda calls itself by name to go down the tree.
    std::function<void(Json&)> walk = [&](Json& at) {
        // All three keys are needed to take an object for a user with a follow state to show;
        // others pass unchanged, but their children are still visited.
        if (at.is_object() && at.contains("uid") && at.contains("nickname") && at.contains("followStatus"))
            changeUser(at, caller);
        // A vendor with a uid shows the fans that user has now; one without keeps its own figure.
        if (at.is_object() && at.contains("vendorId") && at.contains("fansCount") && integerOf(at, "uid") > 0)
            at["fansCount"] = fanCount(integerOf(at, "uid"));
        if (at.is_structured())
            for (Json& value : at)
                walk(value);
    };
    walk(node);
}

void ServiceState::changeUser(Json& user, int64_t caller) const
{
    // The state is only corrected where the object already shows one, not added.
    if (user.contains("followStatus"))
        user["followStatus"] = followStatus(caller, integerOf(user, "uid"));
}

int ServiceState::followStatus(int64_t caller, int64_t uid) const
{
    // Being followed without following back is 0 as well: 1 is the caller's follow alone, 2 is
    // both ways.
    if (!follows(caller, uid))
        return 0;
    return follows(uid, caller) ? 2 : 1;
}

bool ServiceState::follows(int64_t follower, int64_t followed) const
{
    // A caller who is no one (no uid, or the guest's own) follows no one.
    if (follower <= 0 || followed <= 0 || follower == followed)
        return false;
    // What the run stored wins, a stored false included; the samples are asked only about pairs it
    // has not touched.
    if (auto of = m_follows.find(follower); of != m_follows.end())
        if (auto it = of->second.find(followed); it != of->second.end())
            return it->second;
    return m_samples.followPairs.count({ follower, followed }) > 0;
}

int64_t ServiceState::fanCount(int64_t uid) const
{
    // Called with m_mutex held: the length of her fans list, without
    // building its rows.
    int64_t count = 0;
    // Counted by the same walk that fills followRows, so the figure and the unpaged fans list
    // agree.
    forEachFollow(uid, true, [&](int64_t, int64_t, const Json&) { ++count; });
    return count;
}

// Answers the run added to a question, less the sample answers it deleted.
int64_t ServiceState::answerCountChange(const std::string& questionId) const
{
    // Counted anew at each call, so there is no counter to keep in step. Two run answers, one of
    // them deleted, and one deleted sample answer give 1 - 1 = 0.
    int64_t change = 0;
    for (const auto& [id, kept] : m_answers)
        if (!m_deletedAnswers.count(id) && textOf(kept.row, "questionId") == questionId)
            ++change;
    for (const std::string& id : m_deletedAnswers)
        if (auto sample = m_samples.answers.find(id);
            sample != m_samples.answers.end() && textOf(sample->second, "questionId") == questionId)
            --change;
    return change;
}

const Json* ServiceState::question(const std::string& questionId) const
{
    // Must come first: a deleted sample question is still in m_samples and would be found there.
    if (isDeletedQuestion(questionId))
        return nullptr;
    if (auto it = m_questions.find(questionId); it != m_questions.end())
        return &it->second.row;
    if (auto it = m_samples.questions.find(questionId); it != m_samples.questions.end())
        return &it->second;
    return nullptr;
}

const Json* ServiceState::answer(const std::string& answerId) const
{
    const Json* row = nullptr;
    if (auto it = m_answers.find(answerId); it != m_answers.end())
        row = &it->second.row;
    else if (auto sample = m_samples.answers.find(answerId); sample != m_samples.answers.end())
        row = &sample->second;
    // Gone if the answer was deleted or if its question was, though the row itself may still be
    // stored.
    return row && !isDeletedAnswer(*row) ? row : nullptr;
}

int64_t ServiceState::askerOf(const std::string& questionId) const
{
    // For a run question the caller who created it counts, not the user object in its row. An
    // unknown or deleted question gives 0.
    if (auto it = m_questions.find(questionId); it != m_questions.end())
        return it->second.askerUid;
    const Json* row = question(questionId);
    return row ? uidOf(*row) : 0;
}

bool ServiceState::hasAcceptedAnswer(const std::string& questionId) const
{
    return m_acceptedQuestions.count(questionId) || m_samples.questionsWithAcceptedAnswer.count(questionId);
}

bool ServiceState::isDeletedQuestion(const std::string& questionId) const
{
    return m_deletedQuestions.count(questionId) > 0;
}

// An answer goes with its question.
bool ServiceState::isDeletedAnswer(const Json& row) const
{
    return m_deletedAnswers.count(textOf(row, "answerId")) || isDeletedQuestion(textOf(row, "questionId"));
}

int64_t ServiceState::authorOf(const std::string& answerId, const Json& row) const
{
    // Run answers go by the caller who sent them, sample answers by the user in their row.
    if (auto it = m_answers.find(answerId); it != m_answers.end())
        return it->second.authorUid;
    return uidOf(row);
}

Json ServiceState::authorObject(const Json& sent, int64_t caller)
{
    // The service knows who is asking: the user sent is taken only as the
    // caller's own object (the routes put the service's object there),
    // never as another user.
    auto user = sent.find("user");
    if (user != sent.end() && user->is_object() && integerOf(*user, "uid") == caller) {
        Json own = Json::object();
        // Only plain values are kept; nested objects and arrays in the sent user are left out.
        for (auto& [key, value] : user->items())
            if (!value.is_structured())
                own[key] = value;
        // Replaces what was known of the caller, so rows built from now on carry this object,
        // while those already stored keep the one copied into them.
        m_users[caller] = own;
    }
    return userObject(caller);
}

Json ServiceState::userObject(int64_t uid) const
{
    // What was learned in the run goes before the samples. An unknown user still gets an object
    // with her uid, so uidOf can read it from the rows built with it.
    if (auto it = m_users.find(uid); it != m_users.end())
        return it->second;
    if (auto it = m_samples.users.find(uid); it != m_samples.users.end())
        return it->second;
    return Json { { "uid", uid } };
}

} // namespace devservice
