/*
 * Exercises the store end to end: entities declared with field lines are imported from JSON,
 * listed, saved, reopened and exported, and wrongly declared ones are expected to throw. The
 * definitions at the top supply the entity() functions, and a kind is described only when its
 * function is first called. Post and Author also carry import hooks, so importing a post brings in
 * its author. Tests call reopen() after save() to check what was stored.
 */
#include "platform/foundation/Folders.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/StoreTestEntities.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::store;

namespace storetest {

STORE_DEFINE_ENTITY(Post, .primaryAttribute = "postId");
STORE_DEFINE_ENTITY(Author, .primaryAttribute = "uid", .importObject = &Author::importObject);
STORE_DEFINE_ENTITY(Photo, .primaryAttribute = "attId");
STORE_DEFINE_ENTITY(Folder);
STORE_DEFINE_ENTITY(File);
STORE_DEFINE_ENTITY(Label);
STORE_DEFINE_ENTITY(Lock);
STORE_DEFINE_ENTITY(Tag);
STORE_DEFINE_ENTITY(Item, .primaryAttribute = "key");
STORE_DEFINE_ENTITY(Row);

// 0 means no current user; importObject() then leaves the object to the ordinary import.
int32_t Author::currentUid = 0;

void Post::didImport(const Json& object)
{
    ++importCount;
    Context* context = managedObjectContext();
    auto user = object.find("user");
    if (!context || user == object.end() || !user->is_object())
        return;
    // The reply's "user" object is imported by hand here. A null or absent one returns above and
    // leaves the author as it was.
    setAuthor(context->importFromObject<Author>(*user));
}

ObjectPtr Author::importObject(Context& context, const Json& object)
{
    if (!object.is_object())
        return nullptr;
    // A missing uid becomes a null Json, which equals no number. On a match the stored row is
    // returned as it is, and nothing from the object is copied into it.
    if (currentUid != 0 && object.value("uid", Json()) == currentUid) {
        if (auto me = context.findFirst<Author>(platform::store::key("uid") == currentUid))
            return me;
    }
    return context.importFromObjectDefault(entity(), object);
}

} // namespace storetest

using namespace storetest;

namespace {

// Entities declared wrongly: the mistake shows on first use.
class BadPrimary final : public ManagedObject {
    STORE_ENTITY(BadPrimary);
    STORE_TEXT(name, setName);
};
STORE_DEFINE_ENTITY(BadPrimary, .primaryAttribute = "missing");

class Twice final : public ManagedObject {
    STORE_ENTITY(Twice);
    STORE_TEXT(name, setName);
    // The C++ member is called again but the described name is "name", so the class compiles and
    // the repeat is caught only when the description is built.
    STORE_FIELD_(again, b.attribute(kField_again, "name", AttributeType::Int32));
};
STORE_DEFINE_ENTITY(Twice);

class OneSided;
class Other final : public ManagedObject {
    STORE_ENTITY(Other);
    STORE_TO_ONE(OneSided, side, setSide);
};
class OneSided final : public ManagedObject {
    STORE_ENTITY(OneSided);
    STORE_TO_ONE(Other, other, setOther, .inverse = "side"); // Other.side does not name it back
};
// Both definitions stand after both classes, because describing either one takes the address of
// the other's entity().
STORE_DEFINE_ENTITY(Other);
STORE_DEFINE_ENTITY(OneSided);

class EntityTest : public StoreFileTest {
protected:
    EntityTest()
        : StoreFileTest("entity")
    {
    }
};

// A list screen's road: a reply's array imported with a list tag, shown by
// a fetched-results list, saved, and found again after a restart.
TEST_F(EntityTest, WorkedExampleImportListAndReload)
{
    const Json reply = Json::parse(R"([
        {"postId": "p1", "seqId": 105, "content": "first", "postTime": "2015-03-02 09:05:00",
         "user": {"uid": 7, "nickname": "ann", "followStatus": 2},
         "photoList": [{"attId": "a1", "fileUrl": "http://x/1.jpg", "width": 640},
                       {"attId": "a2", "fileUrl": "http://x/2.jpg", "width": "320"}]},
        {"postId": "p2", "seqId": "99", "content": null, "unknownKey": [1, 2],
         "user": {"uid": 7, "nickname": "ann b"}},
        "not an object",
        {"postId": "p3", "seqId": 103, "user": null}
    ])");

    // The list wants type 1, highest seqId first. It is fetched before the import, so it starts
    // empty and has to learn of the posts from the context's changes.
    FetchedResultsController list(FetchRequest::of<Post>(key("type") == 1, { { "seqId", false } }), *context, {}, "PostCache");
    ASSERT_TRUE(list.performFetch());
    EXPECT_EQ(list.sections().at(0).numberOfObjects(), 0u);

    int hooked = 0;
    auto posts = context->importFromArray<Post>(reply, [&](Post& post, const Json& object) {
        EXPECT_EQ(Json(post.postId()), object["postId"]);
        post.setType(1); // the list's tag
        ++hooked;
    });
    // The array has four elements; the plain string is skipped and gets no hook call.
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(hooked, 3);
    EXPECT_EQ(posts[0]->importCount, 1);

    // Both posts of uid 7 share one author, updated by the second object;
    // the follow status it did not carry is kept.
    auto ann = posts[0]->author();
    ASSERT_TRUE(ann);
    EXPECT_EQ(posts[1]->author(), ann);
    EXPECT_EQ(ann->nickname(), "ann b");
    EXPECT_EQ(ann->followStatus(), 2);
    // Only setAuthor() was called; the store filled the other end from the declared inverse.
    EXPECT_EQ(ann->posts().size(), 2u);
    EXPECT_FALSE(posts[2]->author());
    // Number text such as "99" is converted on import, and an explicit null leaves the content
    // absent.
    EXPECT_EQ(posts[1]->seqId(), 99);
    EXPECT_FALSE(posts[1]->contentOptional());

    auto photos = posts[0]->photos();
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[1]->width(), 320);
    EXPECT_EQ(photos[0]->post(), posts[0]);

    // The list sees the turn's changes once the run loop turns.
    loop().runUntilIdle();
    std::vector<int64_t> shown;
    for (auto& o : list.fetchedObjects())
        shown.push_back(std::static_pointer_cast<Post>(o)->seqId());
    EXPECT_EQ(shown, (std::vector<int64_t> { 105, 103, 99 }));

    ASSERT_TRUE(context->save());
    reopen();
    // Descending seqId puts p1 (105) first, p3 (103) second and p2 (99) last, so the two posts of
    // uid 7 are again[0] and again[2].
    auto again = context->fetch<Post>({}, { { "seqId", false } });
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0]->postId(), "p1");
    EXPECT_EQ(again[0]->content(), "first");
    // The text carries no zone and is read as Shanghai time: 09:05 there is 01:05 UTC, which is
    // 1425258300 seconds after 1970.
    EXPECT_EQ(again[0]->postTime()->timeIntervalSince1970(), 1425258300.0);
    EXPECT_EQ(again[0]->photos().size(), 2u);
    ASSERT_TRUE(again[0]->author());
    EXPECT_EQ(again[0]->author(), again[2]->author());
    EXPECT_EQ(again[0]->author()->posts().size(), 2u);
    EXPECT_EQ(context->count<Author>(), 1u);
    EXPECT_EQ(context->count<Photo>(), 2u);

    // A second import of the same reply merges into the same rows.
    context->importFromArray<Post>(reply);
    EXPECT_EQ(context->count<Post>(), 3u);
    EXPECT_EQ(context->count<Photo>(), 2u);
    EXPECT_EQ(context->count<Author>(), 1u);
}

TEST_F(EntityTest, DescriptionFollowsTheFieldLines)
{
    const EntityDescription& e = Post::entity();
    EXPECT_EQ(e.name(), "Post");
    std::vector<std::pair<std::string, AttributeType>> attributes;
    for (auto& a : e.attributes())
        attributes.emplace_back(a.name, a.type);
    EXPECT_EQ(attributes, (std::vector<std::pair<std::string, AttributeType>> {
                              { "postId", AttributeType::Text }, { "seqId", AttributeType::Int64 },
                              { "type", AttributeType::Int16 }, { "reward", AttributeType::Int32 },
                              { "isFav", AttributeType::Bool }, { "score", AttributeType::Double },
                              { "content", AttributeType::Text }, { "postTime", AttributeType::Date },
                              { "thumbnail", AttributeType::Data } }));
    EXPECT_EQ(e.attributeNamed("seqId")->ordinal, Post::kField_seqId);
    ASSERT_EQ(e.relationships().size(), 2u);
    const RelationshipDescription& author = e.relationships()[0];
    EXPECT_EQ(author.name, "author");
    EXPECT_FALSE(author.toMany);
    EXPECT_EQ(&author.destination(), &Author::entity());
    // Compares addresses: inverse() points at the element inside Author's own description, not at
    // a copy.
    EXPECT_EQ(author.inverse(), Author::entity().relationshipNamed("posts"));
    EXPECT_EQ(author.storage(), RelationshipDescription::Storage::Column);
    const RelationshipDescription& photos = e.relationships()[1];
    EXPECT_EQ(photos.importKey, "photoList");
    EXPECT_EQ(photos.deleteRule, DeleteRule::Cascade);
    EXPECT_EQ(photos.storage(), RelationshipDescription::Storage::Derived);
    EXPECT_EQ(e.primaryAttribute()->name, "postId");
    EXPECT_EQ(e.importTarget("photoList")->relationship, &photos);
    // An import key replaces the relationship's name as the JSON key, so "photos" itself is
    // ignored.
    EXPECT_EQ(e.importTarget("photos"), nullptr);

    // Many-to-many: one end keeps the join table; no inverse: its own.
    EXPECT_EQ(File::entity().relationshipNamed("tags")->storage(), RelationshipDescription::Storage::JoinTable);
    EXPECT_EQ(Tag::entity().relationshipNamed("files")->storage(), RelationshipDescription::Storage::Derived);
    EXPECT_EQ(File::entity().relationshipNamed("related")->storage(), RelationshipDescription::Storage::JoinTable);
}

TEST_F(EntityTest, DeclarationMistakesAreReportedOnFirstUse)
{
    EXPECT_THROW(BadPrimary::entity(), std::logic_error);
    EXPECT_THROW(Twice::entity(), std::logic_error);
    // OneSided::entity() alone would not throw, as the constructor does not look at inverses. The
    // mismatch appears once something asks for the inverse, as insert() does here.
    EXPECT_THROW(context->insert<OneSided>(), std::logic_error);
}

TEST_F(EntityTest, AccessorsKeepAbsentApartFromEmptyAndCutIntegersToWidth)
{
    auto post = context->insert<Post>();
    EXPECT_EQ(post->seqId(), 0);
    EXPECT_FALSE(post->isFav());
    EXPECT_EQ(post->score(), 0.0);
    EXPECT_EQ(post->content(), "");
    EXPECT_FALSE(post->contentOptional());
    EXPECT_FALSE(post->postTime());
    EXPECT_FALSE(post->thumbnail());

    post->setContent("");
    ASSERT_TRUE(post->contentOptional());
    EXPECT_EQ(*post->contentOptional(), "");
    post->setContent(std::nullopt);
    EXPECT_FALSE(post->contentOptional());

    // Integers keep their low bits: 70000 - 65536 leaves 4464 in 16 bits, and 1 shifted left by 33
    // leaves 0 in 32.
    EXPECT_TRUE(post->setValueForKey("type", int64_t(70000)));
    EXPECT_EQ(post->type(), int16_t(70000 - 65536));
    EXPECT_TRUE(post->setValueForKey("reward", int64_t(1) << 33));
    EXPECT_EQ(post->reward(), 0);
    // A Bool is reduced to 0 or 1 when stored, so 5 reads back as 1.
    EXPECT_TRUE(post->setValueForKey("isFav", int64_t(5)));
    EXPECT_EQ(post->valueForKey("isFav"), Value(int64_t(1)));
    // Unlike an import, setValueForKey() does not convert text to a number. A wrong value type, an
    // empty value for an integer and an unknown key each return false.
    EXPECT_FALSE(post->setValueForKey("type", std::string("1")));
    EXPECT_FALSE(post->setValueForKey("seqId", Value()));
    EXPECT_FALSE(post->setValueForKey("nothing", int64_t(1)));

    post->setThumbnail(Data { 0, 1, 255 });
    post->setPostTime(Date(1425258300));
    ASSERT_TRUE(context->save());
    reopen();
    auto again = context->findFirst<Post>();
    EXPECT_EQ(again->type(), int16_t(70000 - 65536));
    EXPECT_TRUE(again->isFav());
    EXPECT_EQ(again->thumbnail(), (Data { 0, 1, 255 }));
    EXPECT_FALSE(again->contentOptional());
}

TEST_F(EntityTest, ExportGivesEveryAttributeByNameAndImportsBack)
{
    auto post = context->insert<Post>();
    post->setPostId("p9");
    post->setSeqId(12);
    post->setIsFav(true);
    post->setScore(2.5);
    post->setPostTime(Date(1425258300)); // 2015-03-02 09:05:00 in Shanghai
    post->setThumbnail(Data { 'h', 'i' });
    post->setAuthor(context->insert<Author>());

    // Relationships stay out of the export, so the author set above is not expected. The unset
    // type and reward come out as 0 and the absent content as "". The thumbnail is Base64: the
    // bytes of "hi" become "aGk=".
    const Json out = post->exportDictionary();
    EXPECT_EQ(out, Json::parse(R"({"postId": "p9", "seqId": 12, "type": 0, "reward": 0, "isFav": true, "score": 2.5,
                                   "content": "", "postTime": "2015-03-02 09:05:00", "thumbnail": "aGk="})"));

    // With no context, didImport() counts the call and returns before it touches the author, so
    // this checks attribute values alone.
    auto copy = std::make_shared<Post>(); // outside any context
    copy->importValuesFromObject(out);
    EXPECT_EQ(copy->postTime(), post->postTime());
    EXPECT_EQ(copy->thumbnail(), post->thumbnail());
    EXPECT_EQ(copy->content(), "");
    EXPECT_TRUE(copy->isFav());
    EXPECT_EQ(copy->importCount, 1);
}

} // namespace
