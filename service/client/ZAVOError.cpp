#include "service/client/ZAVOError.h"

#include <map>

namespace {
const std::map<long, const char*>& table()
{
    static const std::map<long, const char*> messages {
        { -400, "服务器网络故障" },
        { -403, "帐号验证失败" },
        { -500, "服务器数据库错误" },
        { -501, "参数错误" },
        { -502, "服务器IO错误" },
        { -503, "数据库中存在重复记录" },
        { -1001, "回复已经被删除" },
        { -1002, "用户不存在" },
        { -1003, "金币不足" },
        { -1004, "不能删除别人的回复" },
        { -1005, "不能删除别人的提问" },
        { -1006, "提问已经被删除" },
        { -1007, "您已赞过此回复" },
        { -1008, "提问者不是您，无法采纳" },
        { -1009, "该问题已经有被采纳的答案" },
        { -1010, "该email已经被注册" },
        { -1011, "您的登录密码错误" },
        { -1012, "网络异常, 请稍后重试!" },
        { -1013, "今天您已经签到过了" },
        { -1028, "同一台手机不能采纳" },
        { -1029, "自已不能采纳自己" },
        { -1031, "该手机号码已经注册过" },
        { -1032, "验证码错误" },
        { -1033, "获取验证码次数过多" },
        { -1034, "验证码已失效，请重新获取" },
        { -1041, "禾币小于最少兑换量" },
        { -1060, "试用商品没找到" },
        { -1068, "服务商品库存不足" },
        { -1069, "超出限购数量" },
    };
    return messages;
}
} // namespace

ZAVOError::ZAVOError(long c)
    : platform::Error(kDomain, c, descriptionForCode(c).value_or(std::string()))
{
}

ZAVOError ZAVOError::errorWithCode(long code)
{
    return ZAVOError(code);
}

std::optional<std::string> ZAVOError::descriptionForCode(long code)
{
    if (code == kUnreadableCode)
        return std::string(kUnreadableMessage);
    auto it = table().find(code);
    if (it == table().end())
        return std::nullopt;
    return std::string(it->second);
}

std::string ZAVOError::localizedDescription() const
{
    std::string message = platform::Error::localizedDescription();
    if (message.empty())
        message = "(null)";
    return message + ". (" + domain + " error " + std::to_string(code) + ".)";
}
