/*
 * Shows the download state of one song and turns taps into starts and cancels. A tap on the hot
 * button may first raise the mobile network question; toggle() then writes the new state into the
 * song and calls the stored block, whose owner does the transfer and reports back through
 * setPercentNumber() or setCancelDownloadStatus(). The song's localPath, downloadIng and percent
 * are the shared state: refresh() rebuilds the row from them, so a report has to reach the song as
 * well as the views.
 */
#include "media/music/ZAVOMusicListCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "media/music/ZAVOMusicPlayerViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Label.h"
#include "service/media/Music.h"

#include <cstdio>

namespace {

constexpr double kButtonSize = 18;
constexpr double kHotMargin = 20;

} // namespace

ZAVOMusicListCell::ZAVOMusicListCell()
    : ZAVOMusicRowCell(kReuseIdentifier, { 180, 11, 10, false })
{
    m_downloadButton = ui::View::make<ui::Button>(ui::Rect { 0, 0, kButtonSize, kButtonSize });
    m_downloadButton->setBackgroundColor(ui::Color::clear());
    m_downloadButton->setTitleColor(ZAVOColor::darkGrey());
    m_downloadButton->titleLabel()->setFont(ui::Font::systemFontOfSize(10));
    m_downloadButton->setUserInteractionEnabled(false);
    contentView().addSubview(m_downloadButton);
    // Lies over the small button and takes the taps in its place.
    m_downloadHotButton = ui::View::make<ui::Button>();
    m_downloadHotButton->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(m_downloadHotButton);
    m_percentLabel = ui::View::make<ui::Label>(ui::Rect { 0, 0, 20, 12 });
    m_percentLabel->setFont(ui::Font::systemFontOfSize(10));
    m_percentLabel->setTextColor(ZAVOColor::darkGrey());
    m_percentLabel->setTextAlignment(ui::TextAlignment::Center);
    contentView().addSubview(m_percentLabel);
    placeDownloadButton();
}

// Fixes the right edge, so a wider title grows to the left, and makes the hot area follow. At the
// normal size that area is 18 + 2 * 20 = 58 points square and ends at the screen's right edge.
// Call it after a change of the button's size.
void ZAVOMusicListCell::placeDownloadButton(double extraTop)
{
    m_downloadButton->setRight(ZAVOScreen::width() - 20);
    m_downloadButton->setCenterY(musicImageView()->centerY() + extraTop);
    auto f = m_downloadButton->frame();
    m_downloadHotButton->setFrame({ f.origin.x - kHotMargin, f.origin.y - kHotMargin, f.size.width + 2 * kHotMargin,
        f.size.height + 2 * kHotMargin });
}

// The label is fitted to its text before its right edge is set, as its position depends on its
// width. It hangs on the button, which must be placed first.
void ZAVOMusicListCell::showPercentText(const std::string& text, double gap)
{
    m_percentLabel->setText(text);
    m_percentLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_percentLabel, { 100, 20 }));
    m_percentLabel->setRight(m_downloadButton->left() - gap);
    m_percentLabel->setTop(m_downloadButton->top() + 3);
}

void ZAVOMusicListCell::showFinalTitle(const char* title)
{
    m_downloadButton->setUserInteractionEnabled(false);
    m_downloadHotButton->setUserInteractionEnabled(false);
    m_downloadButton->setSelected(false);
    // The pictures go in the three states refresh() sets them for, so that the size below is
    // measured from the title alone.
    for (auto state : { ui::ControlState::Normal, ui::ControlState::Highlighted, ui::ControlState::Selected })
        m_downloadButton->setImage(nullptr, state);
    m_downloadButton->setTitle(title);
    m_downloadButton->setSize(m_downloadButton->sizeThatFits({ 0, 0 }));
    placeDownloadButton(5);
    showPercentText("", 3);
}

void ZAVOMusicListCell::refresh()
{
    // A reused row may still carry a final title without pictures, so the button gets its pictures
    // and its 18 points back before the song is looked at.
    m_downloadButton->setTitle("");
    m_downloadButton->setImage(ui::Image::imageNamed("下载"));
    m_downloadButton->setImage(ui::Image::imageNamed("下载点击"), ui::ControlState::Highlighted);
    m_downloadButton->setImage(ui::Image::imageNamed("正在下载"), ui::ControlState::Selected);
    m_downloadButton->setSize({ kButtonSize, kButtonSize });
    placeDownloadButton();
    ZAVOMusicRowCell::refresh();
    if (!m_music)
        return;
    if (!m_music->localPath().empty()) {
        showFinalTitle(kDownloaded);
        refreshPlayStatus();
        return;
    }
    m_downloadHotButton->setUserInteractionEnabled(true);
    m_downloadButton->setSelected(m_music->downloadIng());
    if (m_music->downloadIng())
        showPercentText(std::to_string(m_music->percent()) + "%", 3);
    else
        showPercentText("", 3);
}

void ZAVOMusicListCell::setDownloadBlock(DownloadBlock block)
{
    m_downloadBlock = std::move(block);
    m_downloadHotButton->removeTarget(nullptr, ui::ControlEvent::AllEvents);
    std::weak_ptr<ui::View> weak = weak_from_this();
    m_downloadHotButton->addAction([weak](ui::Control&) {
        auto self = std::static_pointer_cast<ZAVOMusicListCell>(weak.lock());
        // The song is looked up at the tap, not when the block is bound, so a reused row acts on
        // the song it shows now.
        if (!self || !self->m_music || !self->m_music->localPath().empty())
            return;
        auto& defaults = platform::UserDefaults::standard();
        if (defaults.boolForKey(ZAVOMusicPlayerViewController::kMusicPromptKey)) {
            self->toggle();
            return;
        }
        if (platform::net::Reachability::sharedManager().status() == platform::net::Reachability::Status::ReachableViaWiFi) {
            self->toggle();
            return;
        }
        // Set before the answer is known: "暂不下载" counts as asked too, and the next tap goes
        // straight to toggle().
        defaults.setBool(ZAVOMusicPlayerViewController::kMusicPromptKey, true);
        defaults.synchronize();
        auto alert = ui::AlertController::alertControllerWithTitle(std::nullopt, std::string(kDownloadOverMobileQuestion),
            ui::AlertControllerStyle::Alert);
        alert->addAction(ui::AlertAction::make("暂不下载", ui::AlertActionStyle::Cancel));
        alert->addAction(ui::AlertAction::make("开始下载", ui::AlertActionStyle::Default, [weak](ui::AlertAction&) {
            if (auto cell = std::static_pointer_cast<ZAVOMusicListCell>(weak.lock()))
                cell->toggle();
        }));
        auto window = ui::Window::keyWindow();
        if (auto root = window ? window->rootViewController() : nullptr)
            root->presentViewController(alert, true);
    }, ui::ControlEvent::TouchUpInside);
}

void ZAVOMusicListCell::toggle()
{
    auto music = m_music;
    placeDownloadButton();
    if (!music->downloadIng()) {
        showPercentText(kConnecting, 3);
        m_downloadButton->setSelected(true);
        // Must be true before the block runs, as setPercentNumber() drops reports for a song that
        // is not downloading.
        music->setDownloadIng(true);
        if (m_downloadBlock)
            m_downloadBlock(music, false);
    } else {
        showPercentText("", 3);
        m_downloadButton->setSelected(false);
        music->setDownloadIng(false);
        music->setPercent(0);
        if (m_downloadBlock)
            m_downloadBlock(music, true);
    }
}

void ZAVOMusicListCell::setPercentNumber(int32_t percent, bool complete)
{
    // Drops late reports: after a cancel downloadIng is false, so a 50 still under way can't bring
    // the percent back.
    if (!m_music || !m_music->downloadIng())
        return;
    if (percent < 0) {
        // The failure stands in the button's title alone; the song goes back to not downloaded, so
        // the next refresh() offers the download again.
        showFinalTitle(kDownloadFailed);
        m_music->setDownloadIng(false);
        m_music->setPercent(0);
        return;
    }
    placeDownloadButton();
    m_downloadButton->setSelected(true);
    showPercentText(std::to_string(percent) + "%", 3);
    m_music->setPercent(percent);
    if (complete) {
        showFinalTitle(kDownloaded);
        m_music->setDownloadIng(false);
        m_music->setPercent(100);
    }
}

void ZAVOMusicListCell::setCancelDownloadStatus()
{
    // After a tapped cancel toggle() has already put the row back, and this repeats the same
    // state.
    showPercentText("", 3);
    m_downloadButton->setUserInteractionEnabled(false);
    m_downloadHotButton->setUserInteractionEnabled(true);
    m_downloadButton->setSelected(false);
    if (m_music) {
        m_music->setDownloadIng(false);
        m_music->setPercent(0);
    }
}
