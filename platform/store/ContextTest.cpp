#include "platform/foundation/Bundle.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/StoreTestEntities.h"
#include "testsupport/ManualClockTest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sqlite3.h>

using namespace platform;
using namespace platform::store;
using namespace storetest;
using platform::store::key;

namespace {

class ContextTest : public StoreFileTest {
protected:
    ContextTest()
        : StoreFileTest("context")
    {
    }
};

// --- the context against a std::map over a random stream --------------------

struct ItemModel {
    std::optional<std::string> name;
    int16_t small = 0;
    bool flag = false;
    double score = 0;
    std::optional<double> when;
    std::optional<int64_t> parent;
    bool operator==(const ItemModel&) const = default;
};
using Model = std::map<int64_t, ItemModel>;

Model readBack(Context& context)
{
    Model model;
    auto items = context.fetch<Item>({}, { { "key" } });
    for (auto& item : items) {
        ItemModel m { item->nameOptional(), item->small(), item->flag(), item->score(), std::nullopt, std::nullopt };
        if (auto when = item->when())
            m.when = when->timeIntervalSince1970();
        if (auto parent = item->parent())
            m.parent = parent->key();
        model[item->key()] = m;
    }
    // The inverse end agrees with the to-one end.
    for (auto& item : items) {
        std::set<int64_t> children;
        for (auto& child : item->children())
            children.insert(child->key());
        std::set<int64_t> expected;
        for (auto& [k, m] : model) {
            if (m.parent == item->key())
                expected.insert(k);
        }
        EXPECT_EQ(children, expected) << "children of " << item->key();
    }
    return model;
}

// flag set and small >= 0, by score descending then key: the model's view of
// the same fetch.
std::vector<int64_t> modelQuery(const Model& model)
{
    std::vector<std::pair<double, int64_t>> rows;
    for (auto& [k, m] : model) {
        if (m.flag && m.small >= 0)
            rows.emplace_back(m.score, k);
    }
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    std::vector<int64_t> keys;
    for (auto& r : rows)
        keys.push_back(r.second);
    return keys;
}

// By name (absent first, then by code point), then key.
std::vector<int64_t> modelByName(const Model& model)
{
    std::vector<int64_t> keys;
    for (auto& [k, m] : model)
        keys.push_back(k);
    std::stable_sort(keys.begin(), keys.end(), [&](int64_t a, int64_t b) { return model.at(a).name < model.at(b).name; });
    return keys;
}

template<class T>
std::vector<int64_t> keysOf(const std::vector<std::shared_ptr<T>>& items)
{
    std::vector<int64_t> keys;
    for (auto& i : items)
        keys.push_back(i->key());
    return keys;
}

TEST_F(ContextTest, AgreesWithAMapModelOverARandomStreamWithReopens)
{
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const std::vector<std::optional<std::string>> names = { std::nullopt, "", "a", "B", "b", "孕", "10", "9", "Ω", "a b" };

    Model model;
    Model saved;
    int64_t nextKey = 1;
    auto randomKey = [&]() -> std::optional<int64_t> {
        if (model.empty())
            return std::nullopt;
        auto it = model.begin();
        std::advance(it, pick(int(model.size())));
        return it->first;
    };
    auto find = [&](int64_t k) { return context->findFirst<Item>(key("key") == k); };
    auto setParent = [&](Item& item, std::optional<int64_t> parent) {
        item.setParent(parent ? find(*parent) : nullptr);
    };

    for (int step = 0; step < 4000; ++step) {
        const int op = pick(100);
        if (op < 30 || model.empty()) {
            ItemModel m { names[size_t(pick(int(names.size())))], int16_t(pick(2000) - 1000), pick(2) == 1,
                          double(pick(50)) / 4, std::nullopt, randomKey() };
            if (pick(2))
                m.when = 1.4e9 + pick(1000000) + 0.25;
            auto item = context->insert<Item>();
            item->setKey(nextKey);
            item->setName(m.name);
            item->setSmall(m.small);
            item->setFlag(m.flag);
            item->setScore(m.score);
            item->setWhen(m.when ? std::optional(Date(*m.when)) : std::nullopt);
            setParent(*item, m.parent);
            model[nextKey++] = m;
        } else if (op < 65) {
            const int64_t k = *randomKey();
            auto item = find(k);
            ASSERT_TRUE(item) << k;
            ItemModel& m = model[k];
            switch (pick(6)) {
            case 0: m.name = names[size_t(pick(int(names.size())))]; item->setName(m.name); break;
            case 1: m.small = int16_t(pick(60000) - 30000); item->setSmall(m.small); break;
            case 2: m.flag = !m.flag; item->setFlag(m.flag); break;
            case 3: m.score = double(pick(50)) / 4; item->setScore(m.score); break;
            case 4:
                m.when = pick(3) ? std::optional(1.3e9 + pick(1000)) : std::nullopt;
                item->setWhen(m.when ? std::optional(Date(*m.when)) : std::nullopt);
                break;
            case 5: m.parent = pick(4) ? randomKey() : std::nullopt; setParent(*item, m.parent); break;
            }
        } else if (op < 80) {
            const int64_t k = *randomKey();
            ASSERT_TRUE(context->deleteObject(find(k)));
            model.erase(k);
            for (auto& [other, m] : model) {
                if (m.parent == k)
                    m.parent.reset(); // nullify
            }
        } else if (op < 92) {
            ASSERT_TRUE(context->save());
            saved = model;
        } else if (op < 96) {
            ASSERT_TRUE(context->save());
            saved = model;
            reopen();
        } else {
            reopen(); // unsaved changes are gone
            model = saved;
        }
        if (step % 97 == 0 || op >= 92) {
            ASSERT_EQ(readBack(*context), model) << "step " << step;
            EXPECT_EQ(keysOf(context->fetch<Item>(key("flag") == true && key("small") >= 0, { { "score", false } })), modelQuery(model));
            EXPECT_EQ(keysOf(context->fetch<Item>({}, { { "name" } })), modelByName(model));
            EXPECT_EQ(context->count<Item>(), model.size());
        }
    }
    ASSERT_TRUE(context->save());
    reopen();
    EXPECT_EQ(readBack(*context), model);
}

TEST_F(ContextTest, RowNumbersOfDeletedRowsAreNeverReused)
{
    auto first = context->insert<Item>();
    auto second = context->insert<Item>();
    const int64_t highest = second->objectID();
    ASSERT_TRUE(context->save());
    context->deleteObject(second);
    ASSERT_TRUE(context->save());
    reopen();
    EXPECT_GT(context->insert<Item>()->objectID(), highest);
}

// --- relationships and delete rules ------------------------------------------

TEST_F(ContextTest, RelationshipEndsStayInStep)
{
    auto a = context->insert<Folder>();
    auto b = context->insert<Folder>();
    auto f = context->insert<File>();
    auto g = context->insert<File>();

    f->setFolder(a);
    EXPECT_EQ(a->files(), (std::vector { f }));
    f->setFolder(b); // moves: leaves a
    EXPECT_TRUE(a->files().empty());
    EXPECT_EQ(b->files(), (std::vector { f }));
    a->setFiles({ f, g }); // takes f from b
    EXPECT_TRUE(b->files().empty());
    EXPECT_EQ(f->folder(), a);
    EXPECT_EQ(g->folder(), a);
    a->setFiles({ g });
    EXPECT_FALSE(f->folder());
    a->removeObject("files", g);
    EXPECT_FALSE(g->folder());

    // One-to-one: taking the lock of another folder leaves that folder without.
    auto lock = context->insert<Lock>();
    a->setLock(lock);
    b->setLock(lock);
    EXPECT_FALSE(a->lock());
    EXPECT_EQ(lock->folder(), b);

    // Many-to-many.
    auto t = context->insert<Tag>();
    f->setTags({ t });
    g->addObject("tags", t);
    EXPECT_EQ(t->files(), (std::vector { f, g }));
    t->removeObject("files", f);
    EXPECT_TRUE(f->tags().empty());

    // An object of the wrong entity is refused.
    EXPECT_FALSE(f->setObjectForKey("folder", t));
    EXPECT_FALSE(f->folder());
}

TEST_F(ContextTest, DeleteRulesCascadeNullifyDenyAndNoAction)
{
    auto folder = context->insert<Folder>();
    auto other = context->insert<Folder>();
    auto label = context->insert<Label>();
    auto f1 = context->insert<File>();
    auto f2 = context->insert<File>();
    auto tag = context->insert<Tag>();
    folder->setFiles({ f1, f2 });
    folder->setLabel(label);
    other->setLabel(label);
    f1->setTags({ tag });

    // Deny: the lock holds the folder.
    auto lock = context->insert<Lock>();
    folder->setLock(lock);
    EXPECT_FALSE(context->deleteObject(folder));
    EXPECT_FALSE(folder->isDeleted());
    EXPECT_FALSE(f1->isDeleted());
    folder->setLock(nullptr);

    // Cascade takes the files; nullify clears the label's end and the tag's.
    ASSERT_TRUE(context->deleteObject(folder));
    EXPECT_TRUE(folder->isDeleted());
    EXPECT_TRUE(f1->isDeleted());
    EXPECT_TRUE(f2->isDeleted());
    EXPECT_EQ(label->folders(), (std::vector { other }));
    EXPECT_TRUE(tag->files().empty());
    EXPECT_EQ(context->count<File>(), 0u);
    EXPECT_FALSE(context->deleteObject(folder)); // already gone
    // A deleted object stays a valid handle that keeps its values.
    folder->setName("late");
    EXPECT_EQ(folder->name(), "late");
    EXPECT_TRUE(folder->files().empty());

    // No action: the folder keeps pointing at its deleted label.
    ASSERT_TRUE(context->deleteObject(label));
    ASSERT_TRUE(other->label());
    EXPECT_TRUE(other->label()->isDeleted());
    ASSERT_TRUE(context->save());
    reopen();
    auto reloaded = context->findFirst<Folder>();
    ASSERT_TRUE(reloaded);
    EXPECT_FALSE(reloaded->label()); // the row is gone from the store
    EXPECT_EQ(context->count<Label>(), 0u);
}

TEST_F(ContextTest, EveryKindOfRelationshipSurvivesAReopen)
{
    auto folder = context->insert<Folder>();
    folder->setName("docs");
    auto label = context->insert<Label>();
    label->setName("blue");
    folder->setLabel(label);
    auto lock = context->insert<Lock>();
    folder->setLock(lock);
    std::vector<std::shared_ptr<File>> files;
    for (const char* name : { "a", "b", "c" }) {
        auto f = context->insert<File>();
        f->setName(name);
        f->setFolder(folder);
        files.push_back(f);
    }
    auto red = context->insert<Tag>();
    red->setName("red");
    auto green = context->insert<Tag>();
    green->setName("green");
    files[0]->setTags({ red, green });
    files[1]->setTags({ green });
    files[0]->setRelated({ files[2], files[1] });
    ASSERT_TRUE(context->save());
    reopen();

    // First touch of any entity brings the ones it relates to.
    auto a = context->findFirst<File>(key("name") == "a");
    ASSERT_TRUE(a);
    auto byName = [](const auto& objects) {
        std::set<std::string> names;
        for (auto& o : objects)
            names.insert(o->name());
        return names;
    };
    ASSERT_TRUE(a->folder());
    EXPECT_EQ(a->folder()->name(), "docs");
    EXPECT_EQ(byName(a->folder()->files()), (std::set<std::string> { "a", "b", "c" }));
    EXPECT_EQ(a->folder()->label()->name(), "blue");
    EXPECT_EQ(a->folder()->label()->folders().size(), 1u);
    EXPECT_EQ(a->folder()->lock()->folder(), a->folder());
    EXPECT_EQ(byName(a->tags()), (std::set<std::string> { "red", "green" }));
    auto g = context->findFirst<Tag>(key("name") == "green");
    EXPECT_EQ(byName(g->files()), (std::set<std::string> { "a", "b" }));
    std::vector<std::string> related;
    for (auto& r : a->related())
        related.push_back(r->name());
    EXPECT_EQ(related, (std::vector<std::string> { "c", "b" }));
}

// --- fetching -------------------------------------------------------------

class FetchTest : public ContextTest {
protected:
    void SetUp() override
    {
        ContextTest::SetUp();
        auto ann = context->insert<Author>();
        ann->setUid(7);
        auto bob = context->insert<Author>();
        bob->setUid(8);
        struct Spec {
            const char* id;
            int64_t seq;
            int16_t type;
            bool fav;
            std::optional<std::string> content;
            std::optional<double> when;
            std::shared_ptr<Author> author;
        };
        for (const Spec& s : std::vector<Spec> {
                 { "p1", 10, 1, false, "10", 1000, ann },
                 { "p2", 9, 1, true, "9", 2000, bob },
                 { "p3", 100, 2, true, std::nullopt, std::nullopt, ann },
                 { "p4", -5, 3, false, "", 3000, nullptr },
                 { "p5", 9, 2, false, "b", 1500, bob },
             }) {
            auto p = context->insert<Post>();
            p->setPostId(s.id);
            p->setSeqId(s.seq);
            p->setType(s.type);
            p->setIsFav(s.fav);
            p->setContent(s.content);
            if (s.when)
                p->setPostTime(Date(*s.when));
            p->setAuthor(s.author);
        }
    }
    std::vector<std::string> ids(const Predicate& predicate, const std::vector<SortDescriptor>& sort = {}, size_t limit = 0)
    {
        std::vector<std::string> out;
        for (auto& p : context->fetch<Post>(predicate, sort, limit))
            out.push_back(p->postId());
        return out;
    }
};

TEST_F(FetchTest, StructuredPredicates)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        Predicate predicate;
        V expected;
    };
    const std::vector<Case> cases = {
        { "all", Predicate(), V { "p1", "p2", "p3", "p4", "p5" } },
        { "equal", key("type") == 1, V { "p1", "p2" } },
        { "bool attribute equals true", key("isFav") == true, V { "p2", "p3" } },
        { "bool attribute equals 1", key("isFav") == 1, V { "p2", "p3" } },
        { "not equal", key("type") != 1, V { "p3", "p4", "p5" } },
        { "less", key("seqId") < 10, V { "p2", "p4", "p5" } },
        { "greater or equal", key("seqId") >= 10, V { "p1", "p3" } },
        { "integer against double", key("seqId") > 9.5, V { "p1", "p3" } },
        { "and", key("type") == 2 && key("isFav") == true, V { "p3" } },
        { "or", key("type") == 3 || key("seqId") == 100, V { "p3", "p4" } },
        { "not", !(key("type") == 1), V { "p3", "p4", "p5" } },
        { "absent text is nil", key("content") == nullptr, V { "p3" } },
        { "empty text is not nil", key("content") == "", V { "p4" } },
        { "ordering with nil is false", key("content") < "z", V { "p1", "p2", "p4", "p5" } },
        { "text against number never matches", key("content") == 10, V {} },
        { "text compares as text", key("content") > "10", V { "p2", "p5" } },
        { "date range", key("postTime") >= Date(1500) && key("postTime") <= Date(2000), V { "p2", "p5" } },
        { "through a to-one", key("author.uid") == 7, V { "p1", "p3" } },
        { "through an empty to-one", key("author.uid") == nullptr, V { "p4" } },
        { "primary attribute", key("postId") == "p4", V { "p4" } },
        { "primary attribute and more", key("postId") == "p4" && key("type") == 1, V {} },
        { "primary attribute, unknown", key("postId") == "p9", V {} },
        { "callable", Predicate([](const ManagedObject& o) { return o.valueForKey("type") == Value(int64_t(2)); }), V { "p3", "p5" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(c.predicate), c.expected) << c.what;
    // A typed callable.
    auto favs = context->fetch<Post>([](const Post& p) { return p.isFav(); });
    EXPECT_EQ(favs.size(), 2u);
    EXPECT_EQ(context->count<Post>([](const Post& p) { return p.seqId() == 9; }), 2u);
    EXPECT_EQ(context->count<Post>(key("type") == 2), 2u);
}

TEST_F(FetchTest, SortDescriptorsAndLimits)
{
    using V = std::vector<std::string>;
    // Numbers as numbers, ties by row order.
    EXPECT_EQ(ids({}, { { "seqId" } }), (V { "p4", "p2", "p5", "p1", "p3" }));
    EXPECT_EQ(ids({}, { { "seqId", false } }), (V { "p3", "p1", "p2", "p5", "p4" }));
    // Texts as texts: "10" before "9"; absent first.
    EXPECT_EQ(ids({}, { { "content" } }), (V { "p3", "p4", "p1", "p2", "p5" }));
    // Several keys.
    EXPECT_EQ(ids({}, { { "type", false }, { "seqId" } }), (V { "p4", "p5", "p3", "p2", "p1" }));
    // Through a relationship.
    EXPECT_EQ(ids(key("author.uid") != nullptr, { { "author.uid", false }, { "seqId" } }), (V { "p2", "p5", "p1", "p3" }));
    // Limits: the first rows of the order, or of the row order without one.
    EXPECT_EQ(ids({}, { { "seqId", false } }, 2), (V { "p3", "p1" }));
    EXPECT_EQ(ids(key("type") != 3, {}, 3), (V { "p1", "p2", "p3" }));
    EXPECT_EQ(context->findFirst<Post>({}, { { "postTime", false } })->postId(), "p4");
}

TEST_F(FetchTest, TruncateDeletesOneEntityWithItsRules)
{
    auto p1 = context->findFirst<Post>(key("postId") == "p1");
    auto photo = context->insert<Photo>();
    photo->setPost(p1);
    context->truncate<Post>();
    EXPECT_EQ(context->count<Post>(), 0u);
    EXPECT_EQ(context->count<Photo>(), 0u); // cascade
    EXPECT_EQ(context->count<Author>(), 2u);
    EXPECT_TRUE(context->findFirst<Author>(key("uid") == 7)->posts().empty());
    ASSERT_TRUE(context->save());
    reopen();
    EXPECT_EQ(context->count<Post>(), 0u);
    EXPECT_EQ(context->count<Author>(), 2u);
}

// --- import ---------------------------------------------------------------

TEST_F(ContextTest, ImportMergesByPrimaryAttributeAndLeavesWhatIsNotGiven)
{
    auto p = context->importFromObject<Post>(Json::parse(R"({"postId": "p1", "seqId": 5, "content": "x", "reward": 20})"));
    ASSERT_TRUE(p);
    // Same id: the same row; an absent key and a null keep their values;
    // unknown keys are ignored.
    auto again = context->importFromObject<Post>(Json::parse(R"({"postId": "p1", "content": null, "whatever": {"a": 1}, "reward": "30"})"));
    EXPECT_EQ(again, p);
    EXPECT_EQ(p->seqId(), 5);
    EXPECT_EQ(p->content(), "x");
    EXPECT_EQ(p->reward(), 30);
    // A value that does not convert is treated as absent.
    context->importFromObject<Post>(Json::parse(R"({"postId": "p1", "seqId": "soon", "isFav": [1]})"));
    EXPECT_EQ(p->seqId(), 5);
    EXPECT_FALSE(p->isFav());
    // Without the primary key every import makes a row.
    context->importFromObject<Post>(Json::parse(R"({"seqId": 1})"));
    context->importFromObject<Post>(Json::parse(R"({"seqId": 1})"));
    EXPECT_EQ(context->count<Post>(), 3u);
    // What is not an object imports as nothing.
    EXPECT_FALSE(context->importFromObject<Post>(Json()));
    EXPECT_FALSE(context->importFromObject<Post>(Json::array()));
    EXPECT_TRUE(context->importFromArray<Post>(Json::object()).empty());
    // A primary value changed by hand is found under the new value.
    p->setPostId("p1b");
    EXPECT_EQ(context->importFromObject<Post>(Json::parse(R"({"postId": "p1b"})")), p);
    EXPECT_EQ(context->count<Post>(key("postId") == "p1"), 0u);
}

TEST_F(ContextTest, NestedImportsAddToManyAndHonourTheEntitysOwnImport)
{
    auto post = context->importFromObject<Post>(Json::parse(R"({"postId": "p1", "photoList": [{"attId": "a1"}]})"));
    context->importFromObject<Post>(Json::parse(R"({"postId": "p1", "photoList": [{"attId": "a2"}, null, {"attId": "a1", "width": 9}]})"));
    ASSERT_EQ(post->photos().size(), 2u);
    EXPECT_EQ(post->photos()[0]->width(), 9);
    EXPECT_EQ(context->count<Photo>(), 2u);

    // The current user's nested copy never overwrites the current user.
    auto me = context->insert<Author>();
    me->setUid(7);
    me->setNickname("me");
    Author::currentUid = 7;
    auto mine = context->importFromObject<Post>(Json::parse(R"({"postId": "p2", "user": {"uid": 7, "nickname": "stale"}})"));
    EXPECT_EQ(mine->author(), me);
    EXPECT_EQ(me->nickname(), "me");
    auto theirs = context->importFromObject<Post>(Json::parse(R"({"postId": "p3", "user": {"uid": 8, "nickname": "bob"}})"));
    EXPECT_EQ(theirs->author()->nickname(), "bob");
    EXPECT_EQ(context->count<Author>(), 2u);
}

TEST_F(ContextTest, PrimaryLookupTakesTheFirstOfDuplicateRows)
{
    auto first = context->insert<Author>();
    first->setUid(1000);
    auto second = context->insert<Author>();
    second->setUid(1000);
    EXPECT_EQ(context->findFirst<Author>(key("uid") == 1000), first);
    EXPECT_EQ(context->fetch<Author>(key("uid") == 1000).size(), 2u);
    auto imported = context->importFromObject<Author>(Json::parse(R"({"uid": 1000, "nickname": "guest"})"));
    EXPECT_EQ(imported, first);
    context->deleteObject(first);
    EXPECT_EQ(context->findFirst<Author>(key("uid") == 1000), second);
}

// --- change reports ---------------------------------------------------------

TEST_F(ContextTest, ChangesAreReportedOncePerRunLoopTurn)
{
    std::vector<Context::Changes> reports;
    auto token = context->observeChanges([&](const Context::Changes& c) { reports.push_back(c); });
    auto a = context->insert<Row>();
    a->setSeqId(1);
    a->setTitle("a");
    auto b = context->insert<Row>();
    EXPECT_TRUE(reports.empty()); // not before the turn ends
    loop().runUntilIdle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].inserted, (std::vector<ObjectPtr> { a, b }));
    EXPECT_TRUE(reports[0].updated.empty());

    a->setTitle("a"); // unchanged: nothing to tell
    auto c = context->insert<Row>();
    context->deleteObject(c); // came and went within the turn
    loop().runUntilIdle();
    EXPECT_EQ(reports.size(), 1u);

    a->setSeqId(2);
    a->setTitle("a2");
    context->deleteObject(b);
    loop().runUntilIdle();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].updated, (std::vector<ObjectPtr> { a }));
    EXPECT_EQ(reports[1].deleted, (std::vector<ObjectPtr> { b }));

    // A save tells the observers first.
    a->setSeqId(3);
    ASSERT_TRUE(context->save());
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_FALSE(context->hasChanges());

    token.reset();
    a->setSeqId(4);
    loop().runUntilIdle();
    EXPECT_EQ(reports.size(), 3u);
}

// --- store files --------------------------------------------------------------

TEST_F(ContextTest, EachAppVersionHasItsOwnStoreFile)
{
    const std::string original = Bundle::main().shortVersionString();
    Bundle::main().setInfoValue("CFBundleShortVersionString", "3.6.0");
    EXPECT_EQ(Context::defaultStorePath(), Folders::applicationSupport() / "3.6.0.sqlite");
    Context::resetDefaultContext();
    Context::defaultContext().insert<Row>();
    ASSERT_TRUE(Context::defaultContext().save());
    EXPECT_TRUE(std::filesystem::exists(Folders::applicationSupport() / "3.6.0.sqlite"));

    Bundle::main().setInfoValue("CFBundleShortVersionString", "3.7.0");
    Context::resetDefaultContext();
    EXPECT_EQ(Context::defaultContext().count<Row>(), 0u);
    Bundle::main().setInfoValue("CFBundleShortVersionString", "3.6.0");
    Context::resetDefaultContext();
    EXPECT_EQ(Context::defaultContext().count<Row>(), 1u);

    // A version text that is not one never becomes a path.
    Bundle::main().setInfoValue("CFBundleShortVersionString", "../../x");
    EXPECT_EQ(Context::defaultStorePath(), Folders::applicationSupport() / "Store.sqlite");
    Bundle::main().setInfoValue("CFBundleShortVersionString", original);
    Context::resetDefaultContext();
}

std::vector<std::filesystem::path> damagedCopies(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> out;
    for (auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(file.filename().string() + ".damaged-") && !name.ends_with("-wal") && !name.ends_with("-journal"))
            out.push_back(entry.path());
    }
    return out;
}

std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ContextTest, ADamagedStoreIsKeptAsideAndANewOneBegins)
{
    struct Damage {
        const char* what;
        std::function<void(const std::filesystem::path&)> apply;
    };
    const std::vector<Damage> damages = {
        { "garbage bytes", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::binary) << std::string(5000, '\x5a'); } },
        { "cut in half", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); } },
        { "last pages overwritten",
          [](const std::filesystem::path& f) {
              const auto pages = std::filesystem::file_size(f) / 4096;
              std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
              io.seekp(std::streamoff((pages - 2) * 4096));
              io << std::string(2 * 4096, '\x7f');
          } },
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        path = Folders::tmp() / ("damaged-" + std::to_string(++counter) + ".sqlite");
        context = Context::open(path);
        for (int i = 0; i < 300; ++i) {
            auto row = context->insert<Row>();
            row->setSeqId(i);
            row->setTitle(std::string(40, char('a' + i % 26)));
        }
        ASSERT_TRUE(context->save());
        context.reset(); // closes the file, folding the WAL into it
        ASSERT_FALSE(std::filesystem::exists(path.string() + "-wal"));
        damage.apply(path);
        const std::string damagedBytes = readAll(path);

        context = Context::open(path);
        EXPECT_EQ(context->count<Row>(), 0u);
        auto copies = damagedCopies(path);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readAll(copies[0]), damagedBytes);
        // The new store works.
        context->insert<Row>()->setSeqId(1);
        ASSERT_TRUE(context->save());
        reopen();
        EXPECT_EQ(context->count<Row>(), 1u);
    }
}

TEST_F(ContextTest, AStoreFoundUnreadableLaterKeepsWhatIsInMemory)
{
    for (int i = 0; i < 5; ++i)
        context->insert<Item>()->setKey(i);
    context->insert<Row>();
    ASSERT_TRUE(context->save());
    context.reset();
    {
        // The rows of one entity become unreadable; the file as a whole is fine.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE \"Row\"; CREATE TABLE t (x); CREATE VIEW \"Row\" AS SELECT * FROM t; DROP TABLE t;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    context = Context::open(path);
    EXPECT_EQ(context->count<Item>(), 5u);
    EXPECT_EQ(context->count<Row>(), 0u); // found unreadable: a new store begins
    EXPECT_EQ(damagedCopies(path).size(), 1u);
    EXPECT_TRUE(context->hasChanges()); // the items are to be written again
    ASSERT_TRUE(context->save());
    reopen();
    EXPECT_EQ(context->count<Item>(), 5u);
    EXPECT_EQ(context->count<Row>(), 0u);
}

TEST_F(ContextTest, EmptyingAllKindsButSomeReachesKindsOnlyTheFileKnows)
{
    auto author = context->insert<Author>();
    author->setUid(7);
    auto post = context->insert<Post>();
    post->setAuthor(author);
    auto photo = context->insert<Photo>();
    photo->setPost(post);
    auto folder = context->insert<Folder>();
    folder->setLock(context->insert<Lock>()); // the lock denies the folder's delete
    context->insert<Item>()->setKey(1);
    ASSERT_TRUE(context->save());
    context.reset();
    {
        // A kind an earlier run stored that no code of this run describes.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                      "CREATE TABLE \"Ghost\" (\"Z_PK\" INTEGER PRIMARY KEY, \"name\" TEXT);"
                      "INSERT INTO \"Ghost\" VALUES (1, 'a'), (2, 'b');"
                      "CREATE TABLE \"Z_Ghost_links\" (\"Z_SRC\" INTEGER, \"Z_DST\" INTEGER, \"Z_POS\" INTEGER);"
                      "INSERT INTO \"Z_Ghost_links\" VALUES (1, 2, 0);"
                      "CREATE TABLE \"Z_Ghostly\" (\"x\" INTEGER); INSERT INTO \"Z_Ghostly\" VALUES (1);"
                      "INSERT INTO \"Z_PRIMARYKEY\" VALUES ('Ghost', 2);",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    context = Context::open(path);
    context->truncateAllExcept({ "Author", "Ghostly" });
    ASSERT_TRUE(context->save());
    reopen();
    EXPECT_EQ(context->count<Author>(), 1u);
    EXPECT_TRUE(context->fetch<Author>()[0]->posts().empty());
    for (size_t n : { context->count<Post>(), context->count<Photo>(), context->count<Folder>(), context->count<Lock>(),
             context->count<Item>() })
        EXPECT_EQ(n, 0u);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    auto rows = [db](const char* table) {
        sqlite3_stmt* st = nullptr;
        std::string sql = std::string("SELECT count(*) FROM \"") + table + "\"";
        int n = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    EXPECT_EQ(rows("Ghost"), 0);
    EXPECT_EQ(rows("Z_Ghost_links"), 0);
    EXPECT_EQ(rows("Z_Ghostly"), 1) << "another table that merely begins alike";
    sqlite3_close(db);
}

} // namespace
