#include "platform/foundation/Folders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using platform::Folders;

namespace {

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("folders-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path put(const std::string& name, double secondsOld = 0)
    {
        fs::path file = folder / name;
        std::ofstream(file) << "{\"half\": ";
        fs::last_write_time(file, fs::file_time_type::clock::now()
                - std::chrono::duration_cast<fs::file_time_type::duration>(std::chrono::duration<double>(secondsOld)));
        return file;
    }
    // A process number no process has: past the largest the system gives.
    static std::string deadWriter()
    {
        long largest = 4194304;
        std::ifstream("/proc/sys/kernel/pid_max") >> largest;
        return std::to_string(largest + 1);
    }
    fs::path folder;
};

// A settings write cut short (the app killed between the temporary file and
// the rename) leaves ".settings.json.*" behind: the next run's first write
// there takes away what writers no longer running left, and nothing else.
TEST_F(FoldersTest, TheFirstWriteSweepsTheTemporaryFilesOfInterruptedWriters)
{
    const std::string live = std::to_string(::getpid());
    put("settings.json");
    const struct {
        std::string name;
        double secondsOld;
        bool stays;
    } files[] = {
        { ".settings.json." + deadWriter() + ".a1B2c3", 0, false },
        { ".keychain.json." + deadWriter() + ".Zz9yY8", 0, false },
        { ".settings.json.Qw12Er", 3600, false }, // the unnumbered form, long ago
        { ".settings.json." + live + ".x7Y6z5", 3600, true }, // a writer of this run
        { ".settings.json.Fresh1", 0, true }, // unnumbered, maybe being written
        { ".notes.backup", 3600, true }, // no file "notes" beside it: not ours
        { "settings.json.damaged-1700000000", 3600, true },
    };
    for (const auto& f : files)
        put(f.name, f.secondsOld);

    ASSERT_TRUE(Folders::writeAtomically(folder / "settings.json", "{\"whole\": true}"));
    for (const auto& f : files)
        EXPECT_EQ(fs::exists(folder / f.name), f.stays) << f.name;
    std::string written;
    ASSERT_TRUE(Folders::readFile(folder / "settings.json", written));
    EXPECT_EQ(written, "{\"whole\": true}");

    // Its own write leaves nothing beside the file.
    size_t temporaries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        temporaries += name.rfind(".settings.json." + live + ".", 0) == 0;
    }
    EXPECT_EQ(temporaries, 1u) << "only the one put there";
}

TEST_F(FoldersTest, TheSweepLeavesNamesThatOnlyLookAlike)
{
    for (const char* name : { ".settings.json.12.short", ".settings.json..abcdef", ".x.0.abcdef", ".settings.json.1234567890123.abcdef" })
        put(name, 3600);
    EXPECT_EQ(Folders::sweepStaleTemporaries(folder), 0u);
    put(".settings.json." + deadWriter() + ".abcdef");
    EXPECT_EQ(Folders::sweepStaleTemporaries(folder), 1u);
}

} // namespace
