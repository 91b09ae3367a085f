#pragma once
// ui::WebDisplayList: what a laid-out page draws, in drawing order, made in
// the web-content process and drawn by the web view: fills (boxes and
// borders, decoration lines), list marks, runs of text in one font and
// colour (each word at the place the layout gave it), pictures by address,
// and clips. It holds no pixels: the app draws the pictures it fetched.
//
// Text is kept as runs, the words of one line in one font and colour with
// the spaces between them, so that the app shapes each run once (WebTextRuns)
// and draws every word where it was measured.
//
// The list comes from another process and is not trusted: fromJson()
// refuses (nothing) a list of bad form, numbers that are no finite
// coordinates, text that is not UTF-8, words outside their run, a clip
// ended that was never begun, or more than kMaxItems items.
#include "platform/foundation/Json.h"
#include "platform/ui/core/Color.h"
#include "platform/ui/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Canvas;
class Image;
class WebTextRuns;

class WebDisplayList {
public:
    static constexpr size_t kMaxItems = 4'000'000;
    // No coordinate lies farther than this from the page's corner.
    static constexpr double kMaxCoordinate = 1e9;

    enum class Kind : uint8_t { Fill, Ellipse, Circle, Text, Picture, Pattern, Clip, EndClip };
    struct Word {
        double x = 0;
        uint32_t from = 0, to = 0; // bytes of the run's text
    };
    struct Item {
        Kind kind = Kind::Fill;
        Rect box;       // the shape, the text's line, the picture's place, the clip
        Color color;
        double fontSize = 0;
        bool bold = false;
        std::string text; // a run's text; a picture's address
        std::vector<Word> words;
    };

    void fill(const Rect& box, const Color& color);
    void ellipse(const Rect& box, const Color& color, bool outline);
    // A word of `width` at `topLeft`, on a line `lineHeight` tall: joined to
    // the last run when it goes on its line in its font and colour.
    void word(std::string_view text, double fontSize, bool bold, const Color& color, Point topLeft, double width,
        double lineHeight);
    void picture(const std::string& url, const Rect& box);
    void pattern(const std::string& url, const Rect& area);
    void clip(const Rect& box);
    void endClip();

    const std::vector<Item>& items() const { return m_items; }
    bool empty() const { return m_items.empty(); }

    // Gives the runs to `runs`, so that each is shaped once, as a whole.
    void addRunsTo(WebTextRuns& runs) const;
    // Draws what meets `area` (page coordinates); pictures as `picture`
    // finds them (null: nothing drawn).
    using PictureSource = std::function<std::shared_ptr<Image>(const std::string& url)>;
    void draw(Canvas& canvas, WebTextRuns& runs, const Rect& area, const PictureSource& picture) const;

    platform::Json toJson() const;
    static std::optional<WebDisplayList> fromJson(const platform::Json& json);

private:
    std::vector<Item> m_items;
};

} // namespace ui
