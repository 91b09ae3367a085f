#pragma once
// The app's additions to the HUD: the loading display with "加载中", a
// dismissal after a delay that nothing cancels, and results that are read.
//
// A result (a success, info or error message of an action or a load) is
// shown through showResult and stays its whole display time over whatever
// page comes next: while it shows, the app's dismissals (dismiss,
// dismissAfterDelay) leave it, and a loading form asked for meanwhile shows
// once it has gone (unless a dismissal or a newer result came first: the
// result answers what was loading). A newer result takes its place at once.
// Every loading form of the app goes through showLoading, so none replaces
// a result being read.
//
// Mapping: the class operations `+showLoading` and `+dismissAfterDelay:`
// become showLoading() and dismissAfterDelay(seconds).
#include "platform/ui/controls/HUD.h"

#include <functional>
#include <string>

namespace HUDZAVOAddition {

// The loading form with the text "加载中" (no progress value).
void showLoading();
// The loading form with its own text (empty: none), and the mask it puts
// over the window while it shows (ui::HUDMaskType::Clear: touches are taken).
void showLoading(const std::string& status, ui::HUDMaskType mask = ui::HUDMaskType::None);
// After `seconds` from now, on the main queue, dismisses whatever the HUD
// shows then (also a display shown meanwhile) but a result being read; 0
// means the next turn of the main queue.
void dismissAfterDelay(double seconds);
// Takes the HUD away, but a result being read.
void dismiss();
// A message to be read: success, info or error (a loading style shows the
// loading form).
void showResult(ui::HUDStyle style, const std::string& status);
// The same, shown at least `seconds` (a notice she reads a number off).
void showResult(ui::HUDStyle style, const std::string& status, double seconds);
// A result shows and has not had its time yet.
bool isShowingResult();
// Runs `then` on the main loop once no result is being read: at once when
// none is, else when the one showing (or a result shown after it) has had
// its time, so a message shown by `then` never covers it.
void afterResult(std::function<void()> then);

} // namespace HUDZAVOAddition
