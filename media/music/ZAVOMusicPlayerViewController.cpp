/*
 * Runs a player page: a header with a turning cover and play and skip buttons over a list of
 * songs, played through the shared ZAVOSoundManager. Taps, skips and a song's end go through
 * startPlayMusicStatusWithResume, which may ask first, then playStep and playMusicWithIndex;
 * progress and state come back through blocks that hold the page weakly. m_currentIndex,
 * m_playState (1 while playing) and the status kept in the songs have to agree. When the page
 * hides or the application turns inactive, a playing list is handed to ZAVOBackgroundPlayManager,
 * to be taken back on return.
 */
#include "media/music/ZAVOMusicPlayerViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "media/music/InfoStatusBar.h"
#include "media/music/ZAVOBackgroundPlayManager.h"
#include "media/music/ZAVOMusicPlayStatusCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "service/media/Music.h"

#include <cmath>
#include <cstdio>

namespace {

// The turn is added and removed under this one key, so both calls must use the same name.
constexpr const char* kTurnKey = "transform.rotation.z";

// The label comes without a size; layoutHeader measures and places it.
std::shared_ptr<ui::Label> whiteLabel(double size, const std::string& text)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::systemFontOfSize(size));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    return label;
}

// Sizes the label to its text within the bounds, so it has to run again whenever the text changes
// and before anything is placed by the label's edges.
void fit(const std::shared_ptr<ui::Label>& label, double width, double height)
{
    label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { width, height }));
}

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standard();
}

// The flag lives in the user defaults, not in the page. While it is true,
// startPlayMusicStatusWithResume plays without looking at the network.
void setMusicPrompt(bool value)
{
    defaults().setBool(ZAVOMusicPlayerViewController::kMusicPromptKey, value);
    defaults().synchronize();
}

} // namespace

ZAVOMusicPlayerViewController::ZAVOMusicPlayerViewController(Options options)
    : m_options(options)
{
}

ZAVOMusicPlayerViewController::~ZAVOMusicPlayerViewController() = default;

// Fractions are cut off, negative times count as 0 and whole hours drop out: 125.7 gives "02:05",
// and so does 3725, whose 62 minutes become 2.
std::string ZAVOMusicPlayerViewController::remainingText(float seconds)
{
    auto whole = static_cast<int64_t>(seconds < 0 ? 0 : seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>((whole / 60) % 60), static_cast<int>(whole % 60));
    return text;
}

// --- building -----------------------------------------------------------------

void ZAVOMusicPlayerViewController::viewDidLoad()
{
    // The state is reset before the views are built, because appendRightButton reads
    // m_circulatePlay. The title view is raised after the table is added, so that the table cannot
    // cover it.
    view()->setBackgroundColor(ui::Color::whiteColor());
    initMusicPlayData();
    registerForNotifications();
    ZAVOTableViewController::viewDidLoad();
    view()->addSubview(tableView());
    view()->bringSubviewToFront(titleView().get());
    appendRightButton();
    checkNoContentView();
}

void ZAVOMusicPlayerViewController::initMusicPlayData()
{
    // Clearing the flag here makes each newly loaded page check the network again before its first
    // streamed song.
    setMusicPrompt(false);
    m_viewDissappear = false;
    // -1 stands for no song chosen; the play button then starts at row 0.
    m_currentIndex = -1;
    m_playState = 0;
    m_circulatePlay = true;
}

// Both observers do nothing while the page is hidden, since viewWillDisappear has then already
// done the hand-over. They reach the page through a weak pointer, so observing does not keep it
// alive.
void ZAVOMusicPlayerViewController::registerForNotifications()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto page = [weak] { return std::dynamic_pointer_cast<ZAVOMusicPlayerViewController>(weak.lock()); };
    m_observer.push_back(center.observe(ui::Application::kDidBecomeActiveNotification, [page](const platform::Notification&) {
        auto self = page();
        if (!self || self->m_viewDissappear)
            return;
        self->handleBecomeForeBackground();
        // handleBecomeForeBackground sets the state to 1 only when it resumes a song. The cover is
        // then rebuilt with a fresh turn, which starts out paused and has to be set going.
        if (self->m_playState == 1) {
            self->appendRoateanimateion();
            self->roateanimateion(true);
        }
    }));
    m_observer.push_back(center.observe(ui::Application::kWillResignActiveNotification, [page](const platform::Notification&) {
        auto self = page();
        if (!self || self->m_viewDissappear)
            return;
        // The hand-over needs m_playState still at 1 to know that a song plays, so the reset comes
        // after it. The reset matters too: on return playStep(true) would take a leftover 1 as a
        // request to pause.
        self->handleMusicPlayStatusChange();
        self->m_playState = 0;
        if (self->hasSong(self->m_currentIndex))
            self->m_musicArray[static_cast<size_t>(self->m_currentIndex)]->setPlayStatus(0);
    }));
}

std::shared_ptr<ui::TableView> ZAVOMusicPlayerViewController::tableView()
{
    // Built on first use. Asking for the header here also creates the labels and buttons that
    // later calls such as setMusicName rely on.
    if (!m_tableView) {
        auto bounds = ui::Screen::main().bounds();
        m_tableView = ui::View::make<ui::TableView>(ui::Rect { 0, 64, bounds.width(), bounds.height() - 64 }, ui::TableViewStyle::Plain);
        m_tableView->setBackgroundColor(ui::Color::clear());
        m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        m_tableView->setTableHeaderView(headView());
        // These pointers address the page's data source and delegate parts but share the page's
        // own ownership count. shared_from_this needs the page to be owned by a shared_ptr
        // already, so this cannot run from the constructor.
        auto self = std::static_pointer_cast<ZAVOMusicPlayerViewController>(shared_from_this());
        m_tableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
        m_tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
    }
    return m_tableView;
}

// Builds the header once. The order counts: appendRoateanimateion needs m_headView and
// m_playButton, and layoutHeader needs the labels, the divider, the backdrop and, if the option
// asks for it, the listen count button.
const std::shared_ptr<ui::View>& ZAVOMusicPlayerViewController::headView()
{
    if (m_headView)
        return m_headView;
    double width = ZAVOScreen::width();
    m_headView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, kHeaderHeight });
    m_headView->setBackgroundColor(ui::Color::clear());
    m_background = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, width, kHeaderHeight });
    m_background->setImage(ui::Image::imageNamed("播放背景"));
    m_background->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_background->setClipsToBounds(true);
    m_headView->addSubview(m_background);

    m_coverRing = ui::View::make<ui::View>(ui::Rect { 0, 0, kCoverSize + 10, kCoverSize + 10 });
    m_coverRing->setBackgroundColor(ui::Color::clear());
    m_coverRing->setCornerRadius((kCoverSize + 10) / 2);
    m_coverRing->setBorderWidth(0.5);
    m_coverRing->setBorderColor(ui::Color::rgb(230, 230, 230));
    m_coverRing->setCenter({ width / 2, 20 + kCoverSize / 2 });
    m_headView->addSubview(m_coverRing);

    auto playImage = ui::Image::imageNamed("播放");
    // A missing picture still leaves a button of usable size.
    ui::Size playSize = playImage ? playImage->size() : ui::Size { 40, 40 };
    m_playButton = ui::View::make<ui::Button>(ui::Rect { 0, 0, playSize.width, playSize.height });
    m_playButton->setBackgroundImage(playImage);
    m_playButton->setBackgroundImage(ui::Image::imageNamed("播放点击"), ui::ControlState::Highlighted);
    // The button is not added to the header here; appendRoateanimateion does that after adding the
    // cover, so that the button lies on top.
    m_playButton->setCenter({ width / 2, 20 + kCoverSize / 2 });

    auto skipButton = [&](const char* picture) {
        auto image = ui::Image::imageNamed(picture);
        ui::Size size = image ? image->size() : ui::Size { 20, 20 };
        // Three times the picture's size gives a larger touch area: a 20 x 20 picture gets a 60 x
        // 60 button. Placed below, each button reaches 5 points inside the cover's edge.
        auto button = ui::View::make<ui::Button>(ui::Rect { 0, 0, size.width * 3, size.height * 3 });
        button->setImage(image);
        return button;
    };
    m_previousButton = skipButton("上一首");
    m_previousButton->setRight(width / 2 - kCoverSize / 2 + 5);
    m_previousButton->setCenterY(20 + kCoverSize / 2);
    m_nextButton = skipButton("下一首");
    m_nextButton->setLeft(width / 2 + kCoverSize / 2 - 5);
    m_nextButton->setCenterY(20 + kCoverSize / 2);
    m_headView->addSubview(m_previousButton);
    m_headView->addSubview(m_nextButton);

    m_musicNameLabel = whiteLabel(14, m_options.firstSongName);
    m_remainingLabel = whiteLabel(12, "00:00");
    m_countLabel = whiteLabel(12, m_options.countEmptyWithoutSongs ? "" : "0");
    m_headView->addSubview(m_musicNameLabel);
    m_headView->addSubview(m_remainingLabel);
    m_headView->addSubview(m_countLabel);
    m_divider = ui::View::make<ui::View>();
    m_headView->addSubview(m_divider);
    if (m_options.showsListenCount) {
        m_listenedCountButton = ui::View::make<ui::Button>();
        m_listenedCountButton->setImage(ui::Image::imageNamed("儿歌听听白色收听图标"));
        m_listenedCountButton->setTitleColor(ui::Color::whiteColor());
        m_listenedCountButton->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
        m_listenedCountButton->setTitleEdgeInsets({ 0, 7, 0, 0 });
        // The count is for display only; a button is used for its picture and title side by side.
        m_listenedCountButton->setUserInteractionEnabled(false);
        m_headView->addSubview(m_listenedCountButton);
    }
    appendRoateanimateion();
    layoutHeader();

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto page = [weak] { return std::dynamic_pointer_cast<ZAVOMusicPlayerViewController>(weak.lock()); };
    m_playButton->addAction([page](ui::Control&) {
        auto self = page();
        if (!self || self->m_musicArray.empty())
            return;
        // With no song chosen the first tap starts row 0 from the beginning. Later taps pass
        // resume as true, which playStep treats as a switch between pausing and going on.
        if (self->m_currentIndex < 0) {
            self->m_currentIndex = 0;
            self->startPlayMusicStatusWithResume(false);
        } else {
            self->startPlayMusicStatusWithResume(true);
        }
    }, ui::ControlEvent::TouchUpInside);
    m_previousButton->addAction([page](ui::Control&) {
        if (auto self = page())
            self->previousMusicPlay();
    }, ui::ControlEvent::TouchUpInside);
    m_nextButton->addAction([page](ui::Control&) {
        if (auto self = page())
            self->nextMusicPlay();
    }, ui::ControlEvent::TouchUpInside);
    return m_headView;
}

// Measures the labels and places everything below the cover from top to bottom, each part relative
// to the one before. Whatever changes a header text must call this again, or the old sizes and
// positions remain.
void ZAVOMusicPlayerViewController::layoutHeader()
{
    double width = ZAVOScreen::width();
    double coverBottom = 20 + kCoverSize;
    fit(m_musicNameLabel, width - 20, 20);
    fit(m_remainingLabel, 300, 20);
    fit(m_countLabel, 300, 20);
    m_divider->setBackgroundColor(ui::Color::white(0.6, 0.6));
    if (m_options.showsListenCount) {
        // Name, then one row: listen count, time left, a divider, the count.
        m_musicNameLabel->setCenterX(width / 2);
        m_musicNameLabel->setTop(coverBottom + 15);
        m_listenedCountButton->setTitle(std::to_string(listenCount()));
        auto fits = m_listenedCountButton->sizeThatFits({ 0, 0 });
        // The 7 makes room for the title's left inset set in headView.
        m_listenedCountButton->setSize({ fits.width + 7, 16 });
        double rowTop = m_musicNameLabel->bottom() + 8;
        // The 21 covers the 0.5 wide divider with 10 on either side, rounded up. With widths of
        // 40, 32 and 30 the row is 40 + 12 + 32 + 21 + 30 = 135 wide, so on a 375 wide screen it
        // starts at 120, the time at 172 and the count at 224.5.
        double rowWidth = m_listenedCountButton->width() + 12 + m_remainingLabel->width() + 21 + m_countLabel->width();
        double x = (width - rowWidth) / 2;
        m_listenedCountButton->setOrigin({ x, rowTop });
        x = m_listenedCountButton->right() + 12;
        m_remainingLabel->setOrigin({ x, rowTop });
        m_divider->setFrame({ m_remainingLabel->right() + 10, rowTop + 3, 0.5, 10 });
        m_divider->setBackgroundColor(ui::Color::rgb(153, 153, 153, 0.6));
        m_countLabel->setOrigin({ m_divider->right() + 10, rowTop });
        m_background->setFrame({ 0, 0, width, kHeaderHeight });
    } else {
        // Without a listen count the name and the time are centred in two lines, and the divider
        // becomes a line across the page. The backdrop ends at that line, so its height follows
        // the label sizes.
        m_musicNameLabel->setCenterX(width / 2);
        m_musicNameLabel->setTop(coverBottom + 12);
        m_remainingLabel->setCenterX(width / 2);
        m_remainingLabel->setTop(m_musicNameLabel->bottom() + 5);
        m_countLabel->setOrigin({ 10, m_remainingLabel->bottom() + 30 });
        // Below the backdrop, on the page's white: dark, not white.
        m_countLabel->setTextColor(ui::Color::white(0.4));
        m_divider->setFrame({ 10, m_remainingLabel->bottom() + 20, width - 20, 0.5 });
        m_background->setFrame({ 0, 0, width, m_divider->top() });
    }
    // Sent to the back on each layout, so the backdrop stays beneath the cover, labels and
    // buttons.
    m_headView->sendSubviewToBack(m_background.get());
}

void ZAVOMusicPlayerViewController::appendRightButton()
{
    auto button = ui::View::make<ui::Button>(ui::Rect { 0, 0, 18, 18 });
    button->setBackgroundColor(ui::Color::clear());
    button->setImage(ui::Image::imageNamed("取消循环播放"));
    button->setImage(ui::Image::imageNamed("循环播放"), ui::ControlState::Selected);
    button->setRight(ZAVOScreen::width() - 20);
    button->setCenterY(titleView()->height() / 2);
    // A larger touch area around the same picture.
    auto frame = button->frame();
    // Growing by 15 on each side turns 18 x 18 into 48 x 48 without moving the centre; the right
    // edge goes from 20 to 5 points off the screen's edge.
    button->setFrame({ frame.origin.x - 15, frame.origin.y - 15, frame.size.width + 30, frame.size.height + 30 });
    button->setSelected(m_circulatePlay);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addAction([weak](ui::Control& sender) {
        auto self = std::dynamic_pointer_cast<ZAVOMusicPlayerViewController>(weak.lock());
        if (!self)
            return;
        // The button's selected state and m_circulatePlay change together. musicePlayend reads the
        // flag only when a song ends, so a tap does not disturb the song now playing.
        sender.setSelected(!self->m_circulatePlay);
        self->m_circulatePlay = sender.isSelected();
    }, ui::ControlEvent::TouchUpInside);
    m_rightButton = button;
    titleView()->addSubview(button);
}

// Replaces the cover view with a new one carrying an endless turn, left paused. Callers decide
// whether it moves by calling roateanimateion afterwards. The old view's animation is removed
// before the view is dropped.
void ZAVOMusicPlayerViewController::appendRoateanimateion()
{
    if (m_musicImageView) {
        ui::Animator::removeAnimation(m_musicImageView.get(), kTurnKey);
        m_musicImageView->removeFromSuperview();
    }
    m_musicImageView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, kCoverSize, kCoverSize });
    m_musicImageView->setCenter({ ZAVOScreen::width() / 2, 20 + kCoverSize / 2 });
    m_musicImageView->setCornerRadius(kCoverSize / 2);
    m_musicImageView->setClipsToBounds(true);
    m_musicImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_musicImageView->setBackgroundColor(ZAVOColor::lightGrey());
    setCoverPicture(m_musicImageView);
    m_headView->addSubview(m_musicImageView);
    ui::BasicAnimation turn;
    turn.property = ui::AnimatedProperty::Rotation;
    turn.from = { 0 };
    turn.to = { 2 * M_PI };
    turn.duration = kTurnSeconds;
    turn.repeatCount = ui::Animator::kInfinity;
    ui::Animator::add(m_musicImageView, kTurnKey, turn);
    ui::Animator::pause(m_musicImageView.get());
    m_coverTurning = false;
    // A new cover is added above everything, so an existing play button must be raised over it
    // again. On the first call the button has no parent yet and is added last, which puts it on
    // top as well.
    m_headView->bringSubviewToFront(m_playButton.get());
    if (!m_playButton->superview())
        m_headView->addSubview(m_playButton);
}

// For a changed cover or changed header data. The rebuilt cover starts paused, so its turning is
// restored from m_playState.
void ZAVOMusicPlayerViewController::reloadHeader()
{
    bool turning = m_playState == 1;
    appendRoateanimateion();
    roateanimateion(turning);
    layoutHeader();
}

void ZAVOMusicPlayerViewController::roateanimateion(bool turn)
{
    if (!m_musicImageView)
        return;
    // The wish is kept in m_coverTurning, as isCoverTurning answers from it rather than asking the
    // animator.
    m_coverTurning = turn;
    if (turn)
        ui::Animator::resume(m_musicImageView.get());
    else
        ui::Animator::pause(m_musicImageView.get());
}

bool ZAVOMusicPlayerViewController::isCoverTurning() const
{
    return m_musicImageView && m_coverTurning;
}

// Shows the empty picture exactly when there are no songs. The old one is removed first, so
// repeated calls never stack pictures.
void ZAVOMusicPlayerViewController::checkNoContentView()
{
    auto table = tableView();
    if (auto old = table->viewWithTag(kNoContentTag))
        old->removeFromSuperview();
    if (!m_musicArray.empty())
        return;
    auto picture = ui::View::make<ui::ImageView>(ui::Image::imageNamed(m_options.emptyPicture));
    picture->setTag(kNoContentTag);
    // With a table 600 high, no offset, a header of 300 and a picture 100 high, the middle at 300
    // loses to 300 + 50 + 10 = 360, which leaves 10 points between header and picture.
    double centreY = table->height() / 2 + m_options.emptyPictureOffset;
    // Below the header when the header reaches past the list's middle.
    centreY = std::max(centreY, kHeaderHeight + picture->height() / 2 + 10);
    picture->setCenter({ table->width() / 2, centreY });
    table->addSubview(picture);
}

// Three songs read "共3首". An empty list reads "共0首", or nothing at all when the option asks for
// that. The text's width changes, hence the new layout.
void ZAVOMusicPlayerViewController::refreshCountMusic()
{
    if (m_musicArray.empty() && m_options.countEmptyWithoutSongs)
        m_countLabel->setText("");
    else
        m_countLabel->setText("共" + std::to_string(m_musicArray.size()) + "首");
    m_countLabel->setBackgroundColor(ui::Color::clear());
    layoutHeader();
}

void ZAVOMusicPlayerViewController::setMusicName(const std::string& name)
{
    m_musicNameLabel->setText(name);
    layoutHeader();
}

// --- the list ---------------------------------------------------------------------

void ZAVOMusicPlayerViewController::setMusicArray(std::vector<std::shared_ptr<Music>> songs)
{
    // The caller's vector is moved in, not copied. The table is not told; showSongs has to follow
    // for the rows to match. With the index at 4 and four songs left, the check below resets it to
    // -1.
    m_musicArray = std::move(songs);
    // A delete may have left the index past the end: no song is chosen then.
    if (m_currentIndex >= static_cast<int32_t>(m_musicArray.size()))
        m_currentIndex = -1;
}

// Brings the table, the empty picture and the count in line with m_musicArray; call it after each
// change of the list.
void ZAVOMusicPlayerViewController::showSongs()
{
    tableView()->reloadData();
    checkNoContentView();
    refreshCountMusic();
}

// Starts the first song once, if the page was opened to play. With an empty list the request stays
// set, so a later call, when songs have arrived, can still honour it.
void ZAVOMusicPlayerViewController::beginPlayingIfAsked()
{
    if (m_musicArray.empty() || !m_beginPlay)
        return;
    m_currentIndex = 0;
    m_beginPlay = false;
    startPlayMusicStatusWithResume(false);
}

int64_t ZAVOMusicPlayerViewController::numberOfRowsInSection(ui::TableView&, int64_t)
{
    return static_cast<int64_t>(m_musicArray.size());
}

std::shared_ptr<ui::TableViewCell> ZAVOMusicPlayerViewController::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    return makeCell(tableView, indexPath.row);
}

void ZAVOMusicPlayerViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!hasSong(static_cast<int32_t>(indexPath.row)))
        return;
    // With this option the old song falls silent at once, even if the new one has to wait for the
    // answer to the mobile network question.
    if (m_options.pausesWhenMoving) {
        if (m_playState == 1)
            pauseMusic();
        m_remainingLabel->setText("00:00");
    }
    // The old row must lose its mark before the index moves, or nothing would know which row to
    // clear. Tapping the current row clears and sets the same mark, and the song starts from the
    // beginning, as resume is false.
    setPlayStatusOfRow(m_currentIndex, 0);
    m_currentIndex = static_cast<int32_t>(indexPath.row);
    setPlayStatusOfRow(m_currentIndex, 1);
    startPlayMusicStatusWithResume(false);
}

// Writes the status to the song first, then to its cell if the table has one at that row, so a
// cell made later can read it from the song. Rows that hasSong turns down are skipped, which lets
// callers pass m_currentIndex unchecked.
void ZAVOMusicPlayerViewController::setPlayStatusOfRow(int32_t row, int32_t status)
{
    if (!hasSong(row))
        return;
    m_musicArray[static_cast<size_t>(row)]->setPlayStatus(status);
    if (auto cell = std::dynamic_pointer_cast<ZAVOMusicPlayStatusCell>(tableView()->cellForRowAtIndexPath({ 0, row })))
        cell->setPlayStatus(status);
}

// Keeps the state and the button's pictures together. It touches neither the sound, the cover nor
// the row's mark; callers see to those.
void ZAVOMusicPlayerViewController::setPlayState(int32_t state)
{
    m_playState = state;
    const char* normal = state == 1 ? "播放中" : "播放";
    const char* pressed = state == 1 ? "播放中点击" : "播放点击";
    m_playButton->setBackgroundImage(ui::Image::imageNamed(normal));
    m_playButton->setBackgroundImage(ui::Image::imageNamed(pressed), ui::ControlState::Highlighted);
}

// --- playing ----------------------------------------------------------------------

void ZAVOMusicPlayerViewController::startPlayMusicStatusWithResume(bool resume)
{
    if (InfoStatusBar::isVisible())
        InfoStatusBar::dismiss();
    if (!hasSong(m_currentIndex))
        return;
    auto& song = *m_musicArray[static_cast<size_t>(m_currentIndex)];
    // Songs on the device need no network. For the others the check is made while the flag is
    // false, and the flag is set before the outcome is known, so a page does not ask for every
    // song.
    if (!m_options.streams || !song.localPath().empty() || defaults().boolForKey(kMusicPromptKey)) {
        playStep(resume);
        return;
    }
    setMusicPrompt(true);
    if (platform::net::Reachability::sharedManager().status() == platform::net::Reachability::Status::ReachableViaWiFi)
        playStep(resume);
    else
        askBeforePlaying(resume);
}

// The alert only opens here; playing goes on in its actions, after this method and its caller have
// returned. The resume value is therefore carried along, and the page is held weakly in case it is
// gone by then.
void ZAVOMusicPlayerViewController::askBeforePlaying(bool resume)
{
    auto alert = ui::AlertController::alertControllerWithTitle(std::nullopt, std::string(kPlayOverMobileQuestion),
        ui::AlertControllerStyle::Alert);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto page = [weak] { return std::dynamic_pointer_cast<ZAVOMusicPlayerViewController>(weak.lock()); };
    alert->addAction(ui::AlertAction::make("暂不播放", ui::AlertActionStyle::Cancel, [page](ui::AlertAction&) {
        auto self = page();
        if (!self)
            return;
        // Callers such as moveTo and didSelectRowAtIndexPath have already marked the row by the
        // time the user refuses, so the mark is taken back. The pause silences an earlier song
        // that may still be running.
        self->setPlayStatusOfRow(self->m_currentIndex, 0);
        self->m_playState = 0;
        self->pauseMusic();
    }));
    alert->addAction(ui::AlertAction::make("开始播放", ui::AlertActionStyle::Default, [page, resume](ui::AlertAction&) {
        if (auto self = page())
            self->playStep(resume);
    }));
    presentViewController(alert, true);
}

// Does the switching: resume while playing means pause; resume while paused means go on; without
// resume the song starts over whatever the state. Code that wants a song to go on must therefore
// have m_playState at 0 first.
void ZAVOMusicPlayerViewController::playStep(bool resume)
{
    if (resume && m_playState == 1) {
        setPlayState(0);
        pauseMusic();
        roateanimateion(false);
    } else {
        setPlayState(1);
        // A song that ended or failed cannot go on: it starts again.
        bool goesOn = resume && ZAVOSoundManager::sharedManager().canResume();
        playMusicWithIndex(m_currentIndex, goesOn);
        roateanimateion(true);
    }
    // The row takes the state just set, so one call serves both branches.
    setPlayStatusOfRow(m_currentIndex, m_playState);
    if (!m_options.streams)
        m_remainingLabel->setText("00:00");
    if (!defaults().boolForKey(kMusicPromptKey))
        setMusicPrompt(true);
}

// Takes one of three ways: go on with what the sound manager holds, play the local file, or
// stream. A local file wins over the address, even on a page that streams.
void ZAVOMusicPlayerViewController::playMusicWithIndex(int32_t row, bool resume)
{
    if (!hasSong(row))
        return;
    auto song = m_musicArray[static_cast<size_t>(row)];
    auto& sound = ZAVOSoundManager::sharedManager();
    bool local = !song->localPath().empty();
    if (resume) {
        // The blocks are set again before going on, because the manager is shared and may still
        // hold those of another page; without this the progress would not reach this one.
        sound.setProgressBlock(progressBlock());
        sound.setStateChangeBlock(stateChangeBlock(local));
        sound.resume();
    } else if (local) {
        sound.startPlayingLocalFileWithName(song->localPath(), progressBlock(), stateChangeBlock(local));
    } else if (m_options.streams) {
        sound.startStreamingRemoteAudioFromURL(song->musicUrl(), false, progressBlock(), stateChangeBlock(local));
    }
    setMusicName(song->title());
}

// The block is kept outside the page, so it takes a weak pointer and does nothing once the page is
// gone.
ZAVOSoundManager::ProgressBlock ZAVOMusicPlayerViewController::progressBlock()
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    return [weak](int32_t, float, float remaining, bool finished) {
        if (auto self = std::dynamic_pointer_cast<ZAVOMusicPlayerViewController>(weak.lock()))
            self->onProgress(remaining, finished);
    };
}

// Whether the song is local is fixed when it starts, so the answer does not depend on
// m_currentIndex when a state arrives later.
ZAVOSoundManager::StateChangeBlock ZAVOMusicPlayerViewController::stateChangeBlock(bool local)
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    return [weak, local](int32_t state, int32_t) {
        if (auto self = std::dynamic_pointer_cast<ZAVOMusicPlayerViewController>(weak.lock()))
            self->onState(state, local);
    };
}

void ZAVOMusicPlayerViewController::onProgress(float remaining, bool finished)
{
    // A negative time and the final call leave the label as it is.
    if (!finished && remaining >= 0)
        m_remainingLabel->setText(remainingText(remaining));
    if (finished) {
        // The display is dismissed before musicePlayend, which may start the next song and with it
        // a new buffering display that must not be closed.
        if (m_options.streams && ui::HUD::isVisible())
            HUDZAVOAddition::dismiss();
        musicePlayend();
    }
}

// Errors come first because they concern local songs and hidden pages too. Past that, the
// buffering display is meant only for streamed songs on a visible page, and any state other than
// buffering closes it.
void ZAVOMusicPlayerViewController::onState(int32_t state, bool local)
{
    if (state == static_cast<int32_t>(platform::media::AudioPlayerState::Error)) {
        // Whatever the kind of song: the page stops on it and says so.
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kPlayFailedText);
        showPausedLook();
        return;
    }
    if (local || m_viewDissappear || !m_options.streams)
        return;
    if (state == static_cast<int32_t>(platform::media::AudioPlayerState::Buffering))
        ui::HUD::showWithStatus(kBufferingText);
    else if (ui::HUD::isVisible())
        HUDZAVOAddition::dismiss();
}

// Changes the look and the state without touching the sound. m_currentIndex stays, so a tap on
// play comes back to the same song.
void ZAVOMusicPlayerViewController::showPausedLook()
{
    setPlayState(0);
    roateanimateion(false);
    setPlayStatusOfRow(m_currentIndex, 0);
}

// The skip buttons pass pauseFirst as true. musicePlayend passes false, since its song is already
// over and there is nothing to pause. The caller clears the old row's mark beforehand, while it
// still has the old index.
void ZAVOMusicPlayerViewController::moveTo(int32_t row, bool pauseFirst)
{
    if (pauseFirst && m_options.pausesWhenMoving) {
        m_remainingLabel->setText("00:00");
        if (m_playState == 1)
            pauseMusic();
    }
    m_currentIndex = row;
    startPlayMusicStatusWithResume(false);
    // playStep marks the row as well, but it has not run yet when the network question is open;
    // this marks the row in that case too.
    setPlayStatusOfRow(m_currentIndex, 1);
}

// Goes one row on and wraps around: of three songs, row 2 leads to 3 and so to 0. A single song
// starts over. With no song chosen, counting begins at 0 and leads to row 1.
void ZAVOMusicPlayerViewController::nextMusicPlay()
{
    if (m_musicArray.empty())
        return;
    int32_t index = m_currentIndex;
    if (index < 0)
        index = 0;
    else
        setPlayStatusOfRow(index, 0);
    index += 1;
    if (index >= static_cast<int32_t>(m_musicArray.size()))
        index = 0;
    moveTo(index, true);
}

void ZAVOMusicPlayerViewController::previousMusicPlay()
{
    if (m_musicArray.empty())
        return;
    int32_t index = m_currentIndex;
    // Of three songs, row 1 leads to 0, and row 0 to -1 and so to 2. With no song chosen the index
    // is already -1 and goes straight to the last row.
    if (index >= 0) {
        setPlayStatusOfRow(index, 0);
        index -= 1;
    }
    if (index < 0)
        index = static_cast<int32_t>(m_musicArray.size()) - 1;
    moveTo(index, true);
}

// Runs when the sound manager reports the end of a song. With m_circulatePlay set, the list goes
// on to the next row and from the last to the first; otherwise the page comes to rest on the song
// that ended.
void ZAVOMusicPlayerViewController::musicePlayend()
{
    if (m_musicArray.empty())
        return;
    if (m_circulatePlay) {
        int32_t index = m_currentIndex < 0 ? 0 : m_currentIndex;
        setPlayStatusOfRow(index, 0);
        index += 1;
        if (index >= static_cast<int32_t>(m_musicArray.size()))
            index = 0;
        moveTo(index, false);
        return;
    }
    if (m_currentIndex < 0)
        return;
    setPlayStatusOfRow(m_currentIndex, 0);
    // The song has ended but m_playState is still 1, so resume as true takes the pausing branch of
    // playStep: the button, the cover and the row all change to paused, and no song starts.
    startPlayMusicStatusWithResume(true);
    m_remainingLabel->setText("00:00");
}

// Pauses the sound alone; the state, the button and the cover are left to the caller.
void ZAVOMusicPlayerViewController::pauseMusic()
{
    ZAVOSoundManager::sharedManager().pause();
}

void ZAVOMusicPlayerViewController::stopMusic()
{
    m_remainingLabel->setText("00:00");
    ZAVOSoundManager::sharedManager().stop();
}

// --- hand-over --------------------------------------------------------------------

void ZAVOMusicPlayerViewController::handleMusicPlayStatusChange()
{
    auto& background = ZAVOBackgroundPlayManager::sharedManager();
    // The record is made only for a song that is playing. Its list is a copy of the vector but
    // shares the songs, so the row's mark is cleared first and does not travel along.
    if (hasSong(m_currentIndex) && m_playState == 1) {
        auto song = m_musicArray[static_cast<size_t>(m_currentIndex)];
        setPlayStatusOfRow(m_currentIndex, 0);
        auto info = std::make_shared<ZAVOMusicPlayInfo>();
        info->musicArray = m_musicArray;
        info->currentIndex = m_currentIndex;
        info->albumImage = m_musicImageView ? m_musicImageView->image() : nullptr;
        info->albumTitle = albumTitle();
        info->circulatePlay = m_circulatePlay;
        info->albumId = albumId();
        info->topicMusic = handOverTopicMusic();
        background.musicPlayStatusChangedWithMusicDataInfo(info);
        // The page is gone by the time the bar is tapped: the bar opens a
        // new one through background play.
        InfoStatusBar::showInfoWithStatus(ZAVOBackgroundPlayManager::nowPlayingText(albumTitle(), song->title()),
            ZAVOBackgroundPlayManager::revisitAction(*info));
    } else if (!m_viewDissappear && m_playState == 0) {
        background.musicPlayStatusChangedWithMusicDataInfo(nullptr);
    }
}

// Takes the list back if background play has a record for this page's album; otherwise the page
// stays as it is. The record's index and loop setting replace the page's own.
void ZAVOMusicPlayerViewController::handleBecomeForeBackground()
{
    auto info = ZAVOBackgroundPlayManager::sharedManager().musicInfoDictionaryWithAlbumId(albumId());
    if (!info)
        return;
    if (InfoStatusBar::isVisible())
        InfoStatusBar::dismiss();
    // Assigned directly, not through setMusicArray, as the index that belongs to this list follows
    // from the same record.
    m_musicArray = info->musicArray;
    showSongs();
    m_currentIndex = info->currentIndex;
    m_circulatePlay = info->circulatePlay;
    if (m_rightButton)
        m_rightButton->setSelected(m_circulatePlay);
    // Only a song still playing goes on; one the user paused meanwhile (from
    // another page's player) stays paused until play is tapped here.
    // (The sound manager's clock runs exactly while a song plays.)
    if (ZAVOSoundManager::sharedManager().isTimerRunning()) {
        // Relies on m_playState being 0, as both ways of hiding leave it. With a 1 here, playStep
        // would pause the song instead of going on with it.
        startPlayMusicStatusWithResume(true);
    } else if (hasSong(m_currentIndex)) {
        setPlayState(0);
        setPlayStatusOfRow(m_currentIndex, 0);
        setMusicName(m_musicArray[static_cast<size_t>(m_currentIndex)]->title());
    }
    // The list already has its place, so a pending request to begin playing must not throw it back
    // to the first song.
    m_beginPlay = false;
}

void ZAVOMusicPlayerViewController::viewWillAppear(bool animated)
{
    ZAVOTableViewController::viewWillAppear(animated);
    // Cleared before the hand-over is taken back, because onState shows no buffering display while
    // the page counts as hidden.
    m_viewDissappear = false;
    handleBecomeForeBackground();
    // The songs are fetched only if neither an earlier visit nor the hand-over has supplied any.
    if (m_musicArray.empty())
        getMusicArray();
}

void ZAVOMusicPlayerViewController::viewWillDisappear(bool animated)
{
    ZAVOTableViewController::viewWillDisappear(animated);
    if (hasSong(m_currentIndex))
        m_musicArray[static_cast<size_t>(m_currentIndex)]->setPlayStatus(0);
    // Set before the hand-over, which uses it to tell leaving the page from the application
    // turning inactive. m_playState is reset only afterwards, as the hand-over needs the old value
    // and the next appearance needs 0.
    m_viewDissappear = true;
    handleMusicPlayStatusChange();
    m_playState = 0;
}
