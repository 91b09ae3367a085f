#pragma once
// The view that shows a movie player's frames, aspect-fit in its bounds on
// a black ground, turned as the stream asks, drawn through cairo whenever
// the player moves to another frame. A view without a player, or before its
// first frame, shows the black ground.
#include "platform/media/MoviePlayer.h"
#include "platform/ui/core/View.h"
#include "platform/ui/images/Image.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::media {

class MoviePlayerView : public ui::View {
public:
    explicit MoviePlayerView(ui::Rect frame);
    ~MoviePlayerView() override;

    void setPlayer(std::shared_ptr<MoviePlayer> player);
    const std::shared_ptr<MoviePlayer>& player() const { return m_player; }
    // Where the picture lies in the bounds (empty without a frame).
    ui::Rect videoRect() const;
    // Frames drawn so far (benchmarks).
    int64_t framesDrawn() const { return m_drawn; }

    std::string className() const override { return "MoviePlayerView"; }

    // Draws one frame aspect-fit into `rect` (shared with the camera preview).
    static void drawFrame(ui::Canvas& canvas, const VideoFrame& frame, const ui::Rect& rect, bool fill = false);
    // The frame's pixels as an opaque picture of scale 1 (a still, a
    // cover); none when no surface could be made.
    static std::shared_ptr<ui::Image> imageOfFrame(const VideoFrame& frame);
    static ui::Rect fittedRect(const VideoFrame& frame, const ui::Rect& rect, bool fill = false);

protected:
    void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;

private:
    std::shared_ptr<MoviePlayer> m_player;
    int64_t m_drawn = 0;
};

} // namespace platform::media
