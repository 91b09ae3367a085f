/*
 * Shows the capture service's current preview picture on black, redrawing whenever the service
 * calls the listener.
 */
#include "platform/media/views/CapturePreviewView.h"

#include "platform/media/views/MoviePlayerView.h"

namespace platform::media {

CapturePreviewView::CapturePreviewView(ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(ui::Color(0, 0, 0, 1));
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
}

CapturePreviewView::~CapturePreviewView()
{
    // The listener captures this, so it must be removed before the view goes; a service still set
    // here has to be alive.
    setService(nullptr);
}

void CapturePreviewView::setService(CaptureService* service)
{
    // Detaches the old service first, so it cannot keep redrawing this view.
    if (m_service)
        m_service->setPreviewListener(nullptr);
    m_service = service;
    if (m_service)
        m_service->setPreviewListener([this] { setNeedsDisplay(); });
    setNeedsDisplay();
}

void CapturePreviewView::drawRect(ui::Canvas& canvas, const ui::Rect&)
{
    auto frame = m_service ? m_service->previewFrame() : nullptr;
    if (frame)
        MoviePlayerView::drawFrame(canvas, *frame, bounds(), true);
}

} // namespace platform::media
