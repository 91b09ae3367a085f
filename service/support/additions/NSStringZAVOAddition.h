#pragma once
// The app's text additions (`-[NSString(ZAVOAddition) stringTrimmingEnter]`)
// as free functions, and how a user's text is put inside the app's own.
#include <string>
#include <string_view>

namespace NSStringZAVOAddition {

// The text without line breaks (U+000A..U+000D, U+0085, U+2028, U+2029) at
// its start and end; spaces, tabs and line breaks inside stay, and a space at
// an end stops the trimming there.
std::string stringTrimmingEnter(std::string_view text);

// A user's text (a nickname, a title) ready to be joined into a sentence of
// the app's own ("%@的发帖", "回复%@的帖子"): held in a first-strong isolate
// (U+2068 ... U+2069), so that a name in a right-to-left script reads in its
// own direction and neither moves the app's words around it nor turns the
// whole sentence right to left. Direction controls inside that would reach
// out of the isolate are made harmless: a closing U+2069 with no opening of
// its own is left out, and an isolate the text leaves open is closed.
//
// A text with no right-to-left character and no direction control reads
// the same isolated or not and is given back as it is.
std::string isolated(std::string_view userText);

} // namespace NSStringZAVOAddition
