#include "platform/ui/images/JpegBoxBlur.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/images/JpegCodec.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace ui::JpegBoxBlur {

namespace {

// JPEG blocks are 8 rows high; a band starts and ends on a block's edge.
constexpr int kBlockRows = 8;
// Bands smaller than this cost more in their margins than they save.
constexpr int kLeastBandRows = 96;
// The global queue's workers plus the calling thread.
constexpr int kMostBands = 5;

int floorToBlock(int y) { return y / kBlockRows * kBlockRows; }
int ceilToBlock(int y) { return (y + kBlockRows - 1) / kBlockRows * kBlockRows; }

struct Job {
    cairo_surface_t* source = nullptr;
    double quality = 1;
    int n = 1;
    int passes = 0;
    int width = 0;
    int height = 0;
    int bandRows = 0;
    int bands = 0;
    unsigned char* out = nullptr;
    int outStride = 0;
    std::atomic<int> next { 0 };
    std::atomic<bool> failed { false };
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
};

// One band: its rows and the margin the passes reach, coded and blurred in
// the thread's own buffer, then its rows into the result.
bool runBand(const Job& job, int band)
{
    thread_local std::vector<uint32_t> window;
    const int first = band * job.bandRows;
    const int last = std::min(job.height, first + job.bandRows);
    const int reach = job.passes * (job.n / 2);
    const int top = floorToBlock(std::max(0, first - reach));
    const int bottom = std::min(job.height, ceilToBlock(last + reach));
    const int rows = bottom - top;
    window.resize(size_t(job.width) * size_t(rows));
    if (!JpegCodec::roundTripRows(job.source, top, rows, job.quality, window.data()))
        return false;
    if (job.passes > 0) {
        // Rows the window clamps at its cut edges differ from the whole
        // picture's only within `reach` of them: outside this band's rows.
        cairo_surface_t* pixels = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(window.data()), CAIRO_FORMAT_ARGB32,
            job.width, rows, job.width * 4);
        bool ok = cairo_surface_status(pixels) == CAIRO_STATUS_SUCCESS;
        for (int pass = 0; ok && pass < job.passes; ++pass)
            ok = PixelFilters::boxConvolveInPlace(pixels, job.n);
        cairo_surface_destroy(pixels);
        if (!ok)
            return false;
    }
    for (int y = first; y < last; ++y)
        std::memcpy(job.out + size_t(y) * size_t(job.outStride), window.data() + size_t(y - top) * size_t(job.width), size_t(job.width) * 4);
    return true;
}

// Takes bands until none is left; the last to finish wakes the caller.
void takeBands(Job& job)
{
    for (int band; (band = job.next.fetch_add(1)) < job.bands;) {
        if (!runBand(job, band))
            job.failed = true;
        std::lock_guard lock(job.mutex);
        if (++job.done == job.bands)
            job.finished.notify_all();
    }
}

} // namespace

PixelFilters::Surface blur(cairo_surface_t* source, double quality, int n, int passes, int bands)
{
    if (!PixelFilters::isArgbImage(source))
        return nullptr;
    const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    if (w <= 0 || h <= 0)
        return nullptr;
    PixelFilters::Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(out.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(out.get());

    auto job = std::make_shared<Job>();
    job->source = source;
    job->quality = quality;
    job->n = n;
    job->passes = std::max(0, passes);
    job->width = w;
    job->height = h;
    if (bands <= 0)
        bands = std::clamp(h / kLeastBandRows, 1, kMostBands);
    if (!JpegCodec::keepsEveryColourSample(quality))
        bands = 1;
    job->bandRows = std::max(kBlockRows, ceilToBlock((h + bands - 1) / bands));
    job->bands = (h + job->bandRows - 1) / job->bandRows;
    job->out = cairo_image_surface_get_data(out.get());
    job->outStride = cairo_image_surface_get_stride(out.get());
    // Workers that start after every band is taken find nothing to do; the
    // job lives until the last of them has looked.
    for (int i = 1; i < job->bands; ++i)
        platform::DispatchQueue::global().async([job] { takeBands(*job); });
    takeBands(*job);
    {
        std::unique_lock lock(job->mutex);
        job->finished.wait(lock, [&] { return job->done == job->bands; });
    }
    if (job->failed)
        return nullptr;
    cairo_surface_mark_dirty(out.get());
    return out;
}

} // namespace ui::JpegBoxBlur
