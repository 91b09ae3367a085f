#pragma once
// What the player pages ask of their rows: showing whether the row's song
// is the one playing (the mark on its picture), kept in the song itself.
#include <cstdint>

class ZAVOMusicPlayStatusCell {
public:
    virtual ~ZAVOMusicPlayStatusCell() = default;
    virtual void setPlayStatus(int32_t playStatus) = 0;
};
