#pragma once
// Entities the store's tests work with (defined in EntityTest.cpp).
#include "platform/foundation/Folders.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/Context.h"
#include "platform/store/Entity.h"
#include "testsupport/ManualClockTest.h"

#include <filesystem>
#include <memory>
#include <string>

namespace storetest {

using platform::Json;
using platform::store::DeleteRule;
using platform::store::ManagedObject;

class Author;
class Photo;

// The worked example: a post with its author (to-one) and its photos
// (to-many, imported from "photoList"), identified by "postId".
class Post final : public ManagedObject {
    STORE_ENTITY(Post);
    STORE_TEXT(postId, setPostId);
    STORE_INT64(seqId, setSeqId);
    STORE_INT16(type, setType);
    STORE_INT32(reward, setReward);
    STORE_BOOL(isFav, setIsFav);
    STORE_DOUBLE(score, setScore);
    STORE_TEXT(content, setContent);
    STORE_DATE(postTime, setPostTime);
    STORE_DATA(thumbnail, setThumbnail);
    STORE_TO_ONE(Author, author, setAuthor, .inverse = "posts");
    STORE_TO_MANY(Photo, photos, setPhotos, .inverse = "post", .deleteRule = DeleteRule::Cascade, .importKey = "photoList");

public:
    // Links the nested "user" to an Author, keeping a follow status the
    // object does not carry.
    void didImport(const Json& object) override;
    int importCount = 0;
};

class Author final : public ManagedObject {
    STORE_ENTITY(Author);
    STORE_INT32(uid, setUid);
    STORE_TEXT(nickname, setNickname);
    STORE_INT16(followStatus, setFollowStatus);
    STORE_TO_MANY(Post, posts, setPosts, .inverse = "author");

public:
    // The current user's uid: a nested copy of that user never overwrites it.
    static int32_t currentUid;
    static platform::store::ObjectPtr importObject(platform::store::Context& context, const Json& object);
};

class Photo final : public ManagedObject {
    STORE_ENTITY(Photo);
    STORE_TEXT(attId, setAttId);
    STORE_TEXT(fileUrl, setFileUrl);
    STORE_INT32(width, setWidth);
    STORE_TO_ONE(Post, post, setPost, .inverse = "photos");
};

// Delete rules and every way a relationship is kept.
class File;
class Label;
class Lock;
class Tag;

class Folder final : public ManagedObject {
    STORE_ENTITY(Folder);
    STORE_TEXT(name, setName);
    STORE_TO_MANY(File, files, setFiles, .inverse = "folder", .deleteRule = DeleteRule::Cascade);
    STORE_TO_ONE(Label, label, setLabel, .inverse = "folders");
    STORE_TO_ONE(Lock, lock, setLock, .inverse = "folder", .deleteRule = DeleteRule::Deny);
};

class File final : public ManagedObject {
    STORE_ENTITY(File);
    STORE_TEXT(name, setName);
    STORE_TO_ONE(Folder, folder, setFolder, .inverse = "files");
    STORE_TO_MANY(Tag, tags, setTags, .inverse = "files");
    STORE_TO_MANY(File, related, setRelated); // no inverse: a join table of its own
};

class Label final : public ManagedObject {
    STORE_ENTITY(Label);
    STORE_TEXT(name, setName);
    STORE_TO_MANY(Folder, folders, setFolders, .inverse = "label", .deleteRule = DeleteRule::NoAction);
};

class Lock final : public ManagedObject {
    STORE_ENTITY(Lock);
    STORE_TEXT(name, setName);
    STORE_TO_ONE(Folder, folder, setFolder, .inverse = "lock");
};

class Tag final : public ManagedObject {
    STORE_ENTITY(Tag);
    STORE_TEXT(name, setName);
    STORE_TO_MANY(File, files, setFiles, .inverse = "tags");
};

// The random-stream model test: every attribute kind and a tree.
class Item final : public ManagedObject {
    STORE_ENTITY(Item);
    STORE_INT64(key, setKey);
    STORE_TEXT(name, setName);
    STORE_INT16(small, setSmall);
    STORE_BOOL(flag, setFlag);
    STORE_DOUBLE(score, setScore);
    STORE_DATE(when, setWhen);
    STORE_TO_ONE(Item, parent, setParent, .inverse = "children");
    STORE_TO_MANY(Item, children, setChildren, .inverse = "parent");
};

// Rows of fetched-results lists.
class Row final : public ManagedObject {
    STORE_ENTITY(Row);
    STORE_INT64(seqId, setSeqId);
    STORE_INT16(group, setGroup);
    STORE_INT16(type, setType);
    STORE_TEXT(title, setTitle);
};

// A fresh store file per test (named after `prefix`), on the manual clock
// and in Shanghai time; reopen() closes and opens it again.
class StoreFileTest : public testsupport::ManualClockTest {
protected:
    explicit StoreFileTest(std::string prefix)
        : m_prefix(std::move(prefix))
    {
    }
    void SetUp() override
    {
        ManualClockTest::SetUp();
        platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
        path = platform::Folders::tmp() / (m_prefix + "-" + std::to_string(++counter) + ".sqlite");
        context = platform::store::Context::open(path);
        Author::currentUid = 0;
    }
    void TearDown() override
    {
        context.reset();
        platform::TimeZone::resetDefault();
        ManualClockTest::TearDown();
    }
    void reopen()
    {
        context.reset();
        context = platform::store::Context::open(path);
    }
    static inline int counter = 0;
    std::filesystem::path path;
    std::shared_ptr<platform::store::Context> context;

private:
    std::string m_prefix;
};

} // namespace storetest
