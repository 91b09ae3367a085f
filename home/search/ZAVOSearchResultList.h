#pragma once
// ZAVOSearchResultList: what the three result lists of the search pages
// share (questions, posts, a user by uid): the keyword (trimmed; a text of
// blanks alone still searches, with an empty keyword; an empty text
// searches nothing), the loading HUD and the failure messages, the
// no-result view that fades out in 0.5 s when the user types again, the
// hint and section title labels (the title heads a search's results, never
// a search that found none), and the host's search bar, which a drag of
// the list resigns.
//
// Only the latest search counts. Every search takes a number; a reply to
// an earlier one changes nothing the list shows, and when it came after the
// latest search's reply (so the store now holds the earlier keyword's
// rows) the latest search is sent again (lists that keep their results in
// the store only). A load-more reply of an earlier search is dropped the
// same way.
//
// Main loop only; callbacks hold the list weakly.
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "platform/foundation/Error.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/SearchBar.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZAVOSearchResultList : public ZAVOBaseViewWithTableView {
public:
    static constexpr double kSectionTitleHeight = 30;
    static constexpr double kNoneResultFade = 0.5;
    static constexpr const char* kNoneResultImageName = "母婴问答";

    explicit ZAVOSearchResultList(ui::Rect frame);
    ~ZAVOSearchResultList() override;

    // Starts a search of `text` (see above).
    void searchKeyword(const std::string& text);
    // Fades the no-result view out; when it has gone the list cancels its
    // running loads and shows its top again. Nothing without one.
    void dismissNooneResultView();

    const std::string& keyword() const { return m_keyword; }
    const std::shared_ptr<ui::View>& noneResultView() const { return m_noneResultView; }
    // The hosting page's search bar, held weakly.
    std::shared_ptr<ui::SearchBar> searchBar() const { return m_searchBar.lock(); }
    void setSearchBar(std::weak_ptr<ui::SearchBar> bar) { m_searchBar = std::move(bar); }
    // Resigns the host's search bar when it has the focus.
    void resignSearchBar();

    // How many searches were started; the number of the latest.
    uint64_t searchNumber() const { return m_searchNumber; }

    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    // The failure's retry: the latest search again, under the loading form.
    void retryFirstPage() override;
    // The fetched rows' sections, each under the section title when the
    // list has one.
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    // The section title label, made on first use (null for a list without
    // a section title).
    const std::shared_ptr<ui::Label>& titleLabel();

    // The keyword as the lists send it: white space and line ends trimmed.
    static std::string trimmedKeyword(const std::string& text);
    // The section title ("   搜索到的…"): screen width × 30, grey 244,
    // "HiraginoSansGB-W3" 14 in grey-violet.
    static std::shared_ptr<ui::Label> makeSectionTitleLabel(const std::string& text);
    // The hint before a search: grey-violet 14, sized to its text, centred
    // on the screen's centre line, top 80.
    static std::shared_ptr<ui::Label> makeTipsLabel(const std::string& text);
    // A no-result view of `size` on grey (`grey`, 0..255), clipping, with the
    // picture "母婴问答" (75 × 75, top 50) when `withImage`, then `text`
    // (system 14, grey 0.4, centred, fitted to 150 wide, at least the lines'
    // height) at `textTop` or
    // under the picture. The label is the view's last subview.
    static std::shared_ptr<ui::View> makeNoneResultView(ui::Size size, int grey, bool withImage, const std::string& text,
        double textTop = 0);

protected:
    // Sends the search of `keyword()`; its replies go through the checks
    // below with `number`.
    virtual void sendSearch(uint64_t number) = 0;
    // Whether an earlier search's late reply leaves the store changed, so
    // that the latest one must be sent again.
    virtual bool resendsAfterStaleReply() const { return true; }
    // After the no-result view has faded out.
    virtual void didDismissNoneResultView() { }
    // The text over the fetched rows ("" for none).
    void setSectionTitle(std::string title) { m_sectionTitle = std::move(title); }
    // How many rows the list's query holds.
    size_t fetchedCount();
    // The result check of the lists: with results the table turns grey
    // (`grey`, 0..255) and a no-result view goes; without, the table turns
    // white and, once a search was answered, the view `make` builds shows.
    void showResultState(bool hasResults, int grey, const std::function<std::shared_ptr<ui::View>()>& make);

    // A reply to search `number` arrived. True when it is the latest
    // search's and should be shown; false (having sent the latest search
    // again when that is needed) otherwise.
    bool takeSuccess(uint64_t number);
    // A failed search `number`: the latest one's shows the error's text,
    // nothing for a cancelled request, else "网络不给力"; the list keeps the
    // rows it showed, and without any says in their place that the search
    // failed (the standard failure, whose "点击重试" or pull searches again)
    // rather than that nothing was found or what to type. An earlier one's
    // shows nothing.
    void takeFailure(uint64_t number, const std::optional<platform::Error>& error);
    // The failure took the rows' place: a hint over them goes.
    virtual void didShowSearchFailure() { }
    // Load-more callbacks that drop the replies of an earlier search.
    HasMoreBlock currentMoreSuccessBlock();
    FailureBlock currentMoreFailureBlock();

    // Shows the no-result view `make` builds unless one shows; removes it
    // (at once) when `show` is false.
    void showNoneResultView(bool show, const std::function<std::shared_ptr<ui::View>()>& make);

    ZAVOWeakRef<ZAVOSearchResultList> weakList() const
    {
        return { const_cast<ZAVOSearchResultList*>(this), m_listToken };
    }

private:
    void startSearch();
    // Whether the section shows the results heading.
    bool headsResults(ui::TableView& tableView, int64_t section);

    ZAVOWeakRef<ZAVOSearchResultList>::Token m_listToken = ZAVOWeakRef<ZAVOSearchResultList>::makeToken();
    std::string m_keyword;
    std::shared_ptr<ui::View> m_noneResultView;
    std::string m_sectionTitle;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::weak_ptr<ui::SearchBar> m_searchBar;
    uint64_t m_searchNumber = 0;
    bool m_latestAnswered = false;
    bool m_answered = false;
};
