#include "service/client/ZAVOError.h"

#include <gtest/gtest.h>

TEST(ZAVOError, CodesWithAndWithoutMessages)
{
    struct Case {
        long code;
        const char* message; // null: no entry
    };
    const Case cases[] = {
        { -1033, "获取验证码次数过多" },
        { -1034, "验证码已失效，请重新获取" },
        { -1002, "用户不存在" },
        { -1028, "同一台手机不能采纳" },
        { -1029, "自已不能采纳自己" },
        { -1012, "网络异常, 请稍后重试!" },
        { -400, "服务器网络故障" },
        { -1069, "超出限购数量" },
        { -1030, nullptr },
        { -1014, nullptr },
        { -1027, nullptr },
        { -7, nullptr },
        { 0, nullptr },
        { 1002, nullptr },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto error = ZAVOError::errorWithCode(c.code);
        EXPECT_EQ(error.domain, "KRNetworkingErrorDomain");
        EXPECT_EQ(error.code, c.code);
        if (c.message) {
            EXPECT_EQ(ZAVOError::descriptionForCode(c.code), c.message);
            EXPECT_EQ(error.userInfo, (platform::Json { { "NSLocalizedDescription", c.message } }));
        } else {
            EXPECT_FALSE(ZAVOError::descriptionForCode(c.code));
            EXPECT_TRUE(error.userInfo.empty());
        }
    }
}

TEST(ZAVOError, TheTableHoldsTwentyNineCodes)
{
    int withMessage = 0;
    for (long code = -5000; code <= 5000; ++code)
        withMessage += ZAVOError::descriptionForCode(code).has_value();
    EXPECT_EQ(withMessage, 29);
}

TEST(ZAVOError, LocalizedDescriptionNamesMessageDomainAndCode)
{
    EXPECT_EQ(ZAVOError::errorWithCode(-403).localizedDescription(),
        "帐号验证失败. (KRNetworkingErrorDomain error -403.)");
    EXPECT_EQ(ZAVOError::errorWithCode(-7).localizedDescription(),
        "(null). (KRNetworkingErrorDomain error -7.)");
    // Screens read the bare message through the platform error.
    const platform::Error& asPlatform = ZAVOError::errorWithCode(-1002);
    EXPECT_EQ(asPlatform.localizedDescription(), "用户不存在");
}
