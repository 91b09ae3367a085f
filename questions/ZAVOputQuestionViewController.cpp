/*
 * Runs the question composer from its first layout to the reply of the service. The views are made
 * on first use and take their positions from one another, so viewDidLoad() must place the input
 * before it asks for the grid and the reward row. A send passes from done() through upload() to
 * send() and ends in createSucceeded() or one of the two failure methods. These steps share
 * m_question, which may be null between them, and m_attempts, whose number tells a late callback
 * whether it still counts. The draft object follows the input's text and switches the hint.
 */
#include "questions/ZAVOputQuestionViewController.h"

#include "frame/base/ZAVOComposerSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/core/ZAVOThirdPartManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOTextViewPlaceholder.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "questions/GridPhotoView.h"
#include "questions/ZAVOAskGuideViewController.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/questions/Question.h"
#include "service/support/additions/NSDateISOString.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The integer value of a JSON number or decimal text, 0 for anything else.
int64_t integerValue(const platform::Json& value)
{
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_float()) {
        double d = value.get<double>();
        // The range is tested before the cast because converting a double that int64_t cannot hold
        // is undefined. The fraction is cut off: 12.9 gives 12.
        return std::isfinite(d) && std::fabs(d) < 9e18 ? int64_t(d) : 0;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        try {
            size_t used = 0;
            long long n = std::stoll(text, &used);
            // stoll stops quietly at the first character it cannot use, so the count of used
            // characters must cover the whole text: "12" gives 12, while "12a" uses 2 of 3 and
            // gives 0. Empty or overflowing text throws and ends as 0 below.
            return used == text.size() ? int64_t(n) : 0;
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

} // namespace

// The draft switches the hint through this callback. It may do so before the screen is laid out,
// because showPlaceHolder() makes the label when there is none yet.
ZAVOputQuestionViewController::ZAVOputQuestionViewController()
    : m_draft(kDraftKey, [this](bool show) { showPlaceHolder(show); })
{
}
ZAVOputQuestionViewController::~ZAVOputQuestionViewController() = default;

std::shared_ptr<ZAVOputQuestionViewController> ZAVOputQuestionViewController::makeWithArguments(const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOputQuestionViewController>();
    // Clamped before narrowing, so that a large number stays at the limit instead of wrapping:
    // 40000 becomes 32767, where a bare cast would give -25536. A missing type counts as 1, and
    // missing coins below as 0.
    screen->setQuestionType(int16_t(std::clamp<int64_t>(arguments.integer(ZAVOArgumentKeys::kQuestionType).value_or(1), INT16_MIN, INT16_MAX)));
    screen->setCoinsNubmer(int32_t(std::clamp<int64_t>(arguments.integer(ZAVOArgumentKeys::kCoinsNubmer).value_or(0), INT32_MIN, INT32_MAX)));
    screen->setQuestionInfo(ZAVOAskGuideViewController::questionInfoFromArguments(arguments));
    return screen;
}

// Makes the question once and then hands out the same object, so a retry after a failed create
// works on the same id. Once uploadFailed() or deleteEntityAndDissmiss() has reset the field, the
// next call makes a new question with a new id.
const std::shared_ptr<Question>& ZAVOputQuestionViewController::question()
{
    if (!m_question) {
        m_question = platform::store::Context::defaultContext().insert<Question>();
        m_question->setQuestionId(platform::makeUuid());
        m_question->setAccount(Account::me());
    }
    return m_question;
}

// The height is worked out once, from the title bar's bottom to the view's bottom, so the first
// call must come when both have their frames.
const std::shared_ptr<ui::View>& ZAVOputQuestionViewController::backgroundView()
{
    if (!m_backgroundView) {
        double top = titleView()->bottom();
        m_backgroundView = ui::View::make<ui::View>(ui::Rect { 0, top, ZAVOScreen::width(), view()->height() - top });
        m_backgroundView->setBackgroundColor(ui::Color::whiteColor());
    }
    return m_backgroundView;
}

const std::shared_ptr<ui::Label>& ZAVOputQuestionViewController::placeHolder()
{
    if (!m_placeHolder) {
        m_placeHolder = ZAVOTextViewPlaceholder::makeHint(ui::Font::fontWithName("HiraginoSansGB-W3", 16));
        m_placeHolder->setNumberOfLines(0);
        // Must follow the assignment of m_placeHolder: showPlaceHolder() calls this method again,
        // and only the filled field keeps the two from calling each other without end.
        showPlaceHolder(true);
    }
    return m_placeHolder;
}

// Hiding empties the label's text and leaves its frame alone, so the size set in viewDidLoad()
// still fits when the hint comes back.
void ZAVOputQuestionViewController::showPlaceHolder(bool show)
{
    auto& hint = placeHolder();
    if (show)
        UILabelZAVOAdditions::setTextWithLineHeight(*hint, std::string(kPlaceHolderText));
    else
        hint->setText("");
}

const std::shared_ptr<GridPhotoView>& ZAVOputQuestionViewController::gridPhotoView()
{
    if (!m_gridPhotoView) {
        // Placed at the input's bottom as it is at the first call; a later change of the input's
        // frame does not move the grid.
        m_gridPhotoView = ui::View::make<GridPhotoView>(ui::Rect { 0, inputView()->bottom(), ZAVOScreen::width(), 95 });
        m_gridPhotoView->setBackgroundColor(ui::Color::clear());
        // The composer owns the grid and the grid keeps these blocks, so a strong pointer in them
        // would form a cycle and neither would be released.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_gridPhotoView->setShowPhotoBlock([weak] {
            if (auto self = std::static_pointer_cast<ZAVOputQuestionViewController>(weak.lock()))
                self->photo();
        });
        m_gridPhotoView->setHeighChangedBlock([weak] {
            auto self = std::static_pointer_cast<ZAVOputQuestionViewController>(weak.lock());
            // Reads the field instead of calling coinsView(), so a change of height before the
            // reward row exists does not build it. The row finds its own place under the grid when
            // it is made.
            if (self && self->m_coinsView)
                self->m_coinsView->setTop(self->m_gridPhotoView->bottom() + 10);
        });
    }
    return m_gridPhotoView;
}

// Sets only the look. coinsView() gives the label its frame and viewWillAppear() its text.
const std::shared_ptr<ui::Label>& ZAVOputQuestionViewController::coinsLabel()
{
    if (!m_coinsLabel) {
        m_coinsLabel = ui::View::make<ui::Label>();
        m_coinsLabel->setTextAlignment(ui::TextAlignment::Right);
        m_coinsLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
        m_coinsLabel->setTextColor(ZAVOColor::red());
    }
    return m_coinsLabel;
}

// The reward row: a title at the left, the coins and an arrow at the right, and a line along the
// top and bottom edges. It needs the input's final left edge, and its call to gridPhotoView()
// makes the grid if that has not happened yet.
const std::shared_ptr<ui::View>& ZAVOputQuestionViewController::coinsView()
{
    if (m_coinsView)
        return m_coinsView;
    double left = inputView()->left();
    double width = ZAVOScreen::width() - left;
    m_coinsView = ui::View::make<ui::View>(ui::Rect { left + 5, gridPhotoView()->bottom() + 10, width, 50 });

    auto title = ui::View::make<ui::Label>();
    title->setText("悬赏提问");
    title->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    title->setTextColor(ui::Color::black());
    title->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*title, { 0, 0 }));
    title->setLeft(0);
    title->setCenterY(25);
    m_coinsView->addSubview(title);

    auto arrow = ui::View::make<ui::ImageView>(ui::Image::imageNamed("cell的箭头"));
    // The arrow's right edge at screen width - 25, in the window's terms.
    arrow->setRight(ZAVOScreen::width() - 25 - m_coinsView->left());
    arrow->setCenterY(25);
    m_coinsView->addSubview(arrow);

    auto& coins = coinsLabel();
    coins->setFrame({ 0, 0, 120, 20 });
    coins->setRight(arrow->right() - 15);
    coins->setCenterY(25);
    m_coinsView->addSubview(coins);

    for (double top : { 0.0, 50.0 }) {
        auto line = UIViewZAVOAddition::ZAVOLineView();
        line->setWidth(width);
        // The lower line is raised by its own thickness so that it ends at 50, inside the row; the
        // upper one stays at 0.
        line->setTop(top - (top > 0 ? line->height() : 0));
        m_coinsView->addSubview(line);
    }
    return m_coinsView;
}

void ZAVOputQuestionViewController::viewDidLoad()
{
    // Before the base focuses the input: the focus then finds the draft and
    // keeps it.
    m_draft.restoreInto(*inputView());
    ZAVOSendViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->addSubview(backgroundView());

    // Moved into the white area (a move, so the early focus stays).
    auto& input = inputView();
    // Comes before the first use of the grid and the reward row, which read the input's bottom and
    // left edges when they are made. On a screen 375 wide the input is 355 wide and, once centred,
    // starts at 10.
    input->setFrame({ 0, 10, ZAVOScreen::width() - 20, 0.4 * ZAVOScreen::height() });
    input->setCenterX(ZAVOScreen::width() / 2);
    input->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 16));
    input->setBackgroundColor(ui::Color::clear());
    backgroundView()->addSubview(input);

    auto& hint = placeHolder();
    // A fresh label starts with the hint showing, so it is set again from the input, which may
    // already hold a restored draft.
    showPlaceHolder(input->text().empty());
    {
        // Sized for the hint's own text, whatever it shows now; tall enough
        // for its line spacing, which the plain measure leaves out.
        auto measure = ui::View::make<ui::Label>();
        measure->setNumberOfLines(0);
        measure->setFont(hint->font());
        UILabelZAVOAdditions::setTextWithLineHeight(*measure, std::string(kPlaceHolderText));
        // The width is the input's, screen width - 20, less 10 points on each side, which matches
        // the origin given to the hint below. The 1e6 leaves the height practically unbounded, so
        // the text may wrap to as many lines as it needs.
        ui::Size size = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*measure, { ZAVOScreen::width() - 40, 1e6 });
        size.height = std::max(size.height, measure->sizeThatFits({ size.width, 1e6 }).height);
        hint->setSize(size);
    }
    hint->setOrigin({ input->left() + 10, input->top() + 10 });
    backgroundView()->addSubview(hint);

    backgroundView()->addSubview(coinsView());
    backgroundView()->addSubview(gridPhotoView());
    coinsView()->setTop(gridPhotoView()->bottom() + 10);
}

void ZAVOputQuestionViewController::viewWillAppear(bool animated)
{
    ZAVOSendViewController::viewWillAppear(animated);
    // setCoinsNubmer() changes only the number, so the label catches up here, at each appearance.
    coinsLabel()->setText(std::to_string(m_coinsNubmer) + "金币");
    m_draft.restoreInto(*inputView());
}

// --- draft and hint ----------------------------------------------------------

void ZAVOputQuestionViewController::textViewDidChange(ui::TextView& textView) { m_draft.textDidChange(textView.text()); }

// Like its counterpart for the end of editing, this only passes the current text to the draft and
// never refuses the change of focus.
bool ZAVOputQuestionViewController::textViewShouldBeginEditing(ui::TextView& textView)
{
    m_draft.shouldBeginOrEndEditing(textView.text());
    return true;
}

bool ZAVOputQuestionViewController::textViewShouldEndEditing(ui::TextView& textView)
{
    m_draft.shouldBeginOrEndEditing(textView.text());
    return true;
}

// --- photos ------------------------------------------------------------------

void ZAVOputQuestionViewController::photo()
{
    endEditing();
    // The count is taken once and carried into the choice below. Returning at the limit also keeps
    // the later subtraction from the maximum at 1 or more, which matters as the type is unsigned.
    size_t held = gridPhotoView()->imagesArray().size();
    if (held >= GridPhotoView::kMaximumPhotos)
        return;
    auto self = std::static_pointer_cast<ZAVOputQuestionViewController>(shared_from_this());
    // The choice may be made after the composer has gone, so the closure holds it weakly and then
    // does nothing.
    std::weak_ptr<ZAVOputQuestionViewController> weak = self;
    auto choose = [weak, held](ui::ImagePickerSourceType source) {
        auto composer = weak.lock();
        if (!composer)
            return;
        if (source == ui::ImagePickerSourceType::Camera) {
            auto picker = ui::ViewController::make<ui::ImagePickerController>();
            picker->setSourceType(source);
            picker->setAllowsEditing(true);
            // This pointer shares the composer's ownership count but points at its delegate base;
            // a separate count on the same object would delete it twice.
            picker->setDelegate(std::shared_ptr<ui::ImagePickerControllerDelegate>(composer, composer.get()));
            composer->presentViewController(picker, true);
        } else {
            auto picker = ui::ViewController::make<ui::PhotoLibraryPicker>();
            // Only the free places can be filled: with a limit of six and two photos held, the
            // album allows four.
            picker->setMaximumNumberOfSelection(GridPhotoView::kMaximumPhotos - held);
            picker->setDelegate(std::shared_ptr<ui::PhotoLibraryPickerDelegate>(composer, composer.get()));
            composer->presentViewController(picker, true);
        }
    };
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
        choose(ui::ImagePickerSourceType::PhotoLibrary);
        return;
    }
    ZAVOComposerSupport::offerCameraOrAlbum(*this, choose);
}

void ZAVOputQuestionViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
    const ui::ImagePickerMediaInfo& info)
{
    // The camera is dismissed whatever comes of the picture; a missing original or a failed redraw
    // just leaves the grid as it was.
    picker.dismissViewController(true);
    // The unedited picture goes to the grid.
    if (info.originalImage)
        if (auto redrawn = ZAVOComposerSupport::redrawnForUpload(*info.originalImage))
            gridPhotoView()->setImageWithImage(redrawn);
}

void ZAVOputQuestionViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void ZAVOputQuestionViewController::photoLibraryPickerDidFinishPicking(ui::PhotoLibraryPicker&,
    const std::vector<std::shared_ptr<ui::Image>>& photos)
{
    // Missing photos and those that cannot be redrawn are skipped while the others keep their
    // order. If none is left, the grid is not touched at all.
    std::vector<std::shared_ptr<ui::Image>> redrawn;
    for (auto& photo : photos)
        if (photo)
            if (auto image = ZAVOComposerSupport::redrawnForUpload(*photo))
                redrawn.push_back(std::move(image));
    if (!redrawn.empty())
        gridPhotoView()->setImagesArray(redrawn);
}

// --- sending -----------------------------------------------------------------

void ZAVOputQuestionViewController::applyQuestionInfo(Question& question, const platform::Json& info)
{
    // Anything but an object leaves the question wholly unchanged, its board included. With an
    // object the board is always written, while a missing city or birthday keeps the value the
    // question already had.
    if (!info.is_object())
        return;
    auto boardId = info.find("boardId");
    question.setBoardId(boardId == info.end() ? 0 : integerValue(*boardId));
    if (auto city = info.find("city"); city != info.end() && city->is_string())
        question.setCity(city->get<std::string>());
    auto birthday = info.find("babyBirthday");
    if (birthday == info.end() || !birthday->is_string() || birthday->get_ref<const std::string&>().empty())
        return;
    const std::string& text = birthday->get_ref<const std::string&>();
    // Tested before the date parser, since "1" is a marker here and not a date. Text that is
    // neither leaves both the status and the birthday as they were.
    if (text == "1") {
        question.setBbStatus(1);
        question.setBabyBirthday(NSDateZAVOAdditions::tomorrow());
    } else if (auto date = NSDateISOString::dateFromISOString(text)) {
        question.setBbStatus(0);
        question.setBabyBirthday(*date);
    }
}

void ZAVOputQuestionViewController::done()
{
    // The clear mask takes touches while sending; this also holds for a
    // tap that reaches "发布" some other way.
    if (m_attempts.isSending())
        return;
    // The sign-in comes first, and the length is checked only when it holds. Both stand before
    // question(), so a refused tap makes no object in the store.
    if (!m_attempts.authorSignedIn() || !checkWordWithMinLength(kMinimumLength))
        return;
    HUDZAVOAddition::showLoading(kSendingText, ui::HUDMaskType::Clear);

    auto& q = question();
    // The question may be left over from a failed create, so its old attachments go and the fields
    // below are written afresh from the screen's present state.
    ZAVOComposerSupport::dropAttachments(*q);
    q->setPostTime(platform::Date::now());
    q->setContent(inputView()->text());
    q->setType(m_questionType);
    q->setReward(m_coinsNubmer);
    // Without any info an empty object is passed, not a null value, so that the board is still set
    // to 0.
    applyQuestionInfo(*q, m_questionInfo.value_or(platform::Json::object()));

    auto photos = gridPhotoView()->imagesArray();
    // The new attempt number starts here and travels through the uploads to the create call, where
    // each step compares it with the current one.
    upload(m_attempts.begin(), photos);
}

// Gives each photo an id and a file name and starts the pass. The first callback adds an
// attachment for a stored photo; the second decides between the create call and failure. An empty
// grid takes the same way with an empty list.
void ZAVOputQuestionViewController::upload(uint64_t attempt, const std::vector<std::shared_ptr<ui::Image>>& photos)
{
    std::vector<ZAVOSendPipeline::Upload> uploads;
    for (auto& image : photos) {
        std::string attId = platform::makeUuid();
        uploads.push_back({ attId, ZAVOSendPipeline::pictureFileName(attId), image, {} });
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Looks the composer up anew in each callback, so a running upload does not keep a closed
    // screen alive.
    auto self = [weak] { return std::static_pointer_cast<ZAVOputQuestionViewController>(weak.lock()); };
    m_attempts.uploadPass(attempt, std::move(uploads),
        [self](const ZAVOSendPipeline::Upload& upload, const ZAVOSendPipeline::Stored& stored) {
            auto composer = self();
            // The question can be gone while the composer still lives, as after a cancel, so both
            // are checked before the attachment is added.
            if (!composer || !composer->m_question)
                return;
            composer->m_question->addAttachmentsObject(
                ZAVOComposerSupport::uploadedAttachment(upload.attId, upload.image->size(), stored.url, stored.size));
        },
        [self, attempt](const std::vector<ZAVOSendPipeline::Upload>& failed, const std::optional<platform::Error>& error) {
            auto composer = self();
            if (!composer)
                return;
            // One failed photo is enough to give up the create call. If the pass names no error,
            // an empty one is reported.
            if (!failed.empty())
                composer->uploadFailed(error.value_or(platform::Error {}));
            else
                composer->send(attempt);
        });
}

void ZAVOputQuestionViewController::uploadFailed(const platform::Error& error)
{
    // The pass ended the attempt: its other results change nothing.
    errorBlock()(error);
    // Unlike createFailed(), this throws the question away: the attachments go first, then the
    // object, then the pointer, so that question() makes a new one at the next try.
    if (m_question) {
        ZAVOComposerSupport::dropAttachments(*m_question);
        platform::store::Context::defaultContext().deleteObject(m_question);
        m_question.reset();
    }
}

void ZAVOputQuestionViewController::send(uint64_t attempt)
{
    // Checked again because a cancel may have ended the attempt or removed the question before the
    // last upload reported back.
    if (!m_attempts.isCurrent(attempt) || !m_question)
        return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The local copy keeps the question alive through the call even if m_question is let go of
    // meanwhile.
    auto question = m_question;
    question->syncCreateSuccess(
        [weak, attempt] {
            if (auto self = std::static_pointer_cast<ZAVOputQuestionViewController>(weak.lock()))
                self->createSucceeded(attempt);
        },
        [weak, attempt](const platform::Error& error) {
            if (auto self = std::static_pointer_cast<ZAVOputQuestionViewController>(weak.lock()))
                self->createFailed(attempt, error);
        });
    // Saves without waiting for the reply; createSucceeded() saves once more when it has come.
    platform::store::Context::defaultContext().save();
}

void ZAVOputQuestionViewController::createSucceeded(uint64_t attempt)
{
    // end() both tests and closes the attempt: a stale number stops here, before the draft is
    // removed or the screen closed.
    if (!m_attempts.end(attempt))
        return;
    platform::store::Context::defaultContext().save();
    m_draft.remove();
    platform::NotificationCenter::defaultCenter().post(kFinishNotification);
    // Screens dismiss the HUD as they disappear: the message shows once the
    // composer (and the guide) have gone.
    close([] { HUDZAVOAddition::showResult(ui::HUDStyle::Success, kSuccessText); });
}

void ZAVOputQuestionViewController::createFailed(uint64_t attempt, const platform::Error& error)
{
    // Closing the attempt lets done() run again. The question stays in m_question for that retry,
    // and a stale failure shows no message.
    if (!m_attempts.end(attempt))
        return;
    ZAVOComposerSupport::showCreateFailure(error, kSendFailedText);
}

void ZAVOputQuestionViewController::deleteEntityAndDissmiss()
{
    // Results of an attempt still under way change nothing from now on.
    m_attempts.cancel();
    if (m_question) {
        platform::store::Context::defaultContext().deleteObject(m_question);
        m_question.reset();
    }
    endEditing();
    close();
}

// Chooses the way out by how the screen was shown: a presented navigation stack is dismissed as a
// whole, a pushed composer is popped, and one without a navigation controller dismisses itself. An
// empty `then` is allowed.
void ZAVOputQuestionViewController::close(std::function<void()> then)
{
    auto* nav = navigationController();
    if (nav && nav->presentingViewController()) {
        nav->dismissViewController(true, std::move(then)); // the ask guide's stack, guide and composer together
    } else if (nav) {
        // The pop is given no completion, so the callback waits here for viewDidDisappear(). It is
        // stored before the pop so that it is in place whenever the disappearance comes.
        m_afterDisappearing = std::move(then);
        nav->popViewController(true);
    } else {
        dismissViewController(true, std::move(then));
    }
}

void ZAVOputQuestionViewController::viewDidDisappear(bool animated)
{
    ZAVOSendViewController::viewDidDisappear(animated);
    // Moved to a local and cleared before the call, so a later disappearance cannot run it twice;
    // the explicit null is needed because a moved-from std::function has an unspecified state. A
    // disappearance with no pop from close() before it finds the field empty and runs nothing.
    if (auto then = std::move(m_afterDisappearing)) {
        m_afterDisappearing = nullptr;
        then();
    }
}
