#pragma once
// The app's two additions to the HUD: the loading display with "加载中", and
// a dismissal after a delay that nothing cancels.
//
// Mapping: the class operations `+showLoading` and `+dismissAfterDelay:`
// become showLoading() and dismissAfterDelay(seconds).
namespace HUDZAVOAddition {

// The loading form with the text "加载中" (no progress value).
void showLoading();
// After `seconds` from now, on the main queue, dismisses whatever the HUD
// shows then (also a display shown meanwhile); 0 means the next turn of the
// main queue.
void dismissAfterDelay(double seconds);

} // namespace HUDZAVOAddition
