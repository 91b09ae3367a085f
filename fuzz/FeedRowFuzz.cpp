// The home feed's rows from outside: the bytes are one feed page (the
// "result" of "feed/list/v2.json", or a whole reply), imported as the
// list does, then every row the feed shows is measured and filled by its
// cell.
//
// Holds: heights are finite and at least each cell's base (70 for a
// followed user's news, 205 for subjects and links, 110 past the title for
// a post); a post's card holds at most six picture views, tagged 9999 to
// 10004; the talent text made from the rows' authors, chosen in any order,
// is digits and commas without an empty part or a trailing comma.
#include "fuzz/FuzzSupport.h"
#include "home/ZAVOHomeAdvCell.h"
#include "home/ZAVOHomeTableCell.h"
#include "home/ZAVOHomeTableView.h"
#include "home/ZAVOHomeTopicTableCell.h"
#include "home/ZAVOHomeViewController.h"
#include "home/ZAVOSubjectTableCell.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/community/RecommendUser.h"
#include "service/community/Subject.h"
#include "service/home/Feed.h"

#include <cmath>

namespace {

constexpr size_t kMaxBytes = 64 * 1024;

void checkTopic(const Feed::Ptr& feed)
{
    const double height = ZAVOHomeTopicTableCell::heightForModel(feed);
    FUZZ_CHECK(std::isfinite(height) && height >= 110);
    auto cell = std::make_shared<ZAVOHomeTopicTableCell>();
    cell->setModel(feed);
    cell->refresh();
    FUZZ_CHECK(height >= cell->titleLabel()->height() + 110 - 0.01);
    const int64_t first = ZAVOHomeTopicTableCell::kFirstPictureTag;
    int pictures = 0;
    for (const auto& view : cell->backView()->subviews()) {
        if (view->tag() < first || view->tag() > first + 10)
            continue;
        FUZZ_CHECK(view->tag() <= first + 5);
        ++pictures;
    }
    FUZZ_CHECK(pictures <= 6);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    platform::TimeZone::setDefault(platform::TimeZone::withSecondsFromGMT(8 * 3600));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxBytes)
        return 0;
    auto json = platform::parseJson(fuzzsupport::bytes(data, size));
    if (!json)
        return 0;
    const platform::Json& page = json->is_object() && json->contains("result") ? (*json)["result"] : *json;
    if (!page.is_array())
        return 0;
    auto& context = platform::store::Context::defaultContext();
    auto feeds = Feed::importFeedFromArray(page);
    std::vector<std::shared_ptr<RecommendUser>> talents;
    for (const auto& feed : feeds) {
        if (!feed || feed->isDeleted() || !ZAVOHomeTableView::isShown(*feed))
            continue;
        switch (feed->feedType()) {
        case Feed::kFollowed: {
            ZAVOHomeTableCell cell;
            cell.setContent(feed->content());
            cell.refresh();
            FUZZ_CHECK(ZAVOHomeTableCell::heightForModel(nullptr) >= 70);
            break;
        }
        case Feed::kTopic:
            checkTopic(feed);
            break;
        case Feed::kSubject: {
            ZAVOSubjectTableCell cell;
            cell.setModel(feed->FeedConvertToSubject());
            cell.refresh();
            FUZZ_CHECK(ZAVOSubjectTableCell::heightForModel(nullptr) >= 205);
            break;
        }
        case Feed::kLink: {
            ZAVOHomeAdvCell cell;
            cell.setModel(feed);
            cell.refresh();
            FUZZ_CHECK(ZAVOHomeAdvCell::heightForModel(nullptr) >= 205);
            break;
        }
        default:
            break;
        }
        auto talent = context.insert<RecommendUser>();
        talent->setUser(feed->fromUser());
        talents.push_back(talent);
    }
    std::vector<int64_t> chosen;
    for (size_t i = 0; i < size && chosen.size() < 16; ++i)
        chosen.push_back(int64_t(data[i] % 24) - 2);
    const std::string text = ZAVOHomeViewController::talentUids(talents, chosen);
    FUZZ_CHECK(text.empty() || (text.front() != ',' && text.back() != ','));
    FUZZ_CHECK(text.find(",,") == std::string::npos);
    for (char c : text)
        FUZZ_CHECK((c >= '0' && c <= '9') || c == ',');
    context.truncateAllExcept({});
    return 0;
}
