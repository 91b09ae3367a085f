#pragma once
// ZAVOsendViewMethodProtocol: what every composer fills in on top of the
// base composer (ZAVOSendViewController): how it sends, the action bar it
// puts over the keyboard, and how it throws its unsent work away and
// closes.
class ZAVOsendViewMethodProtocol {
public:
    virtual ~ZAVOsendViewMethodProtocol() = default;
    // The "发布" button: check the length, build the entity, send it.
    virtual void done() = 0;
    // Once, while the screen is built: make `actionBar` (and `voiceButton`),
    // place it at the view's bottom edge and add it to the view.
    virtual void addactinBar() = 0;
    // The cancel of the title bar's left button: delete the unsent entity,
    // then close.
    virtual void deleteEntityAndDissmiss() = 0;
};
