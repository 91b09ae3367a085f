#pragma once
// What the rows and pages that show attachments share when a picture is
// tapped: the photo browser over the attachments' full-size files.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class Attachment;

namespace ui {
class View;
}

namespace ZAVOPhotoBrowserSupport {

// Opens the browser over `attachments` at page `start` (the first page when
// out of range), each photo showing "图片默认" while it loads and zooming from
// `sourceViewAt(i)` when that gives a view. Nothing without attachments.
void showAttachments(const std::vector<std::shared_ptr<Attachment>>& attachments,
    const std::function<ui::View*(size_t index)>& sourceViewAt, size_t start);

} // namespace ZAVOPhotoBrowserSupport
