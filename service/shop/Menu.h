#pragma once
// The market home's category menus in two levels: roots (`parentId` 0 as
// the service sends it) and the sub-menus of each root (`parentId` the
// root's `cateId`, set by the import). A sub-menu's name is the keyword the
// market searches for. Screens sort by `sequence`.
//
// Main run loop only.
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>

class Menu final : public platform::store::ManagedObject {
    STORE_ENTITY(Menu);
    STORE_TEXT(name, setName);
    STORE_INT32(cateId, setCateId);
    STORE_TEXT(picUrl, setPicUrl);
    STORE_INT32(sequence, setSequence);
    STORE_TEXT(pic, setPic);
    STORE_INT32(parentId, setParentId);

public:
    using Ptr = std::shared_ptr<Menu>;

    static constexpr const char* kMaxMenuID = "maxMenuID";

    // GET "openApi/category/menus" on the market: the roots replace every
    // menu, sub-menus too; "maxMenuID" rises to the greatest root id.
    static void retrieveAllMenuSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // GET "openApi/category/secondMenus" {xid}: the sub-menus of one root
    // replace those cached for it.
    static void retrieveSubMenuWithParentId(int32_t parentId, ZAVOSuccess success, ZAVOFailure failure);
};
