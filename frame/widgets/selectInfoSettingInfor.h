#pragma once
// selectInfoSettingInfor: how a selection sheet behaves, passed by value.
#include <cstdint>

struct selectInfoSettingInfor {
    bool closeOnViewTap = false;   // a tap on the sheet outside its controls closes it
    bool defaultSelectAll = false; // every tile starts selected
    bool singleSelect = false;     // at most one tile is selected
    int64_t selectedIndex = -1;    // a tile that starts selected (the current choice), -1 none
};
