#pragma once
// A category of the shop's commodities. Rows are kept per list, tagged in
// `parentId`: "lev0" for the full list, "root" for the tree's first level,
// else the parent type's id as the service sent it. Lists show types by
// `typeId` compared as text ("10" before "9").
//
// Main run loop only.
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CommodityType final : public platform::store::ManagedObject {
    STORE_ENTITY(CommodityType);
    STORE_TEXT(typeId, setTypeId);
    STORE_TEXT(parentId, setParentId);
    STORE_TEXT(typeName, setTypeName);
    STORE_TEXT(babyStatus, setBabyStatus);
    STORE_INT64(listOrder, setListOrder);
    STORE_INT64(commodityTag, setCommodityTag);
    STORE_TO_MANY(CommodityType, childType, setChildType);
    STORE_TEXT(picUrl, setPicUrl);

public:
    using Ptr = std::shared_ptr<CommodityType>;
    using TypesSuccess = std::function<void(const std::vector<Ptr>& types)>;

    static constexpr const char* kFullList = "lev0";
    static constexpr const char* kRoot = "root";

    // The cached types of a list by `typeId` ascending as text.
    static std::vector<Ptr> typesWithParentId(const std::string& parentId);

    // GET "commodity/type/list.json" {isAll 0}: an array replaces the full
    // list; success gets the full list as cached (unchanged when the reply
    // held no array).
    static void retrieveCommodityType(TypesSuccess success, ZAVOFailure failure);
    // GET "commodity/type/childlist.json" {parentId "root", city}: a page
    // with rows replaces the first level.
    static void retrieveFristCommodityType(ZAVOSuccess success, ZAVOFailure failure);
    // The same for the children of `parentId`.
    static void retureveChildCommodityTypeWithParentId(const std::string& parentId, ZAVOSuccess success,
        ZAVOFailure failure);
};
