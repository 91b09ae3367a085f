#pragma once
// What both rank tables do alike besides their rows: the failure text, the
// empty picture and the row tap (a user's profile, never the guest's or a
// user without a name).
#include "service/account/Account.h"

#include <memory>

class ZAVOBaseViewWithTableView;

namespace ZAVORankRows {

inline constexpr const char* kFailureText = "获取排行榜列表失败";
inline constexpr const char* kGuestName = Account::kGuestName;

// The empty-list picture as the table's footer while `empty`, else none.
void showEmptyPicture(ZAVOBaseViewWithTableView& list, bool empty);
// Whether a row of `account` opens a profile.
bool opensProfile(const Account& account);
void openProfile(const std::shared_ptr<Account>& account);

} // namespace ZAVORankRows
