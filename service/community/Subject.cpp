/*
 * Loads subjects page by page from one service path and turns JSON objects into stored rows. Both
 * page calls work on the same list and differ in actionType, 0 for the first page and 1 with
 * maxSeqId for a later one. The entity definition names importObject as its import, which adds the
 * cover picture to the default result.
 */
#include "service/community/Subject.h"

#include "platform/store/Context.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(Subject, .primaryAttribute = "subjectId", .importObject = &Subject::importObject);

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;

// The empty predicate matches every row, so a first page also replaces subjects that were imported
// from elsewhere.
List allSubjects()
{
    return List::of<Subject>(Predicate {}, {});
}

} // namespace

void Subject::retrieveSubjectSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Subject>(ZAVORequestType::kBasic, "subject/list.json",
        Json { { "actionType", 0 } }, { .list = allSubjects(), .marks = { { .settingsKey = "maxSubjectID" } } },
        std::move(success), std::move(failure));
}

void Subject::retrieveMoreSubjectWithSeqId(int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Subject>(ZAVORequestType::kBasic, "subject/list.json",
        Json { { "maxSeqId", seqId }, { "actionType", 1 } }, allSubjects(), std::move(success), std::move(failure));
}

platform::store::ObjectPtr Subject::importObject(Context& context, const Json& object)
{
    // The default import comes first because the cover is set on the row it returns; a null result
    // is passed on.
    auto subject = std::static_pointer_cast<Subject>(context.importFromObjectDefault(entity(), object));
    if (subject)
        subject->setCoverImg(Attachment::getFirstAttachmentUrlFromJson(object));
    return subject;
}

Subject::Ptr Subject::importSubjectFormjsom(const Json& object)
{
    return Context::defaultContext().importFromObject<Subject>(object);
}

std::vector<Subject::Ptr> Subject::importSubjectsFromjson(const Json& array)
{
    return Context::defaultContext().importFromArray<Subject>(array);
}

Subject::Ptr Subject::findBySubjectId(const std::string& subjectId)
{
    return Context::defaultContext().findFirst<Subject>(key("subjectId") == subjectId);
}
