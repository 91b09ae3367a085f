/*
 * Fetches the paged talents list into the store and links its entries to a user and a talent.
 * Linking happens in the import hook `didImport`; the first page's edit step then reads the linked
 * talent, so it depends on the hook having run. A next page has no edit step and leaves the
 * entry's own number alone.
 */
#include "service/community/TalentDTO.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/community/Talent.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(TalentDTO);

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;

constexpr const char* kTalentListPath = "talent/list.json";

} // namespace

void TalentDTO::retrieveAllTalentDTOSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<TalentDTO>(ZAVORequestType::kBasic, kTalentListPath,
        Json { { "seqId", 0 } },
        {
            .list = List::of<TalentDTO>(Predicate {},
                [](TalentDTO& entry) {
                    // An entry that was given the placeholder talent takes its number, 0.
                    if (auto talent = entry.talent())
                        entry.setSeqId(talent->seqId());
                }),
            .marks = { { .settingsKey = "maxTalentDTO" } },
        },
        std::move(success), std::move(failure));
}

void TalentDTO::retrieveMoreTalentDTOWithSeqId(int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<TalentDTO>(ZAVORequestType::kBasic, kTalentListPath,
        Json { { "minSeqId", seqId } }, List::of<TalentDTO>(Predicate {}, {}), std::move(success), std::move(failure));
}

void TalentDTO::didImport(const Json& object)
{
    linkUserAndTalent(*this, object);
}

void TalentDTO::linkUserAndTalent(platform::store::ManagedObject& entry, const Json& object)
{
    Context* context = entry.managedObjectContext();
    // Without a context there is nowhere to import or insert a mark, so the entry stays unlinked.
    if (!context)
        return;
    ZAVOEntityListImport::linkAuthor(entry, object, "user");
    const Json* talent = NSDictionaryVerified::verifiedObjectForKey(object, "talent");
    platform::store::ObjectPtr mark;
    if (talent && talent->is_object())
        mark = context->importFromObject<Talent>(*talent);
    // Also covers a "talent" that is not an object and an import that yields nothing.
    if (!mark)
        mark = Talent::makeTalentForNullTalent(*context);
    entry.setObjectForKey("talent", mark);
}
