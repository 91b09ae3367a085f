#pragma once
// ZAVOLongTextView: a scroll view that shows one user's text whole, however
// long, and lays out only the part near what shows. A text of a megabyte
// laid out whole holds the main loop for seconds to minutes (right-to-left
// overrides, thousands of links kept whole); one screen of it takes
// milliseconds.
//
// The text is cut into pieces of at most kPieceUnits UTF-16 units: after a
// line break or a space near a piece's end when there is one, else before
// an emoticon code that would be cut, never inside a character (a
// surrogate pair or a combining sequence). A piece is laid out (one link
// label styled by the view's styler) only while it lies within a screen of
// the visible area; until it first does it holds a place estimated from its
// length, and it keeps its measured height afterwards. When a measured
// height differs from its estimate the pieces below move, and when the
// piece lies wholly above what shows the offset moves with it, so what
// shows stays where it is. Labels of pieces that move out of that area
// are let go.
//
// Main loop only.
#include "frame/widgets/MLLinkLabel.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZAVOLongTextView : public ui::ScrollView {
public:
    static constexpr size_t kPieceUnits = 1000;
    using Styler = std::function<void(MLLinkLabel&)>;

    explicit ZAVOLongTextView(ui::Rect frame = {}, Styler styler = nullptr);
    ~ZAVOLongTextView() override;

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // Gives every piece's label its font, colours and links; set before
    // the text.
    void setStyler(Styler styler) { m_styler = std::move(styler); }
    // Room around the text.
    void setTextInset(double inset) { m_inset = inset; }

    size_t pieceCount() const { return m_pieces.size(); }
    // The labels of the pieces laid out now, top to bottom.
    std::vector<std::shared_ptr<MLLinkLabel>> shownLabels() const;
    // The bytes of the text the pieces laid out now hold.
    size_t laidOutBytes() const;

    std::string className() const override { return "ZAVOLongTextView"; }

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override;

private:
    struct Piece {
        size_t begin = 0;
        size_t end = 0;
        double height = 0;
        bool measured = false;
        std::shared_ptr<MLLinkLabel> label;
        // Its characters, and whether it holds no line break.
        size_t characters = 0;
        bool oneParagraph = false;
    };
    void cutIntoPieces();
    double estimatedHeight(const Piece& piece) const;
    void placePieces();

    std::string m_text;
    Styler m_styler;
    double m_inset = 0;
    std::vector<Piece> m_pieces;
    double m_estimatedWidth = 0;
    double m_em = 14;
    double m_lineHeight = 14;
    bool m_placing = false;
};
