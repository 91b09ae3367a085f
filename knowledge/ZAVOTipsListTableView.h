#pragma once
// ZAVOTipsListTableView: the tips of one knowledge keyword, newest first
// (seqId descending), as tip cards. The keyword is a catalogue keyword or a
// keyword of a day's article, read only by its "keyId". Pull to refresh
// fetches them again; there are no further pages. A tap opens the tip's
// topic (list type 6); a tip without a topic id does nothing.
//
// The service keeps the tips of the last keyword fetched only: the list
// shows the rows of its own keyword.
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "platform/foundation/Json.h"

class ZAVOTipsListTableView : public ZAVOBaseViewWithTableView,
                              public virtual ZAVOViewControllerProtocol,
                              public virtual ZAVOFetchedResultsProtocol {
public:
    static constexpr const char* kCacheName = "TipsCache";
    // The list type the topic page is opened with.
    static constexpr int64_t kTopicType = 6;

    ZAVOTipsListTableView(ui::Rect frame, platform::Json tipsGroup);

    const platform::Json& tipsGroup() const { return m_tipsGroup; }
    void setTipsGroup(platform::Json group) { m_tipsGroup = std::move(group); }

    void refresh() override;
    void initfetchedResultsController() override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOTipsListTableView"; }

private:
    platform::Json m_tipsGroup;
};
