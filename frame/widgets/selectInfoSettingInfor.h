#pragma once
// selectInfoSettingInfor: how a selection sheet behaves, passed by value.
struct selectInfoSettingInfor {
    bool closeOnViewTap = false;   // a tap on the sheet outside its controls closes it
    bool defaultSelectAll = false; // every tile starts selected
    bool singleSelect = false;     // at most one tile is selected
};
