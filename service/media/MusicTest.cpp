/*
 * Checks how album replies change the stored songs, using the test server for the requests and the
 * real music folder for downloaded files. Most tests place rows and files first, refresh the
 * album, and then compare what stayed, went or was added. One test uses the sample data instead
 * and follows a song through to its downloaded file.
 */
#include "service/media/Music.h"

#include "platform/foundation/Folders.h"
#include "platform/store/Context.h"
#include "service/media/ZAVODownloadHandler.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using entitytest::ok;
using entitytest::Outcome;
using platform::Json;
using platform::store::Key;

// The file address ends in "?v=2" so that the file name checks also prove that the query is left
// out of the extension.
Json song(int seq, const std::string& id)
{
    return { { "seqId", seq }, { "musicId", id }, { "title", "摇篮曲" + std::to_string(seq) }, { "author", "胎教乐团" },
        { "songTime", "03:12" }, { "musicUrl", "http://127.0.0.1:8090/files/" + id + ".mp3" },
        { "fileUrl", "http://127.0.0.1:8090/files/" + id + ".mp3?v=2" } };
}

class MusicTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first. The folder is then emptied, because a file left by another
        // test would give a song a local path.
        ZAVOServiceTestFixture::SetUp();
        std::error_code ec;
        fs::remove_all(ZAVODownloadHandler::getLocalFileDirectory(), ec);
        fs::create_directories(ZAVODownloadHandler::getLocalFileDirectory());
    }
    std::vector<Music::Ptr> album(const std::string& albumId)
    {
        // Sorted by seqId from high to low, so the last song of the album is at index 0.
        return entitytest::context().fetch<Music>(Key("referId") == albumId,
            { platform::store::SortDescriptor("seqId", false) });
    }
    void refresh(const Json& result, Outcome& o)
    {
        // The topic id in the request is fixed, and the album the songs go to is decided by the
        // albumId in the reply.
        server.route("GET", "/rest/topic/detail.json", ok(result));
        Music::retrieveAllMusicWithTopicId("album-topic-7", o.success(), o.failure());
        ASSERT_TRUE(wait([&] { return o.done(); }));
    }
};

TEST_F(MusicTest, ARefreshKeepsDownloadedSongsAndFindsTheirFiles)
{
    // Song 3 was downloaded earlier; song 9 of another album is left alone.
    auto& ctx = entitytest::context();
    // This row has no title, so the title found later must come from the reply.
    auto downloaded = ctx.insert<Music>();
    downloaded->setMusicId("m3");
    downloaded->setReferId("A7");
    downloaded->setSeqId(3);
    downloaded->setLocalPath((ZAVODownloadHandler::getLocalFileDirectory() / "m3.mp3").string());
    // With neither a local path nor a place in the reply, this song has to disappear.
    auto stale = ctx.insert<Music>();
    stale->setMusicId("m-old");
    stale->setReferId("A7");
    auto other = ctx.insert<Music>();
    other->setMusicId("m9");
    other->setReferId("B1");
    // The file must really exist: the refresh looks on disk again and sets localPath from what it
    // finds.
    ASSERT_TRUE(platform::Folders::writeAtomically(ZAVODownloadHandler::getLocalFileDirectory() / "m3.mp3", "x"));

    Outcome o;
    refresh({ { "topicId", "album-topic-7" },
                { "referObj", { { "albumId", "A7" }, { "musicList", { song(1, "m1"), song(2, "m2"), song(3, "m3") } } } } },
        o);
    ASSERT_EQ(o.successes, 1);
    auto request = server.lastRequest("/rest/topic/detail.json");
    EXPECT_EQ(entitytest::paramsOf(*request), entitytest::asTexts({ { "topicId", "album-topic-7" }, { "actionType", 0 },
                                                  { "seqId", 0 } }));
    auto songs = album("A7");
    ASSERT_EQ(songs.size(), 3u); // the stale song went, song 3 is there once
    // Index 0 is seqId 3. The pointer equals the row made above, so the song was updated in place
    // and not added again.
    EXPECT_EQ(songs[0], downloaded);
    EXPECT_EQ(songs[0]->title(), "摇篮曲3");
    EXPECT_EQ(songs[0]->localPath(), (ZAVODownloadHandler::getLocalFileDirectory() / "m3.mp3").string());
    EXPECT_EQ(songs[0]->downloadFileName(), "m3.mp3");
    // This is m2, which has no file in the folder and so gets no path.
    EXPECT_FALSE(songs[1]->localPathOptional());
    EXPECT_TRUE(stale->isDeleted());
    EXPECT_EQ(album("B1").size(), 1u);
}

TEST_F(MusicTest, RepliesOfOtherShapes)
{
    auto& ctx = entitytest::context();
    // This path lies outside the music folder, but a path of any kind is enough to keep the row
    // from deletion.
    auto kept = ctx.insert<Music>();
    kept->setMusicId("m3");
    kept->setReferId("A7");
    kept->setLocalPath("/somewhere/m3.mp3");
    // Has no path, so the first case removes it and the count falls from 2 to 1.
    auto plain = ctx.insert<Music>();
    plain->setMusicId("m4");
    plain->setReferId("A7");
    struct Case {
        const char* name;
        Json result;
        size_t songsAfter;
    };
    // The id becomes part of a file name, so this one would lead two folders up.
    Json badName = song(5, "../../evil");
    // The cases run on one store and build on each other, so their order matters: the third adds a
    // second song, and the fourth still counts 2 because it changes nothing.
    const Case cases[] = {
        // Without "musicList" the songs that are not downloaded are gone.
        { "no musicList", { { "referObj", { { "albumId", "A7" } } } }, 1 },
        { "musicList not an array", { { "referObj", { { "albumId", "A7" }, { "musicList", "x" } } } }, 1 },
        // A song id that would step out of the folder gets no local path.
        { "unsafe song id", { { "referObj", { { "albumId", "A7" }, { "musicList", { badName } } } } }, 2 },
        // No album named: nothing is touched.
        { "no referObj", Json::object(), 2 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o;
        refresh(c.result, o);
        EXPECT_EQ(o.successes, 1);
        EXPECT_EQ(album("A7").size(), c.songsAfter);
        EXPECT_FALSE(kept->isDeleted());
        for (auto& s : album("A7")) {
            // The kept row is left out because it may have a path; the check is for the songs that
            // were imported.
            if (s != kept) {
                EXPECT_FALSE(s->localPathOptional());
            }
        }
    }
    Outcome failed;
    // A failed request must not reach the import, so the two songs of the last case are still
    // there.
    server.route("GET", "/rest/topic/detail.json", entitytest::serviceError(-500));
    Music::retrieveAllMusicWithTopicId("t", failed.success(), failed.failure());
    ASSERT_TRUE(wait([&] { return failed.done(); }));
    EXPECT_EQ(failed.error->code, -500);
    EXPECT_EQ(album("A7").size(), 2u);

    Outcome vers;
    // The empty result is enough here, since the reply is not read.
    server.route("GET", "/rest/topic/detail.json", ok(Json::object()));
    Music::retrieveMusicVersSuccess(vers.more(), vers.failure());
    ASSERT_TRUE(wait([&] { return vers.done(); }));
    EXPECT_EQ(vers.hasMore, false);
    EXPECT_TRUE(entitytest::paramsOf(*server.lastRequest("/rest/topic/detail.json")).empty());
}

TEST_F(MusicTest, TheSampleAlbumAndItsDownloadableSongs)
{
    // From here the replies come from the sample files, so ids and titles below are those of that
    // data.
    server.serveFiles(sampleData());
    Outcome o;
    Music::retrieveAllMusicWithTopicId("music-album-01", o.success(), o.failure());
    ASSERT_TRUE(wait([&] { return o.done(); }));
    ASSERT_EQ(o.successes, 1);
    auto songs = album("A1001");
    ASSERT_EQ(songs.size(), 3u);
    // The order is from high to low, so back() is the song with the lowest seqId.
    EXPECT_EQ(songs.back()->title(), "月光下的小船");
    EXPECT_EQ(songs.back()->downloadFileName(), "m1101.mp3");
    // Its file downloads from the stand-in's files.
    bool done = false, ok = false;
    // Both callbacks set `done`, so a failed download ends the wait at once; `ok` tells the two
    // outcomes apart.
    ZAVODownloadHandler::downloadHandler().downloadFileWithUrlString(
        songs.back()->fileUrl(),
        songs.back()->downloadFileName(), nullptr,
        [&](auto&, auto&) {
            done = true;
            ok = true;
        },
        [&](auto&, auto&) { done = true; });
    ASSERT_TRUE(wait([&] { return done; }));
    EXPECT_TRUE(ok);
    // The lookup used by the import now finds the file, so a refresh after this would store its
    // path.
    EXPECT_TRUE(ZAVODownloadHandler::existFileAtLocalWithFileName("m1101.mp3"));
    ZAVODownloadHandler::resetForTests();
}

} // namespace
