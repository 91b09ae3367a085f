#pragma once
// What the shop's pages, lists and actions share: how many rows a list
// fetches at a time, and pushing a registered screen onto the current stack.
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"

#include <cstddef>
#include <string>

namespace ZAVOShopPageSupport {

inline constexpr size_t kPageSize = 20;

// Pushes the screen, animated, with the bottom bar hidden.
inline void push(const std::string& screen, const ZAVOScreenArguments& arguments = {})
{
    using Router = ZAVOViewControllerTransManage;
    Router::sharedInstance().open(screen, arguments, Router::Opening::Push, true);
}

} // namespace ZAVOShopPageSupport
