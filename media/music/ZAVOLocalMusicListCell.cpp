/*
 * Builds the downloads page's song row from the shared row cell.
 */
#include "media/music/ZAVOLocalMusicListCell.h"

ZAVOLocalMusicListCell::ZAVOLocalMusicListCell()
    : ZAVOMusicRowCell(kReuseIdentifier, { 190, 12, 12, true })
{
}
