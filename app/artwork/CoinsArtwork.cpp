#include "app/artwork/CoinsArtwork.h"

bool drawCoinsArtwork(const std::string& out, ArtworkDraw draw)
{
    (void)out;
    (void)draw;
    return true;
}
