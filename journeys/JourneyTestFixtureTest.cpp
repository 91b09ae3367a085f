// The journeys' own fixture, as a reader of a failed journey meets it: a
// journey made to fail runs in a process of its own (this program again,
// the made-to-fail journeys registered only there), and what it printed is
// read. Its failure names the journey's line, not the fixture's, shows what
// the screen showed, and is the only one: the steps after it are not taken
// (each would wait its whole time, then fail again).
#include "journeys/JourneyTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Set in the process that runs the journeys made to fail.
constexpr const char* kMadeToFailVariable = "ZAVO_JOURNEY_MADE_TO_FAIL";

// A step that never comes: the journey goes no further.
class StepNeverComes : public JourneyTestFixture {
public:
    static constexpr unsigned kFailingLine = __LINE__ + 7;
    void TestBody() override
    {
        launch();
        tap("取消");
        see("首页");
        static_assert(__LINE__ + 1 == kFailingLine);
        see("一段从不出现的文字", 2);
        std::cout << "the journey went on" << std::endl;
        tap("另一段从不出现的文字");
    }
};

// A step's own check (nothing takes typing) fails at the journey's line.
class StepsOwnCheckFails : public JourneyTestFixture {
public:
    static constexpr unsigned kFailingLine = __LINE__ + 6;
    void TestBody() override
    {
        launch();
        tap("取消");
        static_assert(__LINE__ + 1 == kFailingLine);
        type("没有输入框");
        std::cout << "the journey went on" << std::endl;
        see("一段从不出现的文字");
    }
};

// The journey's own check fails: it shows the screen and stops there.
class JourneysCheckFails : public JourneyTestFixture {
public:
    static constexpr unsigned kFailingLine = __LINE__ + 6;
    void TestBody() override
    {
        launch();
        tap("取消");
        static_assert(__LINE__ + 1 == kFailingLine);
        EXPECT_TRUE(shows("互相关注"));
        std::cout << "the journey went on" << std::endl;
        see("一段从不出现的文字");
    }
};

struct MadeToFail {
    const char* name;
    unsigned failingLine;
    const char* says;
};

const std::vector<MadeToFail>& madeToFail()
{
    static const std::vector<MadeToFail> journeys {
        { "StepNeverComes", StepNeverComes::kFailingLine, "never came: \"一段从不出现的文字\"" },
        { "StepsOwnCheckFails", StepsOwnCheckFails::kFailingLine, "nothing takes typing" },
        { "JourneysCheckFails", JourneysCheckFails::kFailingLine, "shows(\"互相关注\")" },
    };
    return journeys;
}

template<typename Journey>
void registerMadeToFail(const char* name)
{
    testing::RegisterTest("MadeToFail", name, nullptr, nullptr, __FILE__, __LINE__,
        []() -> JourneyTestFixture* { return new Journey; });
}

// Registered before the tests run, only in the process that runs them.
const bool registered = [] {
    if (!std::getenv(kMadeToFailVariable))
        return false;
    registerMadeToFail<StepNeverComes>("StepNeverComes");
    registerMadeToFail<StepsOwnCheckFails>("StepsOwnCheckFails");
    registerMadeToFail<JourneysCheckFails>("JourneysCheckFails");
    return true;
}();

// What the journey named `name` printed, run alone in a process of its own.
std::string runMadeToFail(const std::string& name)
{
    ::setenv(kMadeToFailVariable, "1", 1);
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string command = "'" + program + "' --gtest_filter=MadeToFail." + name + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    ::unsetenv(kMadeToFailVariable);
    return out;
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(JourneyTestFixtureTest, AFailedStepNamesTheJourneysLineShowsTheScreenAndEndsTheJourney)
{
    ASSERT_FALSE(registered) << "the made-to-fail journeys run only in a process of their own";
    for (const auto& journey : madeToFail()) {
        SCOPED_TRACE(journey.name);
        const std::string out = runMadeToFail(journey.name);
        ASSERT_NE(out.find("[ RUN      ] MadeToFail." + std::string(journey.name)), std::string::npos) << out;
        const std::string failure = std::string(__FILE__) + ":" + std::to_string(journey.failingLine) + ": Failure";
        const size_t at = out.find(failure);
        ASSERT_NE(at, std::string::npos) << "the failure names the journey's line\n" << out;
        const std::string after = out.substr(at);
        EXPECT_NE(after.find(journey.says), std::string::npos) << out;
        EXPECT_NE(after.find("on screen:\n  "), std::string::npos) << "the failure shows the screen\n" << out;
        EXPECT_NE(after.find("\n  首页"), std::string::npos) << "the screen's texts\n" << out;
        EXPECT_EQ(occurrences(out, ": Failure"), 1u) << "one failure, the first\n" << out;
        EXPECT_EQ(out.find("the journey went on"), std::string::npos) << "the journey ends at its failure\n" << out;
        EXPECT_NE(out.find("[  FAILED  ] MadeToFail." + std::string(journey.name)), std::string::npos) << out;
    }
}

} // namespace
