#pragma once
// ZAVOLocalMusicListCell: a row of the downloads page: the shared song row
// with a centred title up to 190 points wide and 12-point length and author.
#include "media/music/ZAVOMusicRowCell.h"

class ZAVOLocalMusicListCell final : public ZAVOMusicRowCell {
public:
    static constexpr const char* kReuseIdentifier = "LocalMusicCell";
    ZAVOLocalMusicListCell();
    std::string className() const override { return "ZAVOLocalMusicListCell"; }
};
