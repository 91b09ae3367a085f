/*
 * Fetches both menu levels as first pages of different scope: the roots' list has no filter and so
 * clears the sub-menus too, which therefore have to be fetched after the roots.
 */
#include "service/shop/Menu.h"

#include "platform/foundation/Json.h"

STORE_DEFINE_ENTITY(Menu);

using platform::Json;
using platform::store::key;
using List = ZAVOEntityListImport::List;

void Menu::retrieveAllMenuSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Menu>(4, "openApi/category/menus", Json::object(),
        { .list = List::of<Menu>({}, {}), .marks = { { .settingsKey = kMaxMenuID, .attribute = "cateId" } } },
        std::move(success), std::move(failure));
}

void Menu::retrieveSubMenuWithParentId(int32_t parentId, ZAVOSuccess success, ZAVOFailure failure)
{
    // The tag wins over the reply: a row sent with parent 3 for `xid` 7 is stored under 7.
    ZAVOEntityListImport::retrieveFirstPage<Menu>(4, "openApi/category/secondMenus", Json { { "xid", parentId } },
        { .list = List::tagged("parentId", parentId) }, std::move(success), std::move(failure));
}
