#pragma once
// The hook a video composer reads on the camera view it asked the screen
// registry for ("ZAVOVideoShootView"): the preview area, for its closing
// animation. The camera view derives from it (`public virtual`); the
// composer asks with dynamic_cast, so it needs no media header.
#include <memory>

namespace ui {
class View;
}

class ZAVOVideoShootViewProtocol {
public:
    virtual ~ZAVOVideoShootViewProtocol() = default;
    virtual std::shared_ptr<ui::View> shootPreviewView() const = 0;
};
