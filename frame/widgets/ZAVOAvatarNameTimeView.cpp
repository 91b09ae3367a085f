/*
 * Builds a row of avatar, name, level mark and, for some users, a shop tag, with the time under
 * the name. Both constructors end in build, which records what is shown as one string, makes the
 * subviews and calls place to lay them out. showsSameAs compares that string with one made from
 * another account and time, without touching the views. fitWithin runs place again with another
 * limit for the name.
 */
#include "frame/widgets/ZAVOAvatarNameTimeView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "service/account/Account.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <algorithm>

using namespace UILabelZAVOAdditions;

ZAVOAvatarNameTimeView::ZAVOAvatarNameTimeView(std::shared_ptr<Account> account, platform::Date time)
    : m_account(std::move(account))
    , m_time(time)
{
    build();
}

ZAVOAvatarNameTimeView::ZAVOAvatarNameTimeView(std::shared_ptr<Account> account, std::string timestring)
    : m_account(std::move(account))
    , m_timestr(std::move(timestring))
{
    build();
}

void ZAVOAvatarNameTimeView::setAvatarBlock(std::function<void()> block)
{
    // Copied first and moved on the next line; the other way round would keep an emptied function.
    m_avatarBlock = block;
    m_avatarView->setAvatarBlock(std::move(block));
}

std::string ZAVOAvatarNameTimeView::timeText(const platform::Date& time) { return NSDateZAVOAdditions::shortRelativeDate(time); }

std::string ZAVOAvatarNameTimeView::whatIsShown(const Account* a, const std::string& timeShown)
{
    if (!a)
        return "|" + timeShown;
    // Every field the row shows, each ended by a separator no field holds
    // at its end unescaped (lengths first).
    std::string shown;
    // Each part is written as its length, a colon and the text, so neighbours cannot run together:
    // "ab" and "c" give "2:ab1:c", while "a" and "bc" give "1:a2:bc". A missing profile image
    // becomes "\x01" to differ from an empty one. A field newly drawn by build must be added here,
    // or showsSameAs would miss its changes.
    for (const std::string& part : { std::to_string(a->uid()), a->profileImageOptional().value_or(std::string("\x01")),
             std::to_string(a->isCounsellor()), a->shownNickname(), std::to_string(a->isSystemUser()),
             std::to_string(a->level()), std::to_string(a->userType()), timeShown })
        shown += std::to_string(part.size()) + ":" + part;
    return shown;
}

bool ZAVOAvatarNameTimeView::showsSameAs(const Account* account, const std::string& timeShown) const
{
    // `timeShown` must be the displayed text; for a row built from a date that is the result of
    // timeText.
    return m_shown == whatIsShown(account, timeShown);
}

void ZAVOAvatarNameTimeView::build()
{
    const Account* a = m_account.get();
    m_shown = whatIsShown(a, m_timestr ? *m_timestr : (m_time ? timeText(*m_time) : std::string()));
    m_avatarView = std::make_shared<ZAVOAvatarView>(ui::Rect { 0, 0, 40, 40 }, std::nullopt, false, false, a ? a->uid() : 0);
    m_avatarView->setImageUrlString(a ? a->profileImageOptional() : std::nullopt);
    m_avatarView->setIsConsultant(a && a->isCounsellor());
    addSubview(m_avatarView);

    m_nameLabel = nameLabelWithFrame({ m_avatarView->right() + 10, 0, 160, 18 });
    m_nameLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_nameLabel->setTextColor(a && a->isSystemUser() ? ZAVOColor::red() : ui::Color::black());
    m_nameLabel->setText(a ? a->shownNickname() : std::string());
    addSubview(m_nameLabel);

    m_levelImgView = ui::View::make<ui::ImageView>();
    m_levelImgView->setBackgroundColor(ui::Color::clear());
    m_levelImgView->setClipsToBounds(true);
    std::string levelName = "lv" + std::to_string(a ? a->level() : 0);
    // A level without a picture gets a mark of width 0, so the layout needs no special case for
    // it.
    auto level = ui::Image::hasImageNamed(levelName) ? ui::Image::imageNamed(levelName) : nullptr;
    m_levelImgView->setImage(level);
    m_levelImgView->setSize({ level ? level->size().width : 0, 12 });
    addSubview(m_levelImgView);

    m_askTimeLabel = timeLabelWithFrame({ 49, 0, 150, 10 });
    m_askTimeLabel->setText(m_timestr ? *m_timestr : (m_time ? NSDateZAVOAdditions::shortRelativeDate(*m_time) : std::string()));
    // Shrunk to its text, since place takes the label's right edge into the row's width.
    m_askTimeLabel->setSize(m_askTimeLabel->sizeThatFits({ 200, 100 }));
    addSubview(m_askTimeLabel);

    // For other users the tag stays null, which place and fitWithin test for.
    if (a && (a->userType() == 1 || a->userType() == 2)) {
        m_shopTagImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("shopTag"));
        addSubview(m_shopTagImgView);
    }
    m_avatarView->setOrigin({ 0, 0 });
    place(kNameWidth);
}

void ZAVOAvatarNameTimeView::place(double nameWidth)
{
    m_nameLabel->setLeft(m_avatarView->right() + 10);
    // The name is measured before the rest, as the marks follow its right edge and the time its
    // bottom.
    m_nameLabel->setSize(calLabelFrameWithBoundSize(*m_nameLabel, { nameWidth, 20 }));
    // With an avatar of 40, a name 18 high and a time 10 high, the name starts at (40 - 18 - 3 -
    // 10) / 2 = 4.5.
    m_nameLabel->setTop(m_avatarView->top() + (m_avatarView->height() - m_nameLabel->height() - 3 - m_askTimeLabel->height()) / 2);
    m_levelImgView->setLeft(m_nameLabel->right() + 5);
    m_levelImgView->setTop(m_nameLabel->top() + (m_nameLabel->height() - m_levelImgView->height()) / 2);
    m_askTimeLabel->setLeft(m_nameLabel->left());
    m_askTimeLabel->setTop(m_nameLabel->bottom() + 5);
    double right = m_levelImgView->right();
    if (m_shopTagImgView) {
        m_shopTagImgView->setLeft(m_levelImgView->right() + 5);
        m_shopTagImgView->setCenterY(m_levelImgView->centerY());
        right = m_shopTagImgView->right();
    }
    // The time can reach further right than a short name with its marks, so the wider of the two
    // lines counts.
    setWidth(std::max(m_askTimeLabel->right(), right));
    setHeight(m_avatarView->bottom());
}

void ZAVOAvatarNameTimeView::fitWithin(double width)
{
    // What follows the name: the gap and the level mark, the shop tag.
    double marks = 5 + m_levelImgView->width();
    if (m_shopTagImgView)
        marks += 5 + m_shopTagImgView->width();
    // With a width of 300, a name starting at 50, a level mark of 24 and no tag, the marks take 29
    // and the name may have 221. kNameWidth is the lower limit, so in a narrow space the row can
    // end up wider than `width`.
    place(std::max(kNameWidth, width - nameStartLeft() - marks));
}
