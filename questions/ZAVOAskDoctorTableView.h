#pragma once
// ZAVOAskDoctorTableView: the questions asked to doctors, for the ask-a-doctor
// page. Every row, pinned or not, is a full question row at that row's
// height. Callbacks as the Q&A page's lists (without the pinned strip and
// the new-question count).
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>
#include <functional>
#include <memory>

class Question;

class ZAVOAskDoctorTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kReuseIdentifier = "DoctorQuestionCell";
    using AvatarBlock = std::function<void(int32_t uid)>;
    using QuestionDetailBlock = std::function<void(const std::shared_ptr<Question>&)>;

    explicit ZAVOAskDoctorTableView(ui::Rect frame);

    // Kept and handed to the rows; nothing runs it (the avatar opens the
    // profile itself).
    const AvatarBlock& avatarBlock() const { return m_avatarBlock; }
    void setAvatarBlock(AvatarBlock block) { m_avatarBlock = std::move(block); }
    // Kept for the host; a tapped row opens the detail through the router.
    const QuestionDetailBlock& questionDetailBlock() const { return m_questionDetailBlock; }
    void setQuestionDetailBlock(QuestionDetailBlock block) { m_questionDetailBlock = std::move(block); }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;

    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOAskDoctorTableView"; }

private:
    AvatarBlock m_avatarBlock;
    QuestionDetailBlock m_questionDetailBlock;
};
