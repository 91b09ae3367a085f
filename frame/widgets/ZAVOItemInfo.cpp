#include "frame/widgets/ZAVOItemInfo.h"

#include "platform/store/ManagedObject.h"
#include "service/account/Account.h"
#include "service/community/Board.h"
#include "service/community/RecommendUser.h"
#include "service/community/Talent.h"
#include "service/media/Attachment.h"
#include "service/shop/CommodityType.h"

namespace {

template<class T>
ZAVOItemInfo::Builder builderOf(std::function<void(const T&, ZAVOItemInfo&)> fill)
{
    return { [](const platform::store::ManagedObject& object) { return dynamic_cast<const T*>(&object) != nullptr; },
        [fill](const ZAVOItemInfo::Objects& objects) {
            ZAVOItemInfo::Rows rows;
            for (const auto& object : objects) {
                auto row = std::make_shared<ZAVOItemInfo>();
                // The array is taken as its first element's kind; another
                // kind among the rest gives an empty row.
                if (auto* entity = dynamic_cast<const T*>(object.get()))
                    fill(*entity, *row);
                rows.push_back(row);
            }
            return rows;
        } };
}

// A board: its name, "N人" of its feed count, its picture (the small
// picture of its attachment of the greatest id), a square tile.
void fillFromBoard(const Board& board, ZAVOItemInfo& row)
{
    row.setBigTitle(board.boardNameOptional());
    row.setSmaliiTitle(std::to_string(board.feedCount()) + "人");
    row.setImagetype(1);
    auto attachments = Attachment::getAttachmentArrayListFromNSSetArray(board.attachments());
    if (!attachments.empty())
        row.setImageUrl(attachments.front()->smallFileUrl());
}

// A recommended user: the user's nickname and picture, the talent's tag,
// a round tile.
void fillFromRecommendUser(const RecommendUser& recommended, ZAVOItemInfo& row)
{
    row.setImagetype(0);
    if (auto user = recommended.user()) {
        row.setBigTitle(user->nicknameOptional());
        row.setImageUrl(user->profileImageOptional());
    }
    if (auto talent = recommended.talent())
        row.setSmaliiTitle(talent->tagOptional());
}

// A commodity type: its name, its id, its picture; the tile kind stays
// the default.
void fillFromCommodityType(const CommodityType& type, ZAVOItemInfo& row)
{
    row.setBigTitle(type.typeNameOptional());
    row.setParentObjNSStringId(type.typeIdOptional());
    row.setImageUrl(type.picUrlOptional());
}

} // namespace

const std::vector<ZAVOItemInfo::Builder>& ZAVOItemInfo::builders()
{
    // A kind of source entity joins with one line: its test and its builder.
    static const std::vector<Builder> all = {
        builderOf<Board>(fillFromBoard),
        builderOf<RecommendUser>(fillFromRecommendUser),
        builderOf<CommodityType>(fillFromCommodityType),
    };
    return all;
}

std::optional<ZAVOItemInfo::Rows> ZAVOItemInfo::GetItemArrayFromObjArry(const Objects& objects)
{
    if (objects.empty() || !objects.front())
        return std::nullopt;
    for (const auto& builder : builders())
        if (builder.accepts(*objects.front()))
            return builder.build(objects);
    return std::nullopt;
}
