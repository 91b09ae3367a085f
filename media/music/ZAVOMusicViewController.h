#pragma once
// ZAVOMusicViewController: "禾禾儿歌", the music board: a segment bar of the
// four ages ("怀孕", "0-1岁", "1-3岁", "3-6岁") over a paging area with one
// album page per age, each made (and fetched) once, when first shown. The
// title bar's right button opens the downloads page.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ZAVOMusicPageView;
class ZAVOScreenArguments;
class ZAVOTopSegementView;

class ZAVOMusicViewController final : public ZAVOBaseViewController, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kTitle = "禾禾儿歌";
    static constexpr const char* kPageEvent = "changeMusicPage";

    static std::shared_ptr<ZAVOMusicViewController> makeWithArguments(const ZAVOScreenArguments& arguments);
    std::string className() const override { return "ZAVOMusicViewController"; }

    int32_t boardId() const { return m_boardId; }
    void setBoardId(int32_t boardId) { m_boardId = boardId; }
    const std::vector<std::string>& titlesArray();
    const std::shared_ptr<ZAVOTopSegementView>& segementView();
    const std::shared_ptr<ui::ScrollView>& scrollView();
    // The page of an index, when it was made.
    std::shared_ptr<ZAVOMusicPageView> pageAt(int32_t index) const;

    void appendTableViewAtIndex(int32_t index);
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void selectSegment(uint32_t index);

    int32_t m_boardId = 0;
    std::vector<std::string> m_titlesArray;
    std::shared_ptr<ZAVOTopSegementView> m_segementView;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::map<std::string, std::shared_ptr<ZAVOMusicPageView>> m_tableDic;
};
