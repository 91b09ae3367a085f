#pragma once
// ZAVOselectItemView: the sheet that slides up over a dimmed screen and
// offers items as picture tiles, nine to a page in three rows of three,
// with a title bar, page dots and the buttons "确定" and "取消". The user
// picks one or several (by its settings) and confirms; the sheet hands the
// indexes picked, in the order they were picked, to sureBlock and slides
// away. Every close (confirm, cancel, a tap on the backdrop when allowed)
// goes through removeFromSuperview(), which slides the panel out first.
//
// The router shows it by name through the screen registry (a view named
// "ZAVOselectItemView" made from "selectTitle", "itemArray",
// "settingInfo" and "sureBlock"); nothing keeps it but its parent.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOScrollDelegateRelay.h"
#include "frame/widgets/ZAVOItemInfo.h"
#include "frame/widgets/ZAVOItemView.h"
#include "frame/widgets/selectInfoSettingInfor.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZAVOScreenArguments;

class ZAVOselectItemView : public ZAVOBaseView {
public:
    using SureBlock = std::function<void(const std::vector<int64_t>& selectIndexs)>;

    static constexpr double kPanelHeight = 540;
    static constexpr double kOpenDelay = 0.1;
    static constexpr double kSlideDuration = 0.65;
    static constexpr int kPerPage = 9;

    ZAVOselectItemView(std::string selectTitle, std::vector<ZAVOItemInfo::Ptr> itemArray, selectInfoSettingInfor settingInfo);
    // The registry's maker: "selectTitle" (text), "itemArray" (a vector of
    // rows), "settingInfo" (selectInfoSettingInfor, or the three flags by
    // name), "sureBlock" (SureBlock).
    static std::shared_ptr<ZAVOselectItemView> makeWithArguments(const ZAVOScreenArguments& arguments);

    const SureBlock& sureBlock() const { return m_sureBlock; }
    void setSureBlock(SureBlock block) { m_sureBlock = std::move(block); }
    const std::string& selectTitle() const { return m_selectTitle; }
    const std::vector<ZAVOItemInfo::Ptr>& itemArray() const { return m_itemArray; }
    const selectInfoSettingInfor& settingInfo() const { return m_settingInfo; }
    int32_t pageCount() const { return m_pageCount; }
    const std::vector<int64_t>& selectIndexs() const { return m_selectIndexs; }
    const std::vector<std::shared_ptr<ZAVOItemView>>& itemViewsArray() const { return m_itemViewsArray; }

    const std::shared_ptr<ui::View>& selecttitleView() const { return m_selecttitleView; }
    const std::shared_ptr<ui::Label>& selecttitleLabel() const { return m_selecttitleLabel; }
    const std::shared_ptr<ui::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return m_pageControl; }
    const std::shared_ptr<ui::Button>& sureButton() const { return m_sureButton; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return m_cancelButton; }

    void cancelSelectItemAllSelect();
    void cancelSelectItemSingleSelect(int64_t index);
    // The paged area came to rest.
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView);

    // Slides the panel out, then leaves the parent.
    void removeFromSuperview() override;

    std::string className() const override { return "ZAVOselectItemView"; }

protected:
    void didMoveToSuperview() override;

private:
    void addItems();
    void tapItem(size_t index);
    void sure();

    SureBlock m_sureBlock;
    std::string m_selectTitle;
    std::vector<ZAVOItemInfo::Ptr> m_itemArray;
    selectInfoSettingInfor m_settingInfo;
    int32_t m_pageCount = 1;
    std::vector<int64_t> m_selectIndexs;
    std::vector<std::shared_ptr<ZAVOItemView>> m_itemViewsArray;
    std::shared_ptr<ui::View> m_selecttitleView;
    std::shared_ptr<ui::Label> m_selecttitleLabel;
    std::shared_ptr<ui::View> m_contentView;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::PageControl> m_pageControl;
    std::shared_ptr<ui::Button> m_sureButton;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ZAVOScrollDelegateRelay> m_scrollDelegate;
    bool m_closing = false;
};
