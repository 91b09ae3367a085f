/*
 * Reads the uid off the account row, not the setting.
 */
#include "service/account/CurrentUser.h"

#include "service/account/Account.h"

int64_t currentAccountUid()
{
    auto me = Account::me();
    return me ? me->uid() : 0;
}
