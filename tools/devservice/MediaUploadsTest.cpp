#include "tools/devservice/MediaUploads.h"

#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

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

} // namespace
