/*
 * Helpers for rank lists: one hangs the empty picture in the table's footer or clears it, the
 * others decide whether a row's user has a profile to open and go there.
 */
#include "account/rank/ZAVORankRows.h"

#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "service/account/Account.h"

namespace ZAVORankRows {

void showEmptyPicture(ZAVOBaseViewWithTableView& list, bool empty)
{
    auto& table = list.tableview();
    if (!empty) {
        // The picture may not have been made yet, but the footer is cleared either way.
        if (list.nocontentImgView())
            list.nocontentImgView()->removeFromSuperview();
        table->setTableFooterView(nullptr);
        return;
    }
    list.setNocontentImgView(ZAVOListSupport::makeNoContentImageView(*table));
    table->setTableFooterView(list.nocontentImgView());
}

bool opensProfile(const Account& account)
{
    return !account.nickname().empty() && account.nickname() != kGuestName;
}

void openProfile(const std::shared_ptr<Account>& account)
{
    // A missing account, an empty nickname or the guest name makes the tap do nothing.
    if (account && opensProfile(*account))
        ZAVOViewControllerTransManage::sharedInstance().goToProfileViewControllerWithAccountUid(account->uid(), false);
}

} // namespace ZAVORankRows
