#pragma once
// The request types that entity operations pass to ZAVOEntityListImport: the
// number of the shared HTTP client a call goes through (ZAVONetWorkManage
// lists all eight).
namespace ZAVORequestType {

// ZAVOHttpBasicRequest: the service's own API, where most entities live.
inline constexpr int kBasic = 2;
// ZAVOHttpMarketRequest: the market's open API.
inline constexpr int kMarket = 4;

} // namespace ZAVORequestType
