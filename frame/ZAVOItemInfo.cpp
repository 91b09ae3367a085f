#include "frame/ZAVOItemInfo.h"

#include "platform/store/ManagedObject.h"

const std::vector<ZAVOItemInfo::Builder>& ZAVOItemInfo::builders()
{
    // A kind of source entity joins with one line: its test and its builder.
    static const std::vector<Builder> all = {};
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
