#pragma once
// ZAVOKnowLedgeViewController ("知识锦囊"): the knowledge home. Under a
// picture band a strip of the stage's days ("M月d日", 270 points wide) and
// beneath it a paged row of daily pages, one per day, kept in step: a day
// chosen in the strip (or with the previous and next buttons, or the
// calendar leaf for today) pages the row to it, paging the row moves the
// strip's selection.
//
// Each day's article is fetched by its day type and day code (the day
// shown under the page's loading form, while the page shows or is about
// to) and kept in a small cache by day index: the entries two days away go whenever a day is
// shown or stored, and 0.2 s after a day is shown the days beside it are
// fetched ahead. An article whose row has been deleted meanwhile counts as
// missing. A failed fetch caches nothing; a reply after the page has gone
// is dropped.
//
// The strip always has today selected when it has any days (a pregnancy
// past its days shows 279 and a baby older than the strip its last day).
// A change of the life stage ("ZAVOUserStatueChange") deletes every stored
// article and builds the page anew; a memory warning while the page is off
// screen drops the strip, the pages and the cache until it shows again.
//
// The pages of the days beside the one shown are made, laid out and drawn
// once off screen between frames, once per day: when a neighbour's article
// arrives ahead or, already cached, 0.2 s after a day is shown; a page that
// leaves the screen for a day beside the shown one is kept as it is. Paging
// to such a day only moves the row. The stored date text the pages show is
// read once per refresh.
//
// A refresh that finds the days it would show already shown (the same
// stage, stored day and lengths, zone and calendar day, and nothing
// dropped since) keeps the strip, the pages, their articles and the
// calendar leaf and moves the selection back to today. Any change of those
// reloads the two collection views for the new days (their views and cells
// are kept; the cache and the calendar leaf start anew): what they show is
// what views built anew show, without making and measuring every view of a
// page again. A change of the life stage always reloads.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/widgets/ZAVOFormatDateView.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/CollectionView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Article;
class ZAVOKnowLedgeDailyViewCell;
class ZAVOKnowLedgeDateCell;

class ZAVOKnowLedgeViewController : public ZAVOBaseViewController,
                                    public ui::CollectionViewDataSource,
                                    public ui::CollectionViewDelegate {
public:
    static constexpr double kBandHeight = 105;
    static constexpr double kStripWidth = 270;
    // A strip day of another year ("25年12月23日") is this wide.
    static constexpr double kOtherYearDayWidth = 92;
    static constexpr double kStripHeight = 40;
    static constexpr double kFetchAheadDelay = 0.2;

    ZAVOKnowLedgeViewController();
    ~ZAVOKnowLedgeViewController() override;

    // --- what the page shows ------------------------------------------------
    int64_t selectedIndex() const { return m_selectedIndex; }
    int64_t todayIndex() const { return m_todayIndex; }
    int64_t knowledgetotalcount() const { return m_knowledgetotalcount; }
    // Preparing stage: the first day of the shown cycle ("yyyy年MM月dd日").
    const std::string& lastMensesDate() const { return m_lastMensesDate; }
    // The strip's first day.
    platform::Date stripStartDate() const { return m_stripStart; }
    // The article cached for a day, if any (deleted rows included).
    std::shared_ptr<Article> cachedArticle(int64_t index) const;
    size_t cacheSize() const { return m_articleDictionary.size(); }

    const std::shared_ptr<ui::ImageView>& topbackImgView() const { return m_topbackImgView; }
    const std::shared_ptr<ui::CollectionView>& dateScrollView() const { return m_dateScrollView; }
    const std::shared_ptr<ui::CollectionView>& dailyContentScrollView() const { return m_dailyContentScrollView; }
    const std::shared_ptr<ZAVOFormatDateView>& todyFormatDateView() const { return m_todyFormatDateView; }
    const std::shared_ptr<ui::Button>& preDayButton() const { return m_preDayButton; }
    const std::shared_ptr<ui::Button>& nextDayButton() const { return m_nextDayButton; }
    // The strip's text for a day: "M月d日", with "yy年" before it when the
    // day is not in the current year.
    static std::string stripDayText(platform::Date day);
    static bool isOtherYear(platform::Date day);
    const std::shared_ptr<ui::Button>& changeStatusButton() const { return m_changeStatusButton; }
    std::shared_ptr<ZAVOKnowLedgeDateCell> selectedCell() const { return m_selectedCell.lock(); }

    // --- the day rules of this page ---------------------------------------------
    int64_t countDaysOfStatus() const;
    int64_t calDayCountWithDayIndex(int64_t index) const;
    int64_t getToadyStatusWithIndex(int64_t index) const;

    // --- operations -------------------------------------------------------------
    void userStatueChanged();
    void refresh();
    void getTodayDailyArticleWithIndex(int64_t index);
    void prepareForArticleWithIndex(int64_t index);
    void changeDayWithAddDay(bool next);
    void changeVisibleDayToIndex(int64_t index);
    void scrollToTodayStatus();
    void dailyScrollScroll();
    void refreshDailyViewWithCurrendIndex(int64_t index, const std::shared_ptr<Article>& article);
    void refreshTodayDailyView(int64_t index);

    // --- the two collection views -------------------------------------------------
    int64_t numberOfItemsInSection(ui::CollectionView& cv, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv,
        const ui::IndexPath& indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& ip) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void didEndDisplayingCell(ui::CollectionView& cv, ui::CollectionViewCell& cell, const ui::IndexPath& ip) override;

    std::string className() const override { return "ZAVOKnowLedgeViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void dropContent();
    void buildPages();
    void buildStrip();
    // The collection views kept through a refresh, placed and reloaded.
    void reloadPagesAndStrip();
    void buildCalendarLeaf();
    void setDailyViewCell(ZAVOKnowLedgeDailyViewCell& cell, const ui::IndexPath& indexPath);
    void selectStripCell(int64_t index);
    // Turns off (and dims) the arrow that has no day beyond `index`.
    void refreshDayButtons(int64_t index);
    platform::Date stripDay(int64_t row) const;
    // isOtherYear(stripDay(row)), from the strip's rows of this year worked
    // out once per strip and year rather than per row and layout pass.
    bool isStripRowOtherYear(int64_t row) const;
    // stripDayText(stripDay(row)), kept while the strip and its year last.
    const std::string& stripRowText(int64_t row) const;
    void centreStrip(int64_t index, bool animated);
    void movePagesTo(int64_t index);
    void fetch(int64_t index, bool fill, int64_t around);
    // Makes and lays out the page of a day beside the one shown, for its
    // article that has just arrived.
    void preparePage(int64_t index, const std::shared_ptr<Article>& article);
    // Drops the pages kept for days no longer beside the shown one.
    void trimPreparedPages();
    void store(int64_t index, const std::shared_ptr<Article>& article, int64_t around);
    bool hasArticle(int64_t index) const;
    void memoryWarning();

    std::shared_ptr<ui::ImageView> m_topbackImgView;
    std::shared_ptr<ui::CollectionView> m_dateScrollView;
    std::shared_ptr<ui::CollectionView> m_dailyContentScrollView;
    std::shared_ptr<ZAVOFormatDateView> m_todyFormatDateView;
    std::shared_ptr<ui::Button> m_preDayButton;
    std::shared_ptr<ui::Button> m_nextDayButton;
    std::shared_ptr<ui::Button> m_changeStatusButton;
    std::weak_ptr<ZAVOKnowLedgeDateCell> m_selectedCell;

    int64_t m_selectedIndex = 0;
    int64_t m_todayIndex = 0;
    int64_t m_days = 0;
    int64_t m_status = 0;
    int64_t m_knowledgetotalcount = 0;
    std::string m_lastMensesDate;
    platform::Date m_stripStart { 0 };
    struct StripYearRows {
        platform::Date stripStart { 0 };
        int64_t days = 0;
        std::string zone;
        platform::Date from { 0 }, until { 0 }; // this year
        int64_t first = 0, end = 0; // its rows: [first, end)
    };
    mutable std::optional<StripYearRows> m_stripYearRows;
    static constexpr size_t kKeptStripTexts = 256;
    mutable std::map<int64_t, std::string> m_stripTexts;
    struct StripFormats {
        platform::DateFormatter thisYear, otherYear;
    };
    mutable std::optional<StripFormats> m_stripFormats;
    std::map<int64_t, std::shared_ptr<Article>> m_articleDictionary;
    // Pages made ahead, by day, until the row shows them.
    std::map<int64_t, std::shared_ptr<ZAVOKnowLedgeDailyViewCell>> m_preparedPages;
    std::vector<std::shared_ptr<ZAVOKnowLedgeDailyViewCell>> m_sparePages;
    std::string m_lastMensesDateText;
    // What the shown strip and pages were built from.
    struct ShownDays {
        int64_t status = 0;
        int64_t periodDays = 0;
        std::optional<std::string> storedDayText;
        std::string zone;
        uint64_t linesStamp = 0;
        // Worked out from the above.
        std::optional<platform::Date> lastMenses;
        platform::Date today { 0 }, tomorrow { 0 };
        bool sameSource(const ShownDays& o) const
        {
            return status == o.status && periodDays == o.periodDays && storedDayText == o.storedDayText && zone == o.zone
                && linesStamp == o.linesStamp;
        }
    };
    std::optional<ShownDays> m_shownDays;
    bool m_contentDropped = false;
    // In viewDidLoad: the page is about to show (pushed, or its tab chosen).
    bool m_viewLoading = false;

    platform::NotificationCenter::Token m_statueObserver;
    platform::NotificationCenter::Token m_memoryObserver;
};
