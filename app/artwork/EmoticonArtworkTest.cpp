// The emoticon pictures kept in resources/ show the feeling of their names
// in resources/emoticons.json: the shape of the mouth as drawn (its middle
// lower than its ends for a smile, higher for a frown), and tears.
#include "platform/foundation/Json.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

enum class Mouth { Happy, Sad, Neutral, Small };

const char* mouthName(Mouth mouth)
{
    switch (mouth) {
    case Mouth::Happy: return "happy";
    case Mouth::Sad: return "sad";
    case Mouth::Neutral: return "neutral";
    case Mouth::Small: return "small";
    }
    return "";
}

struct Feeling {
    Mouth mouth;
    bool tears = false;
};

const std::map<std::string, Feeling>& feelings()
{
    static const std::map<std::string, Feeling> table {
        { "微笑", { Mouth::Happy } },
        { "大笑", { Mouth::Happy } },
        { "害羞", { Mouth::Happy } },
        { "流泪", { Mouth::Sad, true } },
        { "可爱", { Mouth::Happy } },
        { "惊讶", { Mouth::Small } },
        { "生气", { Mouth::Sad } },
        { "爱心", { Mouth::Happy } },
        { "亲亲", { Mouth::Small } },
        { "加油", { Mouth::Happy } },
        { "晕", { Mouth::Neutral } },
        { "睡觉", { Mouth::Neutral } },
        { "得意", { Mouth::Happy } },
        { "委屈", { Mouth::Sad, true } },
        { "鼓掌", { Mouth::Happy } },
        { "点赞", { Mouth::Happy } },
    };
    return table;
}

std::string resources()
{
    const char* folder = std::getenv("ZAVO_RESOURCES");
    return folder ? folder : "resources";
}

// resources/emoticons.json: each emoticon's name to its picture's name
// (null when it cannot be read).
platform::Json emoticonTable()
{
    std::ifstream file(resources() + "/emoticons.json");
    std::stringstream text;
    text << file.rdbuf();
    auto parsed = platform::parseJson(text.str());
    return parsed ? *parsed : platform::Json();
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// What a face of 24 points at scale 2 shows.
class Picture {
public:
    explicit Picture(const std::string& path)
        : m_surface(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy)
    {
    }
    bool loaded() const
    {
        return cairo_surface_status(m_surface.get()) == CAIRO_STATUS_SUCCESS
            && cairo_image_surface_get_format(m_surface.get()) == CAIRO_FORMAT_ARGB32
            && cairo_image_surface_get_width(m_surface.get()) == 48 && cairo_image_surface_get_height(m_surface.get()) == 48;
    }
    // The brown pen of the eyes and mouth (not the outline, cheeks or tears).
    bool pen(int x, int y) const
    {
        auto [r, g, b, a] = pixel(x, y);
        return a > 200 && r < 160 && g < 120 && b < 80;
    }
    bool tear(int x, int y) const
    {
        auto [r, g, b, a] = pixel(x, y);
        return a > 200 && b > 200 && r < 130;
    }
    // The lowest row of pen in the mouth's band (13 to 22 points down) at
    // columns x and x + 1.
    std::optional<int> mouthBottom(int x) const
    {
        for (int y = 43; y >= 26; --y)
            if (pen(x, y) || pen(x + 1, y))
                return y;
        return std::nullopt;
    }

private:
    struct Rgba {
        int r, g, b, a;
    };
    Rgba pixel(int x, int y) const
    {
        const unsigned char* row = cairo_image_surface_get_data(m_surface.get()) + y * cairo_image_surface_get_stride(m_surface.get());
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        int a = int(v >> 24);
        // Premultiplied: back to plain colours.
        auto plain = [a](uint32_t c) { return a ? int(c * 255 / uint32_t(a)) : 0; };
        return { plain((v >> 16) & 0xff), plain((v >> 8) & 0xff), plain(v & 0xff), a };
    }
    Surface m_surface;
};

// The mouth's middle against its ends, a quarter of the face's width out.
Mouth mouthOf(const Picture& picture)
{
    auto middle = picture.mouthBottom(23);
    auto left = picture.mouthBottom(16);
    auto right = picture.mouthBottom(30);
    if (!middle || !left || !right)
        return Mouth::Small;
    double lift = *middle - (*left + *right) / 2.0;
    if (lift >= 2)
        return Mouth::Happy;
    if (lift <= -2)
        return Mouth::Sad;
    return Mouth::Neutral;
}

bool hasTears(const Picture& picture)
{
    int count = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            count += picture.tear(x, y);
    return count > 10;
}

TEST(EmoticonArtwork, EachPictureShowsTheFeelingOfItsName)
{
    const platform::Json table = emoticonTable();
    ASSERT_TRUE(table.is_object()) << resources();
    EXPECT_EQ(table.size(), feelings().size()) << "every emoticon has its feeling here";
    for (const auto& [name, value] : table.items()) {
        SCOPED_TRACE(name);
        auto feeling = feelings().find(name);
        ASSERT_NE(feeling, feelings().end());
        ASSERT_TRUE(value.is_string());
        Picture picture(resources() + "/images/" + value.get<std::string>() + "@2x.png");
        ASSERT_TRUE(picture.loaded());
        EXPECT_STREQ(mouthName(mouthOf(picture)), mouthName(feeling->second.mouth));
        EXPECT_EQ(hasTears(picture), feeling->second.tears);
    }
}

TEST(EmoticonArtwork, NoTwoEmoticonsShareAPicture)
{
    const platform::Json table = emoticonTable();
    ASSERT_TRUE(table.is_object()) << resources();
    std::map<std::string, std::string> byContent;
    for (const auto& [name, value] : table.items()) {
        ASSERT_TRUE(value.is_string());
        std::ifstream picture(resources() + "/images/" + value.get<std::string>() + "@2x.png", std::ios::binary);
        ASSERT_TRUE(picture) << name;
        std::stringstream bytes;
        bytes << picture.rdbuf();
        auto [at, added] = byContent.emplace(bytes.str(), name);
        EXPECT_TRUE(added) << name << " is drawn as " << at->second;
    }
}

} // namespace
