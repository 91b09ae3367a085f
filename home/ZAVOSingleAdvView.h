#pragma once
// ZAVOSingleAdvView: the picture of an outside link in the home feed with
// the orange tag "推广" at its top right. Setting the address loads the
// picture (kept in the memory cache only) over the placeholder "图片默认".
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"

#include <memory>
#include <string>

class ZAVOSingleAdvView : public ZAVOBaseView {
public:
    static constexpr double kHeight = 200;

    ZAVOSingleAdvView();

    const std::string& AdvPicUrl() const { return m_advPicUrl; }
    void setAdvPicUrl(std::string url);
    const std::shared_ptr<ui::ImageView>& advImgView() const { return m_advImgView; }
    const std::shared_ptr<ui::Button>& tagButton() const { return m_tagButton; }

    std::string className() const override { return "ZAVOSingleAdvView"; }

private:
    std::string m_advPicUrl;
    std::shared_ptr<ui::ImageView> m_advImgView;
    std::shared_ptr<ui::Button> m_tagButton;
};
