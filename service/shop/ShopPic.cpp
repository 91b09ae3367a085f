/*
 * Defines the stored picture and sorts lists of pictures by id.
 */
#include "service/shop/ShopPic.h"

#include <algorithm>

STORE_DEFINE_ENTITY(ShopPic, .primaryAttribute = "picId");

std::vector<ShopPic::Ptr> ShopPic::getShopPicArrayListFromNSSetArray(const std::vector<Ptr>& pictures)
{
    std::vector<Ptr> sorted;
    // Nulls are dropped first because the comparison dereferences both sides.
    for (const auto& picture : pictures)
        if (picture)
            sorted.push_back(picture);
    // Text order puts "9" before "10"; equal ids keep their input order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ptr& a, const Ptr& b) { return a->picId() > b->picId(); });
    return sorted;
}
