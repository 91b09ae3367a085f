/*
 * Drives the upload storage over HTTP on local servers and checks both the replies and the files
 * left on disk. The helpers keep one set of logins and one token per uid for the whole process, so
 * a token still holds when a test starts a second server on the same folder. Each test clears and
 * uses a temporary folder of its own. The bounds are set to a few bytes, so every removal can be
 * worked out by hand.
 */
#include "tools/devservice/MediaUploads.h"

#include "tools/devservice/DevServer.h"
#include "tools/devservice/Sessions.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using devservice::DevServer;
using devservice::MediaUploads;
using devservice::Sessions;

const int64_t kUploader = 100231;

// The logins of the tests' stand-ins: kUploader signed in.
std::shared_ptr<Sessions> uploadSessions()
{
    // Made once and shared by all the servers of the process; a fresh object for a test's second
    // run would not know the tokens `uploadTokenOf` has cached.
    static auto made = std::make_shared<Sessions>();
    return made;
}
std::string uploadTokenOf(int64_t uid)
{
    static std::map<int64_t, std::string> tokens;
    std::string& token = tokens[uid];
    if (token.empty())
        token = uploadSessions()->issue(uid);
    return token;
}

httplib::Result upload(httplib::Client& c, const std::string& space, const std::string& dir, const std::string& name,
    const std::string& bytes, int64_t uid = kUploader, std::optional<std::string> token = std::nullopt)
{
    // Only nullopt selects the issued token: an explicit empty string is sent as it is. `value_or`
    // evaluates its argument either way, so `uploadTokenOf(uid)` runs even when another token is
    // given.
    httplib::MultipartFormDataItems items {
        { "uid", std::to_string(uid), "", "" },
        { "token", token.value_or(uploadTokenOf(uid)), "", "" },
        { "space", space, "", "" },
        { "dir", dir, "", "" },
        { "name", name, "", "" },
        { "file", bytes, name, "image/jpeg" },
    };
    return c.Post(MediaUploads::kUploadPath, items);
}

TEST(MediaUploads, KeepsUploadsUnderSafeNamesAndServesThemBack)
{
    auto folder = fs::temp_directory_path() / ("zavo-devservice-uploads-" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart; clearing the folder first drops what an earlier
    // run with the same id may have left, which the server would otherwise serve.
    fs::remove_all(folder);
    {
        DevServer server;
        MediaUploads::install(server, folder, uploadSessions());
        httplib::Client c("127.0.0.1", server.port());
        auto ok = upload(c, "zavoupload", "00/00/10/00/20231115", "a1.jpg", "JPEGBYTES");
        ASSERT_EQ(ok->status, 200);
        auto reply = nlohmann::json::parse(ok->body);
        EXPECT_EQ(reply["url"], server.url("media/files/zavoupload/00/00/10/00/20231115/a1.jpg"));
        EXPECT_EQ(reply["size"], 9);
        EXPECT_EQ(c.Get("/media/files/zavoupload/00/00/10/00/20231115/a1.jpg")->body, "JPEGBYTES");
        // At the sizes the app asks a list picture or a video's cover at.
        for (const char* size : { "@300w", "@375w_281h" }) {
            auto sized = c.Get(std::string("/media/files/zavoupload/00/00/10/00/20231115/a1.jpg") + size);
            ASSERT_TRUE(sized) << size;
            EXPECT_EQ(sized->status, 200) << size;
            EXPECT_EQ(sized->body, "JPEGBYTES") << size;
        }
        // The size suffix must not hide a missing file: the name before it still has to be kept.
        EXPECT_EQ(c.Get("/media/files/zavoupload/00/00/10/00/20231115/a2.jpg@300w")->status, 404);
        EXPECT_TRUE(fs::exists(folder / "zavoupload" / "00/00/10/00/20231115/a1.jpg"));

        // Each case spoils one field: folders that climb, a slash in the name, a space of "..", an
        // empty component between slashes, no folder at all, a name with a leading dot.
        for (auto [space, dir, name] : { std::tuple { "zavoupload", "../..", "x.jpg" },
                 std::tuple { "zavoupload", "a", "../x.jpg" }, std::tuple { "..", "a", "x.jpg" },
                 std::tuple { "zavoupload", "a//b", "x.jpg" }, std::tuple { "zavoupload", "", "x.jpg" },
                 std::tuple { "zavoupload", "a", ".hidden" } }) {
            SCOPED_TRACE(std::string(space) + "|" + dir + "|" + name);
            EXPECT_EQ(upload(c, space, dir, name, "x")->status, 400);
        }
    }
    // A new run serves what the last one kept.
    DevServer again;
    MediaUploads::install(again, folder, uploadSessions());
    httplib::Client c("127.0.0.1", again.port());
    EXPECT_EQ(c.Get("/media/files/zavoupload/00/00/10/00/20231115/a1.jpg")->body, "JPEGBYTES");
    fs::remove_all(folder);
}

// Past the folder's bound the uploader's own oldest files make room; a run
// started later serves every file kept, whatever its bound, and makes room
// the same way.
TEST(MediaUploads, TheFolderKeepsItsBoundLettingTheUploadersOldestGoFirst)
{
    auto folder = fs::temp_directory_path() / ("zavo-devservice-bound-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const std::string dir = "00/00/10/00/20231115";
    auto fileOf = [&](const std::string& name) { return folder / "zavoupload" / dir / name; };
    auto servedPath = [&](const std::string& name) { return std::string(MediaUploads::kFilesPrefix) + "zavoupload/" + dir + "/" + name; };
    {
        DevServer server;
        // The limits are folder bytes, account bytes and account files, in that order: only the
        // folder's 10 bytes can be reached here.
        MediaUploads::install(server, folder, uploadSessions(), { 10, 1000, 1000 });
        httplib::Client c("127.0.0.1", server.port());
        struct Step {
            const char* name;
            const char* bytes;
            std::vector<const char*> kept; // after the upload, oldest first
        };
        // Traced against 10 bytes: a and b make 8; c would make 12, so a goes and 8 remain.
        // Writing b again takes off its 4 and adds 2, giving 6, and moves it behind c. Then d
        // brings the folder to exactly 10, which still fits, so nothing goes.
        const Step steps[] = {
            { "a.jpg", "aaaa", { "a.jpg" } },
            { "b.jpg", "bbbb", { "a.jpg", "b.jpg" } },
            { "c.jpg", "cccc", { "b.jpg", "c.jpg" } }, // 12 bytes: her oldest goes
            { "b.jpg", "BB", { "c.jpg", "b.jpg" } }, // written again: the newest, counted once
            { "d.jpg", "dddd", { "c.jpg", "b.jpg", "d.jpg" } },
        };
        for (const Step& step : steps) {
            ASSERT_EQ(upload(c, "zavoupload", dir, step.name, step.bytes)->status, 200) << step.name;
            for (const char* name : { "a.jpg", "b.jpg", "c.jpg", "d.jpg" }) {
                // Compared as strings, since `==` on two `const char*` would compare addresses.
                bool kept = std::find_if(step.kept.begin(), step.kept.end(), [&](const char* k) { return std::string(k) == name; }) != step.kept.end();
                EXPECT_EQ(fs::exists(fileOf(name)), kept) << "after " << step.name << ": " << name;
                EXPECT_EQ(c.Get(servedPath(name))->status, kept ? 200 : 404) << "after " << step.name << ": " << name;
            }
        }
        // Eleven bytes pass the bound of 10 even in an empty folder, so the refusal has to come
        // before any file is removed.
        EXPECT_EQ(upload(c, "zavoupload", dir, "e.jpg", "eeeeeeeeeee")->status, 507) << "past the bound with all of hers gone";
        EXPECT_EQ(c.Get(servedPath("d.jpg"))->body, "dddd") << "a refused upload removes nothing";
        // c is 4 days old, b 2, d new: a run started later knows the oldest.
        auto now = fs::file_time_type::clock::now();
        fs::last_write_time(fileOf("c.jpg"), now - std::chrono::hours(96));
        fs::last_write_time(fileOf("b.jpg"), now - std::chrono::hours(48));
        fs::last_write_time(fileOf("d.jpg"), now);
    }
    DevServer again;
    // The kept files hold 4 + 2 + 4 = 10 bytes, over this run's 8, and are served all the same.
    // The upload of 2 bytes would make 12; removing c's 4 brings that to exactly 8, so b and d
    // stay.
    MediaUploads::install(again, folder, uploadSessions(), { 8, 1000, 1000 });
    httplib::Client c("127.0.0.1", again.port());
    EXPECT_EQ(c.Get(servedPath("c.jpg"))->body, "cccc") << "served, though the folder is past its bound";
    ASSERT_EQ(upload(c, "zavoupload", dir, "f.jpg", "ff")->status, 200);
    EXPECT_FALSE(fs::exists(fileOf("c.jpg"))) << "her oldest made room";
    EXPECT_EQ(c.Get(servedPath("c.jpg"))->status, 404);
    EXPECT_EQ(c.Get(servedPath("b.jpg"))->body, "BB");
    EXPECT_EQ(c.Get(servedPath("d.jpg"))->body, "dddd");
    EXPECT_EQ(c.Get(servedPath("f.jpg"))->body, "ff");
    fs::remove_all(folder);
}

// Uploads are a signed-in user's, bounded per account: one account's
// uploads let her own oldest go, never another's, and never write over
// another's file.
TEST(MediaUploads, EachAccountUploadsSignedInWithinItsOwnBound)
{
    auto folder = fs::temp_directory_path() / ("zavo-devservice-accounts-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const int64_t other = 100872;
    const std::string dir = "00/00/10/00/20231116";
    auto served = [&](const std::string& name) { return std::string(MediaUploads::kFilesPrefix) + "zavoupload/" + dir + "/" + name; };
    {
        DevServer server;
        // Here the account's bounds are the tight ones, 10 bytes and 3 files; the folder's 1000
        // bytes are never reached.
        MediaUploads::install(server, folder, uploadSessions(), { 1000, 10, 3 });
        httplib::Client c("127.0.0.1", server.port());
        struct Case {
            const char* what;
            std::function<int()> send;
            int status;
        };
        // Each `send` is a lambda so that its upload runs in the loop, right before the check that
        // nothing was stored. The second case sends a token issued to another uid: a token counts
        // only together with its own uid.
        const Case refused[] = {
            { "no token", [&] { return upload(c, "zavoupload", dir, "x.jpg", "x", kUploader, "")->status; }, 403 },
            { "another user's token", [&] { return upload(c, "zavoupload", dir, "x.jpg", "x", kUploader, uploadTokenOf(other))->status; }, 403 },
            { "the guest uid with a made-up token", [&] { return upload(c, "zavoupload", dir, "x.jpg", "x", Sessions::kGuestUid, "made-up")->status; }, 403 },
        };
        for (const Case& r : refused) {
            EXPECT_EQ(r.send(), r.status) << r.what;
            EXPECT_EQ(c.Get(served("x.jpg"))->status, 404) << r.what;
        }
        ASSERT_EQ(upload(c, "zavoupload", dir, "other.jpg", "oooooooo", other)->status, 200);
        // Four bytes would fit her allowance, so the 403 comes from who owns the name and not from
        // a bound.
        EXPECT_EQ(upload(c, "zavoupload", dir, "other.jpg", "mine", kUploader)->status, 403) << "another's file is not written over";
        EXPECT_EQ(c.Get(served("other.jpg"))->body, "oooooooo");
        // Her bytes: 6 + 6 passes 10, her first goes.
        ASSERT_EQ(upload(c, "zavoupload", dir, "a.jpg", "aaaaaa")->status, 200);
        ASSERT_EQ(upload(c, "zavoupload", dir, "b.jpg", "bbbbbb")->status, 200);
        EXPECT_EQ(c.Get(served("a.jpg"))->status, 404);
        EXPECT_EQ(c.Get(served("b.jpg"))->status, 200);
        // Her files: empty ones count; the fourth lets her oldest go.
        for (const char* name : { "e1.jpg", "e2.jpg", "e3.jpg" })
            ASSERT_EQ(upload(c, "zavoupload", dir, name, "")->status, 200) << name;
        // With b, e1 and e2 she has three files; e3 would be the fourth, so b goes. Her bytes are
        // only 6 by then, so the file count alone decides.
        EXPECT_EQ(c.Get(served("b.jpg"))->status, 404);
        EXPECT_EQ(c.Get(served("e1.jpg"))->status, 200);
        EXPECT_EQ(c.Get(served("other.jpg"))->body, "oooooooo") << "another's upload stays";
    }
    fs::remove_all(folder);
}

} // namespace
