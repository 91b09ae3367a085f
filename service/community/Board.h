#pragma once
// A community board, with the service calls that fetch every board, the
// boards the current user follows and one board's details, and that upload
// the followed set.
//
// The two lists share one set of rows: a row of the all-boards list has
// `isInitLocalBoard`, a followed board `isSelected` (and belongs to the
// all-boards list too). Boards survive logout. Three ids are special: 11 is
// the music board, listed only when the server configuration allows it for
// this version; 16 (same city) and 17 (same age) are named by the client
// for a guest.
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Account;
class Attachment;
class SysConfig;

class Board final : public platform::store::ManagedObject {
    STORE_ENTITY(Board);
    STORE_INT32(boardId, setBoardId);
    STORE_INT32(seqId, setSeqId);
    STORE_TEXT(boardName, setBoardName);
    STORE_TEXT(boardDesc, setBoardDesc);
    STORE_DATE(lastTopicTime, setLastTopicTime);
    STORE_DATE(lastReplyTime, setLastReplyTime);
    STORE_TEXT(iconUrl, setIconUrl);
    STORE_BOOL(isRemoved, setIsRemoved);
    STORE_BOOL(isSelected, setIsSelected);
    STORE_TEXT(userUid, setUserUid);
    STORE_BOOL(isInitLocalBoard, setIsInitLocalBoard);
    STORE_INT16(orderId, setOrderId);
    STORE_INT32(sequence, setSequence);
    STORE_INT32(feedCount, setFeedCount);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");
    STORE_TO_MANY(Account, masterList, setMasterList);
    STORE_TO_MANY(Account, talentList, setTalentList);

public:
    using Ptr = std::shared_ptr<Board>;
    using BoardSuccess = std::function<void(const Ptr& board)>;

    static constexpr int32_t kMusicBoard = 11;
    static constexpr int32_t kCityBoard = 16;
    static constexpr int32_t kSameAgeBoard = 17;
    // The board of each life stage: preparing, pregnant, with a baby.
    static constexpr int32_t kPreparingBoard = 3;
    static constexpr int32_t kPregnancyBoard = 5;
    static constexpr int32_t kParentingBoard = 8;
    // The board of the life stage `statusType` (1 preparing, 2 pregnant, 3
    // has a baby); 0 for no stage.
    static int32_t boardOfStage(int64_t statusType);

    // Both lists ask for the server configuration once the boards arrived
    // (the music switch), then import; success comes after both requests.
    // Failure reports the board request only.
    //
    // Followed boards: the rows get the current uid, both flags and the
    // guest names; a reply with boards replaces the followed rows, an empty
    // one keeps them.
    static void retireveMyBoardListSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // Every board: the list's rows are replaced (also by an empty reply); a
    // followed board hands its `sequence`, `userUid` and the follow to its
    // successor with the same id.
    static void retrieveAllSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // The board's rows are replaced by the reply's board, which keeps
    // whether any of them was followed or listed. Success gets null, and
    // nothing changes, when the reply holds no board.
    static void retrieveDetailWithBoardId(int32_t boardId, BoardSuccess success, ZAVOFailure failure);
    // The setting that says the user changed the followed set since it was
    // last uploaded (every follow toggle sets it; a successful upload clears
    // it). "boardupload" is only ever set, as before.
    static constexpr const char* kFollowsChangedKey = "boardFollowsChanged";

    // Uploads the followed boards' ids ("3,12,17") and remembers the upload
    // ("boardupload"). While the followed set is marked changed the ids are
    // sent even when none is followed ("ids" = ""), so un-following every
    // board reaches the service, and success clears the mark; unmarked with
    // nothing followed, nothing is sent (and success is called at once).
    // The callbacks are optional: the boards page does not wait.
    static void asynUploadAcccountFollowBoards(ZAVOSuccess success = {}, ZAVOFailure failure = {});
    // Marks the followed set changed (a toggle on a board row or card).
    static void markFollowedBoardsChanged();
    static bool followedBoardsChanged();

    // Whether the music board is listed under this configuration (null: no
    // configuration, not listed): an empty version black list lists it,
    // else the list must not name this version's code.
    static bool musicBoardListed(const SysConfig* config);
    // The name a guest sees for board 16 or 17 under the current settings
    // and account, or nullopt when the service's name stays.
    static std::optional<std::string> guestBoardName(int32_t boardId);
    // Board 16's name for a city text "省-市[-区]": its second part (its
    // only part when it has one) followed by "同城".
    static std::string cityBoardName(const std::string& city);
    // Board 17's name under the stored life stage: "备孕圈" while
    // preparing; the current account's baby birthday as "yy年M月" followed
    // by "同龄" while pregnant or with a baby; nullopt otherwise (the name
    // stays).
    static std::optional<std::string> sameAgeBoardName();
    // Gives every cached row of the board the name (not saved, nothing sent).
    static void renameCachedBoards(int32_t boardId, const std::string& name);
    // The two local boards after the account's place or the life stage
    // changed: board 16 after the account's city (kDefaultCityBoardName
    // without one), board 17 by sameAgeBoardName (kept when that has no
    // name). Not saved, nothing sent.
    static constexpr const char* kDefaultCityBoardName = "杭州市同城";
    static void renameLocalBoards(const std::string& accountCity);

    // The followed ids as the upload sends them: ascending, joined by ",".
    static std::string followedBoardIds();
};
