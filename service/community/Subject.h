#pragma once
// A subject: posts on one theme, meant for a span of the baby's age. The
// home feed shows subjects as entries (and makes them from its entries);
// the subject page lists a subject's posts (TopicAggregate).
//
// One row per `subjectId`: a later import of the same subject updates it.
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>
#include <vector>

class Attachment;

class Subject final : public platform::store::ManagedObject {
    STORE_ENTITY(Subject);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(subjectId, setSubjectId);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(subjectDesc, setSubjectDesc);
    STORE_INT32(viewCount, setViewCount);
    STORE_INT16(babyStatus, setBabyStatus);
    STORE_INT32(babyBeginDay, setBabyBeginDay);
    STORE_INT32(babyEndDay, setBabyEndDay);
    STORE_DATE(postTime, setPostTime);
    STORE_DATE(createTime, setCreateTime);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");
    STORE_TEXT(coverImg, setCoverImg);

public:
    using Ptr = std::shared_ptr<Subject>;

    // The first page empties the table and raises "maxSubjectID".
    static void retrieveSubjectSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreSubjectWithSeqId(int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure);

    // The subject from the object, `coverImg` its first attachment's picture
    // (absent without attachments).
    static Ptr importSubjectFormjsom(const platform::Json& object);
    static std::vector<Ptr> importSubjectsFromjson(const platform::Json& array);
    static platform::store::ObjectPtr importObject(platform::store::Context& context, const platform::Json& object);
    static Ptr findBySubjectId(const std::string& subjectId);
};
