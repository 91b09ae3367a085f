/*
 * Maps a statistics list type to the counter it ranks by, once as an account's value and once as
 * the reply's key, so both switches must group types 4 to 8 alike.
 */
#include "service/account/AccountRankRow.h"

#include "service/account/Account.h"

STORE_DEFINE_ENTITY(AccountRankRow);

int64_t AccountRankRow::countOf(int16_t type, const Account& account)
{
    switch (type) {
    case 4:
    case 5:
        return account.answerNum();
    case 6:
        return account.postNum();
    case 7:
    case 8:
        return account.appreciationNum();
    default:
        return 0;
    }
}

const char* AccountRankRow::countKey(int16_t type)
{
    switch (type) {
    case 4:
    case 5:
        return "answerNum";
    case 6:
        return "postNum";
    case 7:
    case 8:
        return "appreciationNum";
    default:
        return "uid";
    }
}
