/*
 * Builds a feed card once in the constructor and fills it from the model in refresh(). The shading
 * and the title lie inside the cover, while the tag lies on the card itself, outside the cover's
 * clipping. refresh() sets the title at once, but the cover comes through a load that may end
 * after the cell has moved on to another subject.
 */
#include "home/ZAVOSubjectTableCell.h"

#include "home/ZAVOHomeFeedTags.h"
#include "home/ZAVOHomePicture.h"
#include "home/ZAVOHomeRowText.h"
#include "home/ZAVOHomeShading.h"
#include "platform/ui/text/Font.h"
#include "service/community/Subject.h"

ZAVOSubjectTableCell::ZAVOSubjectTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    contentView().setBackgroundColor(ui::Color::clear());
    m_backView = makeCardView();
    // 205 - 5 leaves a card of 200, the height of the cover, and 5 points of the cell without
    // card.
    m_backView->setHeight(kHeight - 5);
    contentView().addSubview(m_backView);

    const double width = m_backView->width();
    m_imgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, width, 200 });
    m_imgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_imgView->setClipsToBounds(true);
    m_imgView->setCornerRadius(5);
    m_imgView->setImage(ui::Image::imageNamed("图片默认"));
    m_backView->addSubview(m_imgView);

    m_shandowImgView = ZAVOHomeShading::shadingAtBottomOf(*m_imgView);
    m_imgView->addSubview(m_shandowImgView);

    m_tagButton = ZAVOHomeFeedTags::tagButton("专辑", ui::Color::rgb(70, 193, 122), { 0, 10, 44, 22 });
    m_tagButton->setRight(width - 10);
    m_backView->addSubview(m_tagButton);

    m_titleLabel = ZAVOHomeShading::titleLabelAtBottomOf(*m_imgView, ui::Font::systemFontOfSize(15));
    m_imgView->addSubview(m_titleLabel);
}

double ZAVOSubjectTableCell::heightForModel(const platform::store::ObjectPtr&) { return kHeight; }

void ZAVOSubjectTableCell::refresh()
{
    auto subject = std::dynamic_pointer_cast<Subject>(model());
    m_titleLabel->setText(subject ? ZAVOHomeRowText::capped(subject->title()) : std::string());
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    std::weak_ptr<Subject> weakSubject = subject;
    ZAVOHomePicture::load(m_imgView, subject ? subject->coverImg() : std::string(), "图片默认", false,
        [weakSelf, weakSubject] {
            // True while the cell exists and still shows the subject this load was started for; a
            // cell reused meanwhile holds another model and answers false.
            auto self = std::static_pointer_cast<ZAVOSubjectTableCell>(weakSelf.lock());
            return self && self->model() == weakSubject.lock();
        });
}
