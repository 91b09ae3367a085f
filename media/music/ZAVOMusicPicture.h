#pragma once
// The pictures of the music pages (album covers, song thumbnails): the
// placeholder at once, then the picture from its address (failed addresses
// tried again, behind other loads), cross-dissolved in over 0.75 s unless it
// came from the memory cache.
#include <memory>
#include <string>

class TopicMusic;
namespace ui {
class ImageView;
}

namespace ZAVOMusicPicture {

constexpr const char* kPlaceholder = "儿歌默认图";
constexpr double kDissolveSeconds = 0.75;

void setPicture(const std::shared_ptr<ui::ImageView>& view, const std::string& url);
// An album's cover: its first attachment's stored picture, else the picture
// at its address; the placeholder for an album without one.
void setAlbumCover(const std::shared_ptr<ui::ImageView>& view, const TopicMusic* album);

} // namespace ZAVOMusicPicture
