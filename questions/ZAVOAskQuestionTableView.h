#pragma once
// ZAVOAskQuestionTableView: one segment of the Q&A page: all questions, the
// reward questions or the race questions, by `questionType`. Questions the
// service pins come first as compact rows on one white strip; the others
// are question rows. The all list also shows the cached race rows. A
// successful refresh of the all list is where the count of new questions
// is cleared.
//
// The list hands the Question class callbacks of its own (they hold it
// weakly): a first page stops both indicators, shows load-more and lets
// the HUD go after 0.5 s; a failure shows the standard message.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>
#include <functional>
#include <memory>

class Question;

class ZAVOAskQuestionTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    enum QuestionType : int { kAll = 0, kReward = 1, kRace = 2 };
    using AvatarBlock = std::function<void(int32_t uid)>;
    static constexpr double kTopStripInset = 5;

    ZAVOAskQuestionTableView(ui::Rect frame, int questionType);

    int questionType() const { return m_questionType; }
    const std::function<void()>& checkCountBlock() const { return m_checkCountBlock; }
    void setCheckCountBlock(std::function<void()> block) { m_checkCountBlock = std::move(block); }
    // Kept and handed to every question row; the row's avatar opens the
    // profile itself and nothing runs it.
    const AvatarBlock& avatarBlock() const { return m_avatarBlock; }
    void setAvatarBlock(AvatarBlock block) { m_avatarBlock = std::move(block); }
    // The white strip behind the pinned rows: made when a pinned row is
    // drawn, dropped by every successful refresh.
    const std::shared_ptr<ui::View>& topCellBgView() const { return m_topCellBgView; }
    int topCount() const { return m_topCount; }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;

    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOAskQuestionTableView"; }

private:
    void refreshSucceeded();
    std::shared_ptr<ui::TableViewCell> setTopQuestCell(ui::TableView& tableView, const std::shared_ptr<Question>& question,
        const ui::IndexPath& indexPath);

    int m_questionType;
    std::function<void()> m_checkCountBlock;
    AvatarBlock m_avatarBlock;
    std::shared_ptr<ui::View> m_topCellBgView;
    int m_topCount = 0;
};
