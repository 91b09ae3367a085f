/*
 * Keeps the cached community boards in step with the service: the list of all boards, the boards
 * the user follows, and single board details. List replies pass through withMusicSwitch, which
 * asks the server configuration whether the music board may appear before anything is stored. Two
 * flags on each row carry the state: isInitLocalBoard marks listed boards and isSelected marks
 * followed ones, and a refresh has to carry them over to the new rows. Follow changes are uploaded
 * as one id list, with a stored mark that remembers changes not yet sent. The city and same-age
 * boards get local names built from the user's city, stage and baby's birthday.
 */
#include "service/community/Board.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/media/Attachment.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"
#include "service/system/SysConfig.h"

#include <sstream>

STORE_DEFINE_ENTITY(Board);

namespace {

using platform::Json;
using platform::UserDefaults;
using platform::store::Context;
using platform::store::key;
using platform::store::ObjectPtr;
using List = ZAVOEntityListImport::List;
using FirstPage = ZAVOEntityListImport::FirstPage;

// The followed boards are requested once with this page size, and no further page is asked for.
constexpr int kMyBoardsPageSize = 100;

// Empty pieces are kept, including one after a trailing separator, which getline alone would drop:
// "a,b," gives "a", "b" and "". An empty text gives no pieces at all.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator))
        pieces.push_back(piece);
    if (!text.empty() && text.back() == separator)
        pieces.emplace_back();
    return pieces;
}

// The reply's boards without the music board when it is left out.
Json boardsToList(const Json& rows, bool musicListed)
{
    Json kept = Json::array();
    for (const Json& row : rows) {
        if (!musicListed) {
            // A row whose id is absent or cannot be read as a number is kept, since only a
            // definite match removes a board.
            const Json* id = NSDictionaryVerified::verifiedObjectForKey(row, "boardId");
            if (id && NSDictionaryVerified::integerValue(*id) == Board::kMusicBoard)
                continue;
        }
        kept.push_back(row);
    }
    return kept;
}

void applyGuestName(Board& board)
{
    // Only guests get locally made names. The name depends on the row's boardId, so the id must be
    // set before this runs; a board without a guest name keeps the one it has.
    if (!Account::isGuestAccount())
        return;
    if (auto name = Board::guestBoardName(board.boardId()))
        board.setBoardName(*name);
}

// A list reply's boards, after the server configuration has been asked
// whether the music board is listed: `import` gets the boards to list and
// whether the reply held any at all.
void withMusicSwitch(const char* path, Json parameters, std::function<void(const Json& boards, bool replyEmpty)> import,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGetPage(ZAVORequestType::kBasic, path, parameters,
        [import = std::move(import)](const Json& rows) {
            // The rows are copied because the configuration answer may come after the list reply
            // is gone. Emptiness is taken from the unfiltered rows: a reply holding just the music
            // board gives no boards but replyEmpty false, so it is not mistaken for an empty
            // reply.
            auto finish = [import, rows](bool musicListed) { import(boardsToList(rows, musicListed), rows.empty()); };
            // A failed configuration request does not fail the list. The boards are still
            // imported, only without the music board, and the caller's failure callback is not
            // involved.
            SysConfig::retrieveSysConfigSuccess([finish] { finish(Board::musicBoardListed(SysConfig::sysConfig().get())); },
                [finish](const platform::Error&) { finish(false); });
        },
        std::move(failure));
}

} // namespace

bool Board::musicBoardListed(const SysConfig* config)
{
    // A missing configuration hides the music board, while a configuration with an empty list
    // shows it.
    if (!config)
        return false;
    std::string blackList = config->verBlackLlistIos();
    if (blackList.empty())
        return true;
    // Entries are compared whole and without trimming, so " 2.0" does not match "2.0".
    for (const std::string& version : split(blackList, ',')) {
        if (version == ZAVOBaseHttpRequest::kInterfaceVersion)
            return false;
    }
    return true;
}

std::string Board::cityBoardName(const std::string& city)
{
    // The part after the first dash is used: "广东-深圳" gives "深圳同城", and "北京" without a dash gives
    // "北京同城". Of three parts the middle one is taken.
    auto pieces = split(city, '-');
    if (pieces.empty())
        return "同城";
    return (pieces.size() == 1 ? pieces[0] : pieces[1]) + "同城";
}

void Board::renameLocalBoards(const std::string& accountCity)
{
    // An empty city takes the default name constant and never reaches cityBoardName. The same-age
    // boards are renamed only if a name can be made; otherwise their cached names stay.
    renameCachedBoards(kCityBoard, accountCity.empty() ? std::string(kDefaultCityBoardName) : cityBoardName(accountCity));
    if (auto name = sameAgeBoardName())
        renameCachedBoards(kSameAgeBoard, *name);
}

std::optional<std::string> Board::sameAgeBoardName()
{
    // Stage 1 has a fixed name and needs no birthday. Stages 2 and 3 need one: a birthday in May
    // 2014 gives "14年5月同龄". Any other stage, or no account or birthday, gives no name.
    int64_t stage = ZAVOLifeStageSettings::statusType();
    if (stage == 1)
        return "备孕圈";
    auto me = Account::me();
    auto birthday = me ? me->babyBirthday() : std::nullopt;
    std::string month = birthday ? platform::DateFormatter("yy年M月").stringFromDate(*birthday) : std::string();
    if ((stage == 2 || stage == 3) && !month.empty())
        return month + "同龄";
    return std::nullopt;
}

std::optional<std::string> Board::guestBoardName(int32_t boardId)
{
    // No value means that the caller should leave the board's name alone, not that the name is
    // empty.
    if (boardId == kCityBoard) {
        std::string location = UserDefaults::standard().stringForKey(ZAVOSettingsKeys::kLocation);
        if (location.empty())
            return std::nullopt;
        return cityBoardName(location);
    }
    if (boardId == kSameAgeBoard)
        return sameAgeBoardName();
    return std::nullopt;
}

void Board::renameCachedBoards(int32_t boardId, const std::string& name)
{
    // More than one cached row can carry the same boardId, so all matches are renamed.
    for (const auto& board : Context::defaultContext().fetch<Board>(key("boardId") == boardId))
        board->setBoardName(name);
}

void Board::retireveMyBoardListSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    withMusicSwitch("board/my/list.json", Json { { "pagesize", kMyBoardsPageSize } },
        [success = std::move(success)](const Json& boards, bool replyEmpty) {
            auto me = Account::me();
            std::optional<std::string> uid = me ? std::optional(std::to_string(me->uid())) : std::nullopt;
            // The filter picks the followed rows as the ones this reply replaces, and every
            // imported row is marked as followed, so the reply decides the whole set. Without an
            // account the owner is left unset.
            FirstPage page {
                .list = List::of<Board>(key("isSelected") == true,
                    [uid](Board& board) {
                        board.setUserUid(uid);
                        board.setIsInitLocalBoard(true);
                        board.setIsSelected(true);
                        applyGuestName(board);
                    }),
                // An empty reply keeps the boards the user follows.
                .keepOnEmptyPage = replyEmpty,
            };
            ZAVOEntityListImport::replaceList<Board>(page, boards);
            if (success)
                success();
        },
        std::move(failure));
}

void Board::retrieveAllSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    withMusicSwitch("board/list.json", Json::object(),
        [success = std::move(success)](const Json& boards, bool) {
            FirstPage page {
                .list = List::of<Board>(key("isInitLocalBoard") == true,
                    [](Board& board) {
                        board.setIsInitLocalBoard(true);
                        applyGuestName(board);
                    }),
                .carryOver =
                    [](const std::vector<ObjectPtr>& previous, const std::vector<ObjectPtr>& imported) {
                        // This reply covers all boards, so the follow state has to come from the
                        // rows being replaced. Each followed old row passes its sequence, owner
                        // and mark to the first new row with the same boardId. Without this a
                        // refresh would empty the set that followedBoardIds reads. A followed
                        // board that is not in the new list has no row to pass its state to.
                        for (const ObjectPtr& row : previous) {
                            auto old = std::static_pointer_cast<Board>(row);
                            if (!old->isSelected())
                                continue;
                            for (const ObjectPtr& candidate : imported) {
                                auto board = std::static_pointer_cast<Board>(candidate);
                                if (board->boardId() != old->boardId())
                                    continue;
                                board->setSequence(old->sequence());
                                board->setUserUid(old->userUidOptional());
                                board->setIsSelected(true);
                                break;
                            }
                        }
                    },
            };
            ZAVOEntityListImport::replaceList<Board>(page, boards);
            if (success)
                success();
        },
        std::move(failure));
}

void Board::retrieveDetailWithBoardId(int32_t boardId, BoardSuccess success, ZAVOFailure failure)
{
    // Another board's reply is not written over this one; a reply that is
    // no board hands over nothing.
    ZAVOEntityListImport::jsonGetDetail(ZAVORequestType::kBasic, "board/detail.json", Json { { "boardId", boardId } },
        { .idKey = "boardId", .askedId = std::to_string(boardId), .requireObject = false },
        [boardId, success = std::move(success)](const Json& result) {
            // Returning here leaves the cached rows as they are; success gets null, so callers
            // must test the pointer.
            if (!result.is_object()) {
                if (success)
                    success(nullptr);
                return;
            }
            // Both flags are collected before the rows are deleted, and combined over all of them:
            // if one row is followed and another is listed, the single new row is both.
            bool followed = false;
            bool listed = false;
            for (auto& stale : Context::defaultContext().fetch<Board>(key("boardId") == boardId)) {
                followed = followed || stale->isSelected();
                listed = listed || stale->isInitLocalBoard();
                Context::defaultContext().deleteObject(stale);
            }
            auto board = Context::defaultContext().importFromObject<Board>(result);
            // The flags are set after the import, so the local state wins over whatever the import
            // put there.
            board->setIsInitLocalBoard(listed);
            board->setIsSelected(followed);
            if (success)
                success(board);
        },
        failure);
}

std::string Board::followedBoardIds()
{
    std::string ids;
    // Sorting by id gives the same set of boards the same text each time. The upload relies on
    // this when it compares two of these texts.
    for (auto& board : Context::defaultContext().fetch<Board>(key("isSelected") == true, { { "boardId", true } })) {
        if (!ids.empty())
            ids += ",";
        ids += std::to_string(board->boardId());
    }
    return ids;
}

void Board::markFollowedBoardsChanged()
{
    auto& defaults = UserDefaults::standard();
    // The mark goes into the user defaults, so it can outlast the running app and a later upload
    // still knows of the change.
    defaults.setBool(kFollowsChangedKey, true);
    defaults.synchronize();
}

bool Board::followedBoardsChanged()
{
    return UserDefaults::standard().boolForKey(kFollowsChangedKey);
}

void Board::asynUploadAcccountFollowBoards(ZAVOSuccess success, ZAVOFailure failure)
{
    // The boards are read here on the main loop, which owns the store; the
    // request runs on, and the caller goes on at once.
    std::string ids = followedBoardIds();
    const bool changed = followedBoardsChanged();
    // An empty set without a change has nothing to tell the service and succeeds at once. An empty
    // set with a change must still be sent, or the service would keep boards the user has just
    // unfollowed.
    if (ids.empty() && !changed) {
        if (success)
            success();
        return;
    }
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "board/my/set.json", Json { { "ids", ids } },
        [ids, success = std::move(success)] {
            // Suppose "7" was sent and the user follows board 12 before the reply: the current
            // text now differs from the one sent, the mark stays, and the next upload sends both.
            // The "boardupload" flag is set either way. A failed upload changes neither.
            auto& defaults = UserDefaults::standard();
            defaults.setBool("boardupload", true);
            // A toggle made while the upload ran is not on the service yet:
            // the mark stays until the set sent is the set followed.
            if (followedBoardIds() == ids)
                defaults.setBool(kFollowsChangedKey, false);
            defaults.synchronize();
            if (success)
                success();
        },
        [failure = std::move(failure)](const platform::Error& error) {
            if (failure)
                failure(error);
        });
}

// A stage outside 1 to 3 gives 0 instead of one of the board constants, so callers have to handle
// that value.
int32_t Board::boardOfStage(int64_t statusType)
{
    switch (statusType) {
    case 1:
        return kPreparingBoard;
    case 2:
        return kPregnancyBoard;
    case 3:
        return kParentingBoard;
    default:
        return 0;
    }
}
