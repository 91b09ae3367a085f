#pragma once
// What a remembering service stand-in keeps while it runs: the questions,
// answers, accepted answers, thanks and private mails the app created, the
// favourites and follows it set, what it deleted, and the service's numbers
// for them. It
// starts from the sample replies (SampleIndex) and forgets everything when
// the program ends.
//
// A list is the sample file's rows as they stand, without what the run
// deleted, with what the run added that belongs to the list, and with each
// row as the run changed it: a question's answer count, an answer's accepted
// mark and thanks, the follow status of a user the caller followed. Only
// where a sample row plainly belongs elsewhere is it left out (the answers
// of another question, in a question's answer list).
//
// Every operation takes the uid the request carries (the caller) and is
// safe to call from the server's threads at once.
#include "tools/devservice/Outcome.h"
#include "tools/devservice/SampleIndex.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devservice {

class ServiceState {
public:
    using Json = nlohmann::json;

    // The service's errors the stand-in answers with.
    static constexpr int kBadParameter = -501;
    static constexpr int kDuplicate = -503;
    static constexpr int kAnswerGone = -1001;
    static constexpr int kQuestionGone = -1006;
    static constexpr int kNotYourAnswer = -1004;
    static constexpr int kNotYourQuestion = -1005;
    static constexpr int kAlreadyThanked = -1007;
    static constexpr int kNotTheAsker = -1008;
    static constexpr int kAlreadyAccepted = -1009;

    explicit ServiceState(SampleIndex samples);

    using Outcome = devservice::Outcome;

    // Creates from the "jsonContent" the app sends, by the caller (the
    // "user" sent names no one else). A create repeated by its author with
    // the same id (a retry after a lost reply) keeps its number and takes
    // the new content; an id that is taken otherwise is refused (-503). The
    // result is the new question's number; for an answer, {"seqId": number}.
    Outcome createQuestion(const Json& sent, int64_t caller);
    Outcome createAnswer(const Json& sent, int64_t caller);
    // A private mail from the caller to `toUid` (1 or more, not the caller;
    // else refused as a bad parameter), numbered above every mail of the
    // samples and of the run; the result is its number.
    Outcome sendMail(int64_t caller, int64_t toUid, const std::string& content, const std::string& postTime);
    // The service's object of `uid` (her page's fields a row carries), shown
    // on the mails she writes and is written from then on.
    void showUser(int64_t uid, const Json& user);
    // The mails the run sent between the caller and `other`, newest first,
    // as the mail list sends them.
    Json sentMails(int64_t caller, int64_t other) const;
    // The users the run's mails went between the caller and.
    std::set<int64_t> mailPartners(int64_t caller) const;
    // One accepted answer per question, by its asker only (-1008); a second
    // is refused.
    Outcome acceptAnswer(const std::string& answerId, int64_t caller);
    // One thank per user and answer.
    Outcome appreciateAnswer(const std::string& answerId, int64_t caller);
    Outcome setFavourite(const std::string& questionId, int64_t caller, bool on);
    // The caller follows `toUid` (`on`) or leaves her; a follow already in
    // place, or none to leave, changes nothing.
    Outcome setFollowing(int64_t toUid, int64_t caller, bool on);
    // The users `uid` follows (`fans` false) or who follow her (`fans`
    // true), as the samples and the run leave them, newest first, below the
    // mark `below` when given. Each row's "status" is told from her side: 1
    // one way, 2 both ways.
    Json followRows(int64_t uid, bool fans, std::optional<int64_t> below = std::nullopt) const;
    // Every user object in `node` shows the caller's follow state, and
    // every vendor the fans of her user (the length of that user's fans
    // list), so a shop's card and its owner's page agree.
    void showFollowsOf(int64_t caller, Json& node) const;
    // The caller's relation to `uid`: 0 none, 1 she follows her, 2 both
    // follow each other. One who is no one (uid 0) follows no one.
    int followState(int64_t caller, int64_t uid) const
    {
        std::lock_guard lock(m_mutex);
        return followStatus(caller, uid);
    }
    // The caller's conversations, `sampleRows` (the sample list) with the
    // run's mails: a conversation shows its last mail and the newest
    // conversation comes first; one the run began is added. A sample
    // conversation shows only to its two users (from her side to each), so
    // a new account has none until the run's mails give her some.
    Json conversationRows(int64_t caller, const Json& sampleRows) const;
    // The boards the caller follows, as the app uploads them: decimal ids
    // joined by ","; "" is no board at all. Anything else is refused.
    Outcome setFollowedBoards(const std::string& ids, int64_t caller);
    // The caller's followed boards taken from `allBoards` (every board, as
    // the sample list gives them), ascending by id, once the caller has
    // uploaded a set; nullopt before (the sample's followed list stands).
    std::optional<Json> followedBoards(int64_t caller, const Json& allBoards) const;
    // The count poll's mark `name` for the caller: the highest she has sent
    // under that name, `sent` included. The service keeps what each user
    // has seen, so a poll whose marks the app lost (its settings cleared at
    // a logout) does not count what she read as new again. With `keep`
    // false (a poll she did not sign) `sent` counts for this answer only.
    int64_t seenMark(int64_t caller, const std::string& name, int64_t sent, bool keep = true);
    // Forgets `caller`'s marks (an account let go).
    void forgetMarks(int64_t caller);
    // By the asker or the author only (-1005, -1004).
    Outcome deleteQuestion(const std::string& questionId, int64_t caller);
    Outcome deleteAnswer(const std::string& answerId, int64_t caller);

    enum class List {
        AllQuestions,
        RaceQuestions, // waiting for a first answer
        RecommendedQuestions,
        RewardQuestions,
        AskDoctorQuestions,
        NewestQuestions,
        FavouriteQuestions, // of queryUid
        UserQuestions, // asked by queryUid
        UnacceptedUserQuestions, // asked by queryUid, none accepted
        BoardQuestions,
        QuestionAnswers, // of questionId
        ReceivedAnswers, // to the caller's questions, by others
        UserAnswers, // written by queryUid
        AcceptedInUserQuestions, // accepted by the asker queryUid
        AcceptedOfUser, // written by queryUid and accepted
        ReceivedThanks, // for the caller's answers
        UserThanks, // for queryUid's answers
    };

    struct Query {
        int64_t caller = 0;
        int64_t queryUid = 0;
        std::string questionId;
        // The board filter: the city, else the birthday's month, else the
        // "bbStatus" 1, else the board.
        int64_t boardId = 0;
        std::string city;
        std::string babyBirthday;
        std::string bbStatus;
    };

    // The rows of `list` (in no particular order) given the sample file's.
    Json listRows(List list, const Query& query, const Json& sampleRows) const;

    // A question's detail: the run's own question, the sample detail when it
    // is this question's, else its row in a sample list; as the run changed
    // it. A question no one knows answers `sampleDetail` as it stands.
    Outcome questionDetail(const std::string& questionId, const Json& sampleDetail, int64_t caller) const;

private:
    struct KeptQuestion {
        Json row;
        int64_t askerUid = 0;
        int kind = 1; // the app's tag: 1 free, 5 reward, 9 ask-a-doctor
    };
    struct KeptAnswer {
        Json row;
        int64_t authorUid = 0;
    };
    // An accepted answer or a thank: the row and the users it concerns.
    struct KeptEvent {
        Json row;
        int64_t askerUid = 0; // accepted: the question's asker
        int64_t authorUid = 0; // the answer's author
    };

    const Json* question(const std::string& questionId) const;
    const Json* answer(const std::string& answerId) const;
    int64_t askerOf(const std::string& questionId) const;
    bool hasAcceptedAnswer(const std::string& questionId) const;
    bool isDeletedQuestion(const std::string& questionId) const;
    bool isDeletedAnswer(const Json& row) const;
    Json userObject(int64_t uid) const;
    // The user object a create by `caller` shows (called with the lock held).
    Json authorObject(const Json& sent, int64_t caller);
    int64_t authorOf(const std::string& answerId, const Json& row) const;
    int64_t answerCountChange(const std::string& questionId) const;
    bool belongs(List list, const Query& query, const Json& row) const;
    void change(Json& row, int64_t caller) const;
    void changeUser(Json& user, int64_t caller) const;
    int followStatus(int64_t caller, int64_t uid) const;
    bool follows(int64_t follower, int64_t followed) const;
    // Each relation of `uid`'s fans (or follows) list, as followRows
    // lists them; and the length of her fans list.
    void forEachFollow(int64_t uid, bool fans,
        const std::function<void(int64_t follower, int64_t followed, const Json& made)>& row) const;
    int64_t fanCount(int64_t uid) const;

    SampleIndex m_samples;
    mutable std::mutex m_mutex;
    int64_t m_lastQuestion = 0;
    int64_t m_lastAnswer = 0;
    int64_t m_lastAccepted = 0;
    int64_t m_lastThanks = 0;
    std::map<std::string, KeptQuestion> m_questions;
    std::map<std::string, KeptAnswer> m_answers;
    std::vector<KeptEvent> m_accepted;
    std::vector<KeptEvent> m_thanks;
    std::set<std::string> m_acceptedAnswers;
    std::set<std::string> m_acceptedQuestions;
    std::map<std::string, int64_t> m_thanksCount;
    std::set<std::pair<int64_t, std::string>> m_thanked;
    std::map<int64_t, std::set<std::string>> m_favouritesAdded;
    std::map<int64_t, std::set<std::string>> m_favouritesRemoved;
    std::map<int64_t, std::map<int64_t, bool>> m_follows; // follower -> uid -> follows, as the run changed it
    // (follower, followed) -> the number and time of a follow the run made
    std::map<std::pair<int64_t, int64_t>, Json> m_followMade;
    int64_t m_lastFollow = 0;
    std::map<int64_t, int64_t> m_mailMillis; // the run's mails: id -> when sent
    std::map<int64_t, Json> m_users; // the users the app sent with its creates
    int64_t m_lastMail = 0;
    std::vector<Json> m_mails; // in the order sent
    std::map<int64_t, std::set<int64_t>> m_followedBoards; // caller -> board ids
    std::map<std::pair<int64_t, std::string>, int64_t> m_seenMarks; // (caller, mark) -> highest sent
    std::set<std::string> m_deletedQuestions;
    std::set<std::string> m_deletedAnswers;
};

} // namespace devservice
