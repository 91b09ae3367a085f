#include "tools/devservice/MediaUploads.h"

#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using devservice::DevServer;
using devservice::MediaUploads;

httplib::Result upload(httplib::Client& c, const std::string& space, const std::string& dir, const std::string& name,
    const std::string& bytes)
{
    httplib::MultipartFormDataItems items {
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
    fs::remove_all(folder);
    {
        DevServer server;
        MediaUploads::install(server, folder);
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
        EXPECT_EQ(c.Get("/media/files/zavoupload/00/00/10/00/20231115/a2.jpg@300w")->status, 404);
        EXPECT_TRUE(fs::exists(folder / "zavoupload" / "00/00/10/00/20231115/a1.jpg"));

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
    MediaUploads::install(again, folder);
    httplib::Client c("127.0.0.1", again.port());
    EXPECT_EQ(c.Get("/media/files/zavoupload/00/00/10/00/20231115/a1.jpg")->body, "JPEGBYTES");
    fs::remove_all(folder);
}

TEST(MediaUploads, TheFolderKeepsItsBoundLettingTheOldestGoFirst)
{
    auto folder = fs::temp_directory_path() / ("zavo-devservice-bound-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const std::string dir = "00/00/10/00/20231115";
    auto fileOf = [&](const std::string& name) { return folder / "zavoupload" / dir / name; };
    auto servedPath = [&](const std::string& name) { return std::string(MediaUploads::kFilesPrefix) + "zavoupload/" + dir + "/" + name; };
    {
        DevServer server;
        MediaUploads::install(server, folder, 10);
        httplib::Client c("127.0.0.1", server.port());
        struct Step {
            const char* name;
            const char* bytes;
            std::vector<const char*> kept; // after the upload, oldest first
        };
        const Step steps[] = {
            { "a.jpg", "aaaa", { "a.jpg" } },
            { "b.jpg", "bbbb", { "a.jpg", "b.jpg" } },
            { "c.jpg", "cccc", { "b.jpg", "c.jpg" } }, // 12 bytes: the oldest goes
            { "b.jpg", "BB", { "c.jpg", "b.jpg" } }, // written again: the newest, counted once
            { "d.jpg", "dddd", { "c.jpg", "b.jpg", "d.jpg" } },
        };
        for (const Step& step : steps) {
            ASSERT_EQ(upload(c, "zavoupload", dir, step.name, step.bytes)->status, 200) << step.name;
            for (const char* name : { "a.jpg", "b.jpg", "c.jpg", "d.jpg" }) {
                bool kept = std::find_if(step.kept.begin(), step.kept.end(), [&](const char* k) { return std::string(k) == name; }) != step.kept.end();
                EXPECT_EQ(fs::exists(fileOf(name)), kept) << "after " << step.name << ": " << name;
                EXPECT_EQ(c.Get(servedPath(name))->status, kept ? 200 : 404) << "after " << step.name << ": " << name;
            }
        }
        // c is 4 days old, b 2, d new: a run started later lets the oldest go first.
        auto now = fs::file_time_type::clock::now();
        fs::last_write_time(fileOf("c.jpg"), now - std::chrono::hours(96));
        fs::last_write_time(fileOf("b.jpg"), now - std::chrono::hours(48));
        fs::last_write_time(fileOf("d.jpg"), now);
    }
    DevServer again;
    MediaUploads::install(again, folder, 6);
    httplib::Client c("127.0.0.1", again.port());
    EXPECT_FALSE(fs::exists(fileOf("c.jpg")));
    EXPECT_EQ(c.Get(servedPath("c.jpg"))->status, 404);
    EXPECT_EQ(c.Get(servedPath("b.jpg"))->body, "BB");
    EXPECT_EQ(c.Get(servedPath("d.jpg"))->body, "dddd");
    fs::remove_all(folder);
}

} // namespace
