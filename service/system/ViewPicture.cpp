/*
 * Fetches the picture list of one kind, puts it in place of that kind's stored rows and passes on
 * the rows as read back from the store.
 */
#include "service/system/ViewPicture.h"

#include "platform/store/Context.h"
#include "service/media/Attachment.h"

using platform::Json;
using platform::store::Context;
using platform::store::key;

STORE_DEFINE_ENTITY(ViewPicture);

namespace {

std::vector<ViewPicture::Ptr> picturesWithViewType(int32_t viewType)
{
    return Context::defaultContext().fetch<ViewPicture>(key("viewType") == viewType, { { "sortBy", true } });
}

} // namespace

void ViewPicture::retrieveViewPictureWithViewType(int32_t viewType, PicturesSuccess success, ZAVOFailure failure)
{
    Json parameters { { "viewType", viewType }, { "babyStatus", 0 }, { "babyDay", 0 } };
    ZAVOEntityListImport::jsonGetPage(2, kListPath, parameters,
        [viewType, success = std::move(success)](const Json& result) {
            // The kind's rows are replaced; what the reply says of each row's
            // kind is kept as it came.
            ZAVOEntityListImport::FirstPage page { .list = { key("viewType") == viewType, {} } };
            auto imported = ZAVOEntityListImport::replaceList<ViewPicture>(page, result);
            // Positions start at 1 and must be set before the rows are read back, because that
            // fetch sorts by sortBy.
            int32_t position = 0;
            for (auto& picture : imported)
                picture->setSortBy(++position);
            // The read-back filters by each row's own viewType, so a row that came with another
            // kind is stored but not passed on.
            if (success)
                success(picturesWithViewType(viewType));
        },
        std::move(failure));
}
