#pragma once
// ZAVOMedalListTableView: one user's level head and medals. The head (75
// high) shows the current and the next level, the experience still
// missing and the bar; a tap on it opens the level rules. The medals list
// in two sections, owned ("已拥有", uid above 0) first and then not owned
// ("未拥有"), by "sortBy" within each; a section's header reads from what
// it holds, so a user without medals sees "未拥有". Pull to refresh loads
// again; a row lays the medal's card over the window.
//
// Each load asks for the medals and the level. The head shows at once the
// stored level reply ("userExperience") only when it is this user's, else
// "正在获取您的经验值..." on one's own page, "正在获取%@经验值..." with the
// name of another user who is cached, or nothing, until the reply comes.
#include "account/rank/ZAVOLevelReply.h"
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <memory>

class ZAVOMedalListTableView : public ZAVOBaseViewWithTableView,
                               public virtual ZAVOViewControllerProtocol,
                               public virtual ZAVOFetchedResultsProtocol {
public:
    static constexpr double kHeadHeight = 75;

    ZAVOMedalListTableView(ui::Rect frame, int32_t uid);

    int32_t uid() const { return m_uid; }
    const std::shared_ptr<ui::View>& headView();
    const std::shared_ptr<ui::Button>& curLevelButton() const { return m_curLevelButton; }
    const std::shared_ptr<ui::Button>& nextLevelButton() const { return m_nextLevelButton; }
    const std::shared_ptr<ui::Label>& experTextLabel() const { return m_experTextLabel; }
    const std::shared_ptr<ui::ImageView>& barImgView() const { return m_barImgView; }
    const std::shared_ptr<ui::ImageView>& matrixImgView() const { return m_matrixImgView; }
    const std::shared_ptr<ui::ImageView>& transitionImgView() const { return m_transitionImgView; }
    const std::shared_ptr<ui::Button>& levelButton() const { return m_levelButton; }

    void initfetchedResultsController() override;
    void refresh() override;
    // Applies a level reply; one that does not read changes nothing.
    void updateLevel(const platform::Json& reply);
    // The header text of a section, by what it holds.
    std::string titleOfSection(int64_t section);

    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOMedalListTableView"; }

private:
    void sizeExperienceText();

    int32_t m_uid;
    std::shared_ptr<ui::View> m_headView;
    std::shared_ptr<ui::Button> m_curLevelButton;
    std::shared_ptr<ui::Button> m_nextLevelButton;
    std::shared_ptr<ui::Label> m_experTextLabel;
    std::shared_ptr<ui::ImageView> m_barImgView;
    std::shared_ptr<ui::ImageView> m_matrixImgView;
    std::shared_ptr<ui::ImageView> m_transitionImgView;
    std::shared_ptr<ui::Button> m_levelButton;
};
