#pragma once
// ZAVOSubjectDetailHeadView: the header of a subject's page, 250 high: the
// cover picture over all but the lowest 50 points, and under it a dot and
// the subject's title. Pulled down by p points (setImgOffset with −p) the
// picture's top rises by p and it widens by p (p/2 on each side) while its
// bottom stays, so it grows into the pulled-open space.
//
// The cover loads with the placeholder "图片默认" and a loading view until
// the load ends; an address that is empty or not http/https keeps the
// placeholder.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOSubjectDetailHeadView : public ZAVOBaseView {
public:
    static constexpr double kHeight = 250;
    static constexpr double kFootHeight = 50;
    static constexpr const char* kPlaceholderImageName = "图片默认";
    static constexpr const char* kDotImageName = "专题圆点";

    ZAVOSubjectDetailHeadView(const std::string& imgurl, const std::string& title);

    // d ≤ 0: the pulled distance, negative.
    void setImgOffset(double offset);
    double imgOffset() const { return m_imgOffset; }

    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::ImageView>& roundimgView() const { return m_roundimgView; }
    const std::shared_ptr<ui::Label>& label() const { return m_label; }

    std::string className() const override { return "ZAVOSubjectDetailHeadView"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::ImageView> m_roundimgView;
    std::shared_ptr<ui::Label> m_label;
    double m_imgOffset = 0;
};
