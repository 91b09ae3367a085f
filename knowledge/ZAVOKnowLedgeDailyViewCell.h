#pragma once
// ZAVOKnowLedgeDailyViewCell ("KRDailyViewCell"): one day of the knowledge
// home's paged row. A vertical scroll of four white cards: the day's status
// (stage picture, status line, the day's description and, in pregnancy,
// three figures about the baby), four tools, the day's tasks for the mother
// and her husband, and the day's article with its keywords ending in
// "更多". It only lays out the article it is given; taps on the article,
// a keyword or "更多" go to the host's callbacks, the tools to the router.
//
// Tasks and keywords show in the order of their `sortBy` (then their id):
// the article's sets have no order of their own. A figure slot the day's
// article has no property for is cleared, not left showing another day's.
#include "frame/base/ZAVOBaseCollectionViewCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Article;
class ArticleKey;
class ArticleProperty;
class ArticleTask;
class ZAVOToolsActionSmallViewLayout;

class ZAVOKnowLedgeDailyViewCell : public ZAVOBaseCollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KRDailyViewCell";
    // The tools' pages, on the host of the configured web site.
    static constexpr const char* kEatPath = "/knowledge/key/eat/list.html";
    static constexpr const char* kDoPath = "/knowledge/key/do/list.html";

    using ArticleBlock = std::function<void(const std::shared_ptr<Article>& article)>;
    using MoreArticleBlock = std::function<void()>;
    using TipsBlock = std::function<void(const std::shared_ptr<ArticleKey>& key)>;

    explicit ZAVOKnowLedgeDailyViewCell(ui::Rect frame = {});
    ~ZAVOKnowLedgeDailyViewCell() override;

    // Fills the page for a day: `dayType` 1 preparing, 2 pregnant (with the
    // figures), 3 has a baby; any other shows the plain picture.
    void setDailyIndex(int64_t dailyIndex, int16_t dayType, const std::shared_ptr<Article>& todayArticle);

    const std::shared_ptr<Article>& todayArticle() const { return m_todayArticle; }
    // The day of the last fill (-1 before the first).
    int64_t dailyIndex() const { return m_dailyIndex; }
    // The host's callbacks; a tap whose callback is not set does nothing.
    void setArticleBlock(ArticleBlock block);
    void setMoreArticleBlock(MoreArticleBlock block) { m_moreArticleBlock = std::move(block); }
    void setTipsBlock(TipsBlock block) { m_tipsBlock = std::move(block); }
    const std::string& lastMensesDate() const { return m_lastMensesDate; }
    void setLastMensesDate(std::string text) { m_lastMensesDate = std::move(text); }

    // The addresses of the tools "能不能吃" and "能不能做".
    static std::string eatAddress();
    static std::string doAddress();

    // The parts (tests and the home read them).
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ui::View>& containerView() const { return m_containerView; }
    const std::shared_ptr<ui::View>& dayStatusView() const { return m_dayStatusView; }
    const std::shared_ptr<ui::View>& dayStatusContainerView() const { return m_dayStatusContainerView; }
    const std::shared_ptr<ui::ImageView>& statusImgView() const { return m_statusImgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return m_contentLabel; }
    // Made on the first day with figures.
    const std::shared_ptr<ui::View>& dynamicBabyStatusView() const { return m_dynamicBabyStatusView; }
    const std::shared_ptr<ui::Label>& weightLabel() const { return m_weightLabel; }
    const std::shared_ptr<ui::Label>& weightTitleLabel() const { return m_weightTitleLabel; }
    const std::shared_ptr<ui::Label>& heightLabel() const { return m_heightLabel; }
    const std::shared_ptr<ui::Label>& heightTitleLabel() const { return m_heightTitleLabel; }
    const std::shared_ptr<ui::Label>& dayLabel() const { return m_dayLabel; }
    const std::shared_ptr<ui::Label>& dayTitleLabel() const { return m_dayTitleLabel; }
    const std::shared_ptr<ui::View>& toolView() const { return m_toolView; }
    const std::shared_ptr<ui::View>& taskListView() const { return m_taskListView; }
    const std::shared_ptr<ui::View>& dynamicTasksView() const { return m_dynamicTasksView; }
    const std::shared_ptr<ui::View>& knowLedgeView() const { return m_knowLedgeView; }
    const std::shared_ptr<ui::Button>& dayknowLedgeButton() const { return m_dayknowLedgeButton; }
    const std::shared_ptr<ui::ImageView>& knowLedgeImgView() const { return m_knowLedgeImgView; }
    const std::shared_ptr<ui::Label>& knowLedgeTitleLabel() const { return m_knowLedgeTitleLabel; }
    const std::shared_ptr<ui::Label>& knowLedgeContentLabel() const { return m_knowLedgeContentLabel; }
    const std::shared_ptr<ui::View>& dynamicknowLedgeArticView() const { return m_dynamicknowLedgeArticView; }
    // The keyword buttons in their order, "更多" last.
    const std::vector<std::shared_ptr<ui::Button>>& keywordButtons() const { return m_keywordButtons; }

    void prepareForReuse() override;
    std::string className() const override { return "ZAVOKnowLedgeDailyViewCell"; }

protected:
    void layoutSubviews() override;

private:
    void buildCards();
    void buildStatusCard();
    void buildToolCard();
    void buildTaskCard();
    void buildKnowledgeCard();
    void appendBabyStatusView();
    void appendTasksView();
    void appendKnowledgeArticalView();
    void loadArticlePicture();
    void placeCards();
    void centreFigures();
    double cardWidth() const;

    std::shared_ptr<Article> m_todayArticle;
    int64_t m_dailyIndex = -1;
    int16_t m_shownDayType = -1;
    ArticleBlock m_articleBlock;
    MoreArticleBlock m_moreArticleBlock;
    TipsBlock m_tipsBlock;
    std::string m_lastMensesDate;

    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::View> m_containerView;
    std::shared_ptr<ui::View> m_dayStatusView;
    std::shared_ptr<ui::View> m_dayStatusContainerView;
    std::shared_ptr<ui::ImageView> m_statusImgView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_contentLabel;
    std::shared_ptr<ui::View> m_dynamicBabyStatusView;
    std::shared_ptr<ui::Label> m_weightLabel;
    std::shared_ptr<ui::Label> m_weightTitleLabel;
    std::shared_ptr<ui::Label> m_heightLabel;
    std::shared_ptr<ui::Label> m_heightTitleLabel;
    std::shared_ptr<ui::Label> m_dayLabel;
    std::shared_ptr<ui::Label> m_dayTitleLabel;
    std::shared_ptr<ui::View> m_toolView;
    std::unique_ptr<ZAVOToolsActionSmallViewLayout> m_toolsLayout;
    std::shared_ptr<ui::View> m_taskListView;
    std::shared_ptr<ui::View> m_taskContainerView;
    std::shared_ptr<ui::Label> m_taskTitleLabel;
    std::shared_ptr<ui::View> m_dynamicTasksView;
    std::shared_ptr<ui::View> m_knowLedgeView;
    std::shared_ptr<ui::View> m_knowLedgeContainerView;
    std::shared_ptr<ui::Button> m_dayknowLedgeButton;
    std::shared_ptr<ui::ImageView> m_knowLedgeImgView;
    std::shared_ptr<ui::Label> m_knowLedgeTitleLabel;
    std::shared_ptr<ui::Label> m_knowLedgeContentLabel;
    std::shared_ptr<ui::View> m_dynamicknowLedgeArticView;
    std::vector<std::shared_ptr<ui::Button>> m_keywordButtons;
    bool m_hasTasks = false;
};
