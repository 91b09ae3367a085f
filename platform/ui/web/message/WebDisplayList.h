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
// ended that was never begun, or a list past what the main loop can
// afford (the bounds below). Within them, any list the app accepts is held
// in a few tens of megabytes and its first frame drawn in a few tens of
// milliseconds (bench/WebPageBench, the worst lists accepted).
//
// Drawing goes through an index by position, made as the list is read:
// only what meets the area drawn (and the canvas's clip) is looked at, a
// clip is set only for what is drawn inside it and meets the area, and of a
// long line only the words within the area are drawn (so only they are
// shaped). One call draws at most kMaxDrawnPerCall items and words and
// paints at most kMaxOverdraw times the area's pixels: a pile of
// thousands of boxes on one place, which no page shows, is drawn up to
// there.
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
    // What the app accepts. A page within HtmlLimiter's bounds (10,000
    // elements nested 256 deep, 100,000 characters of text) draws a few
    // fills per element, a run per line and style, a word per Chinese
    // character; its longest line (white-space: pre) is its whole text.
    static constexpr size_t kMaxItems = 200'000;
    static constexpr size_t kMaxClipDepth = 256;
    static constexpr size_t kMaxRunBytes = 256 * 1024;
    // A word longer than 64 characters is broken between any two; a
    // character with all its marks stays far below this.
    static constexpr size_t kMaxWordBytes = 4 * 1024;
    static constexpr size_t kMaxWords = 150'000;
    static constexpr size_t kMaxTextBytes = 4 * 1024 * 1024; // runs and addresses
    // No coordinate lies farther than this from the page's corner.
    static constexpr double kMaxCoordinate = 1e9;
    // What one draw() does at most.
    static constexpr size_t kMaxDrawnPerCall = 5'000;
    static constexpr double kMaxOverdraw = 32;

    enum class Kind : uint8_t { Fill, Ellipse, Circle, Text, Picture, Pattern, Clip, EndClip };
    struct Word {
        double x = 0;
        uint32_t from = 0, to = 0; // bytes of the run's text
    };
    // Small, as a list holds up to kMaxItems of them.
    struct Item {
        Kind kind = Kind::Fill;
        bool bold = false;
        uint32_t rgba = 0; // the colour, a byte a channel
        Rect box;          // the shape, the text's line, the picture's place, the clip
        double fontSize = 0;
        std::string text; // a run's text; a picture's address
        std::vector<Word> words;
        Color color() const;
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

    // Gives the runs to `runs`, so that each is shaped once (a long one
    // in pieces, as its words are drawn).
    void addRunsTo(WebTextRuns& runs) const;
    // The runs given to a WebTextRuns of their own where the list was read
    // (off the main loop, as the index), taken by the page that shows it:
    // none once taken, nor for a list made here.
    std::shared_ptr<WebTextRuns> takeRuns() { return std::move(m_runs); }
    // Draws what meets `area` (page coordinates) within the canvas's clip;
    // pictures as `picture` finds them (null: nothing drawn). Returns how
    // many items it looked at (for tests and benchmarks: the index's work).
    using PictureSource = std::function<std::shared_ptr<Image>(const std::string& url)>;
    size_t draw(Canvas& canvas, WebTextRuns& runs, const Rect& area, const PictureSource& picture) const;
    // Tests: draw() looks at every item in turn, as it did before the
    // index, and draws every word of a line that meets the area.
    static void setWalksEveryItemForTesting(bool walks);

    platform::Json toJson() const;
    static std::optional<WebDisplayList> fromJson(const platform::Json& json);

    // Reads a list item by item, as its JSON text is parsed, so that the
    // whole list is never held as JSON values (WebPageLayout::fromText).
    class Reader {
    public:
        Reader();
        // One item; false once the list is refused.
        bool add(platform::Json& item);
        std::optional<WebDisplayList> finish();

    private:
        std::unique_ptr<WebDisplayList> m_list;
        size_t m_clips = 0;
        size_t m_textBytes = 0;
        size_t m_words = 0;
        bool m_failed = false;
    };

private:
    struct Index;
    const Index& index() const;
    // Items were added: what was made of the earlier ones is made again.
    void changed();

    std::vector<Item> m_items;
    // Made as the list is read (or at the first drawing of a list made
    // here); never changed once made, so copies share it.
    mutable std::shared_ptr<const Index> m_index;
    std::shared_ptr<WebTextRuns> m_runs;
};

} // namespace ui
