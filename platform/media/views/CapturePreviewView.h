#pragma once
// The camera's preview: the capture service's current picture drawn
// aspect-fill in the view's bounds (clipped), redrawn as the preview moves.
// The service must outlive its preview view or be set to nullptr first.
#include "platform/media/CaptureService.h"
#include "platform/ui/core/View.h"

namespace platform::media {

class CapturePreviewView : public ui::View {
public:
    explicit CapturePreviewView(ui::Rect frame);
    ~CapturePreviewView() override;

    void setService(CaptureService* service);
    CaptureService* service() const { return m_service; }

    std::string className() const override { return "CapturePreviewView"; }

protected:
    void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;

private:
    CaptureService* m_service = nullptr;
};

} // namespace platform::media
