/*
 * Defines the talent row, keyed by `uid`, and builds placeholder rows, the short overload passing
 * the default context to the other one.
 */
#include "service/community/Talent.h"

#include "platform/store/Context.h"

STORE_DEFINE_ENTITY(Talent, .primaryAttribute = "uid");

Talent::Ptr Talent::makeTalentForNullTalent()
{
    return makeTalentForNullTalent(platform::store::Context::defaultContext());
}

Talent::Ptr Talent::makeTalentForNullTalent(platform::store::Context& context)
{
    auto talent = context.insert<Talent>();
    talent->setSeqId(0);
    talent->setUid(0);
    talent->setTag("talent");
    return talent;
}
