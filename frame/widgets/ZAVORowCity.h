#pragma once
// ZAVORowCity: the city a list row shows for a "province-city[-district]"
// text: its second part; a text without "-" shows whole, no text at all
// shows "未知". The question row and the home feed's post row show it so.
#include <optional>
#include <string>

class ZAVORowCity {
public:
    static constexpr const char* kUnknownCity = "未知";

    static std::string shown(const std::optional<std::string>& city);
};
