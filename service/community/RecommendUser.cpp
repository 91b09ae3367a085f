/*
 * Asks for one page of up to 100 proposed users, imports the rows into the default store context
 * and hands them to the caller. The import hook passes the same JSON object to TalentDTO, which
 * links account and talent.
 */
#include "service/community/RecommendUser.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/community/Talent.h"
#include "service/community/TalentDTO.h"

STORE_DEFINE_ENTITY(RecommendUser);

void RecommendUser::retrieveRecommendUserForHomeWithSuccess(UsersSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGetPage(2, "recomment/list.json", platform::Json { { "pagesize", kPageSize } },
        [success = std::move(success)](const platform::Json& rows) {
            auto users = platform::store::Context::defaultContext().importFromArray<RecommendUser>(rows);
            // The callback is optional; the rows are imported either way.
            if (success)
                success(users);
        },
        std::move(failure));
}

void RecommendUser::didImport(const platform::Json& object)
{
    TalentDTO::linkUserAndTalent(*this, object);
}
