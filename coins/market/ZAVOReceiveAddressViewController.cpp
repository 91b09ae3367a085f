/*
 * Shows the gifts to exchange, an address form and a note in one scroll view, and places the
 * order. Gifts come from the caller or are looked up by id, with a fetch when some are not stored.
 * Confirming runs exchangeWare, which checks the form and notes in m_isAddressChange whether it
 * differs from the stored address; after a second confirmation checkAndUpdateReceiveAddress sends
 * a changed address first, and only its success leads to exchange. m_exchanging stays set through
 * both requests to keep a second order out. A successful order lowers the account's coins, posts a
 * notification and closes the page.
 */
#include "coins/market/ZAVOReceiveAddressViewController.h"

#include "coins/ZAVOCoinsInput.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVOFormFields.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"

#include <algorithm>
#include <limits>

namespace {

// The left edge shared by the heading bars, the gift pictures, the form box, the hint and the
// confirm button; half of it places the line of dots.
constexpr double kBarLeft = 32.5;
constexpr double kRowHeight = 50;
// The form was drawn for a 320-point screen (a 260-point box 32.5 from the
// left); on a wider one it keeps those margins and takes the extra width.
double boxWidth() { return ui::Screen::main().bounds().width() - 60; }
constexpr const char* kFailureText = "兑换失败";

ui::Color redOrange() { return ZAVOColor::coral(); }
// The divisor is a double on purpose: 51 / 255.0 is 0.2, while whole-number division would give 0,
// which is black.
ui::Color dark() { return ui::Color::white(51 / 255.0); }
ui::Color grey153() { return ui::Color::white(153 / 255.0); }
ui::Color grey230() { return ui::Color::white(230 / 255.0); }

// The label has no frame yet; each caller measures the text and sets one.
std::shared_ptr<ui::Label> addressLabel(const ui::Font& font, const ui::Color& colour, const std::string& text = {})
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    return label;
}

// The small red-orange bar and the heading beside it, at the top of a
// white block.
void addHeading(ui::View& block, const std::string& text)
{
    // The bar runs from 15 to 30, so the heading is centred on 22.5, and it starts at 32.5 + 3 +
    // 10 = 45.5.
    auto bar = ui::View::make<ui::View>(ui::Rect { kBarLeft, 15, 3, 15 });
    bar->setBackgroundColor(redOrange());
    block.addSubview(bar);
    auto heading = addressLabel(ui::Font::systemFontOfSize(14), ui::Color::black(), text);
    ui::Size fit = heading->sizeThatFits({ 0, 0 });
    heading->setFrame({ bar->right() + 10, bar->centerY() - fit.height / 2, fit.width, fit.height });
    block.addSubview(heading);
}

// The size is set here because the button is handed to the toolbar as a custom view.
std::shared_ptr<ui::Button> toolbarButton(const std::string& title)
{
    auto button = ui::View::make<ui::Button>(ui::Rect { 0, 0, 50, 30 });
    button->setCornerRadius(3);
    button->setBorderWidth(0.5);
    button->setBorderColor(dark());
    button->setTitle(title);
    button->setTitleColor(dark());
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
    return button;
}

// One line of the form. The tag is how the rest of the page finds the field again, through
// field().
struct Row {
    int tag;
    const char* caption;
    const char* placeholder;
    ui::KeyboardType keyboard;
};

// The order here is the order on screen. The box height, the line of dots and the separators count
// on five rows, so adding or removing one means changing those numbers too.
constexpr Row kRows[] = {
    { ZAVOReceiveAddressViewController::kNameTag, "  收货人", "请输入收货人姓名", ui::KeyboardType::Default },
    { ZAVOReceiveAddressViewController::kMobileTag, "  手机号码", "请输入手机号码", ui::KeyboardType::PhonePad },
    { ZAVOReceiveAddressViewController::kZipTag, "  邮政编码", "请输入邮政编码", ui::KeyboardType::NumberPad },
    { ZAVOReceiveAddressViewController::kRegionTag, "  所在省市", "点击设置收货地址", ui::KeyboardType::Default },
    { ZAVOReceiveAddressViewController::kStreetTag, "  详细地址", "请务必填写街道(或乡镇、区)和详细地址", ui::KeyboardType::Default },
};

// What a stored address held before the page changed it, to put back when
// the service refuses the change.
struct AddressSnapshot {
    // Copies of the values, not a link to the record, so later setters on the address leave them
    // untouched.
    int32_t addrId, uid;
    std::string name, phone, mobile, zip, state, district, city, address;

    // The values are matched to the members by position. Most are strings, so a swapped pair would
    // still compile and would put, say, the city back as the district.
    static AddressSnapshot of(const ReceiverAddress& a)
    {
        return { a.addrId(), a.uid(), a.name(), a.phone(), a.mobile(), a.zip(), a.state(), a.district(), a.city(),
            a.address() };
    }
    // Changes only the object in memory; the caller saves the context afterwards.
    void restore(ReceiverAddress& a) const
    {
        a.setAddrId(addrId);
        a.setUid(uid);
        a.setName(name);
        a.setPhone(phone);
        a.setMobile(mobile);
        a.setZip(zip);
        a.setState(state);
        a.setDistrict(district);
        a.setCity(city);
        a.setAddress(address);
    }
};

// Gives null when the page is gone, so callbacks that outlive it can simply stop.
std::shared_ptr<ZAVOReceiveAddressViewController> lockAddressPage(const std::weak_ptr<ui::ViewController>& weak)
{
    return std::dynamic_pointer_cast<ZAVOReceiveAddressViewController>(weak.lock());
}

} // namespace

ZAVOReceiveAddressViewController::ZAVOReceiveAddressViewController() = default;

ZAVOReceiveAddressViewController::~ZAVOReceiveAddressViewController()
{
    // Uses the same key, this, as registerForNotifications, so the centre keeps no entry for a
    // destroyed page.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Looked up anew on each call, by the current account. Null means no account or no stored address,
// and callers treat both as having none. An address just inserted is found here only once its uid
// is set.
ReceiverAddress::Ptr ZAVOReceiveAddressViewController::address()
{
    auto me = Account::me();
    return me ? ReceiverAddress::addressOfUid(me->uid()) : nullptr;
}

// Null for an unknown tag and for every tag before the form is built. Callers use the result
// unchecked, so they may run only after buildAddressInfoView.
std::shared_ptr<ui::TextField> ZAVOReceiveAddressViewController::field(int tag) const
{
    for (const auto& f : m_fields)
        if (f->tag() == tag)
            return f;
    return nullptr;
}

void ZAVOReceiveAddressViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("金币兑换");
    // Covers a fetch started before the view existed, when setGiftIds could not show the loading
    // form itself.
    if (m_giftsLoading)
        HUDZAVOAddition::showLoading();
    m_scrollView = ui::View::make<ui::ScrollView>(getFullFrameWithoutTitleView());
    m_scrollView->setBackgroundColor(ui::Color::clear());
    m_scrollView->setClipsToBounds(true);
    view()->addSubview(m_scrollView);
    // The order matters: each block takes its top from the bottom of the one before it.
    buildWareInfoView();
    buildAddressInfoView();
    buildDescriptionInfoView();
    m_scrollView->setContentSize({ view()->width(), m_descriptionInfoView->bottom() });

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        auto self = lockAddressPage(weak);
        if (!self)
            return;
        // A tap on a field or a button is theirs.
        for (ui::View* hit = self->m_scrollView->hitTest(recognizer.locationInView(self->m_scrollView.get()));
             hit && hit != self->m_scrollView.get(); hit = hit->superview()) {
            if (dynamic_cast<ui::Control*>(hit))
                return;
        }
        // Reached only for taps outside the controls. The keyboard closes and the picker slides
        // away without its choice being taken.
        self->endEditing();
        self->hidePickView(false);
    });
    // The recognizer sees all taps in the scroll view, so it must not take the touches away from
    // the fields and buttons there.
    tap->setCancelsTouchesInView(false);
    m_scrollView->addGestureRecognizer(tap);
    registerForNotifications();
    // Comes last because it writes into fields that the build steps create.
    fillFromAddress();
}
void ZAVOReceiveAddressViewController::setGiftArray(std::vector<Gift::Ptr> gifts)
{
    // Before the view is loaded storing is enough, since viewDidLoad builds the list from this
    // array.
    m_giftArray = std::move(gifts);
    if (!isViewLoaded() || !m_wareInfoView)
        return;
    // Gifts fetched after the page opened: the list is made anew, the form
    // and the note follow its new height.
    const double oldBottom = m_wareInfoView->bottom();
    // The old bottom is read before this, because building replaces m_wareInfoView with a new
    // view.
    m_wareInfoView->removeFromSuperview();
    buildWareInfoView();
    // Going from no gifts (height 0) to two (height 200) gives a shift of 200. It is negative when
    // the new list is shorter, and the blocks then move up.
    const double shift = m_wareInfoView->bottom() - oldBottom;
    m_addressInfoView->setTop(m_addressInfoView->top() + shift);
    m_descriptionInfoView->setTop(m_descriptionInfoView->top() + shift);
    m_scrollView->setContentSize({ view()->width(), m_descriptionInfoView->bottom() });
}

// Keeps the order of the ids and leaves out ids not in the store and gifts already taken: ids 5,
// 5, 9 with 9 not stored give one gift. Each gift found is marked selected, because giftIdsString
// and totalCoins count only selected ones.
std::vector<Gift::Ptr> ZAVOReceiveAddressViewController::storedGifts(const std::vector<int64_t>& ids)
{
    std::vector<Gift::Ptr> out;
    for (int64_t id : ids) {
        auto gift = platform::store::Context::defaultContext().findFirst<Gift>(platform::store::key("giftId") == id);
        if (gift && std::find(out.begin(), out.end(), gift) == out.end()) {
            gift->setIsSelected(true);
            out.push_back(gift);
        }
    }
    return out;
}

void ZAVOReceiveAddressViewController::setGiftIds(std::vector<int64_t> ids)
{
    // Whatever is stored is shown at once. With three different ids and two of them stored, the
    // array holds 2, which is less than 3, and the fetch below follows.
    setGiftArray(storedGifts(ids));
    if (m_giftArray.size() >= ids.size())
        return;
    // Asked before the page is pushed: its loading form is the page's, shown
    // with it (the page leaving would take it away).
    m_giftsLoading = true;
    // Before the view is loaded there is no button; buildAddressInfoView then reads m_giftsLoading
    // to set its state.
    if (m_confirmButton)
        m_confirmButton->setEnabled(false);
    if (isViewLoaded())
        HUDZAVOAddition::showLoading();
    retrieveGifts(std::move(ids));
}

void ZAVOReceiveAddressViewController::retrieveGifts(std::vector<int64_t> ids)
{
    // Held weakly, so a slow reply does not keep a closed page alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Gift::retrieveGiftsSuccess(
        [weak, ids](const std::vector<Gift::Ptr>&) {
            // The reply is merged into the store.
            auto self = std::static_pointer_cast<ZAVOReceiveAddressViewController>(weak.lock());
            if (!self)
                return;
            // The flag is lowered together with the button, so that a form built later agrees with
            // the one on screen.
            self->m_giftsLoading = false;
            if (self->m_confirmButton)
                self->m_confirmButton->setEnabled(true);
            self->objectCame();
            // The list in the reply is not used; the gifts are read back from the store by id,
            // which keeps the caller's order and marks them selected.
            auto named = storedGifts(ids);
            // The list is rebuilt only when the store now gives more gifts than are shown, so a
            // reply that adds none of those asked for leaves the page as it was.
            if (named.size() > self->giftArray().size())
                self->setGiftArray(std::move(named));
        },
        [weak, ids](const platform::Error& error) {
            auto self = std::static_pointer_cast<ZAVOReceiveAddressViewController>(weak.lock());
            if (!self)
                return;
            // The gifts to order did not come: the form is not offered
            // without them (no "确定" for nothing).
            self->m_giftsLoading = false;
            self->endEditing();
            // The retry runs the same request with the same ids. It also holds the page weakly, so
            // a waiting retry does not keep it alive.
            self->firstLoadFailed(error, [weak, ids] {
                if (auto again = std::static_pointer_cast<ZAVOReceiveAddressViewController>(weak.lock()))
                    again->retrieveGifts(ids);
            });
        });
}

void ZAVOReceiveAddressViewController::buildWareInfoView()
{
    const double width = view()->width();
    const double n = static_cast<double>(m_giftArray.size());
    // Each gift takes 75: a picture of 60 and a gap of 15. The heading takes 45 and the bottom
    // margin is 20, so one gift gives 125 and two give 200. With no gifts the view is still made,
    // at height 0, because the form below is placed from its bottom.
    m_wareInfoView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, m_giftArray.empty() ? 0 : 65 + 75 * n - 15 });
    m_wareInfoView->setBackgroundColor(ui::Color::whiteColor());
    m_wareInfoView->setClipsToBounds(true);
    m_scrollView->addSubview(m_wareInfoView);
    if (m_giftArray.empty())
        return;
    addHeading(*m_wareInfoView, "兑换的奖品");
    double y = 45;
    for (const auto& gift : m_giftArray) {
        auto picture = ui::View::make<ui::ImageView>(ui::Rect { kBarLeft, y, 80, 60 });
        picture->setBackgroundColor(ui::Color::whiteColor());
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        ZAVOAttachmentPicture::Options options;
        options.placeholder = "兑换中心默认图片";
        ZAVOAttachmentPicture::showAddress(picture, gift->imgUrl(), options);
        m_wareInfoView->addSubview(picture);

        auto desc = addressLabel(ui::Font::systemFontOfSize(14), dark(), gift->giftDesc());
        desc->setNumberOfLines(0);
        desc->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
        ui::Size fit = desc->sizeThatFits({ 190, 40 });
        // A long description is cut at 190 by 40. The 40 keeps it clear of the price, which begins
        // 44 below the top of the 60-high picture.
        desc->setFrame({ picture->right() + 10, picture->top(), std::min(fit.width, 190.0), std::min(fit.height, 40.0) });
        m_wareInfoView->addSubview(desc);

        // A button is used only to show an icon and a number side by side; it has no action, and
        // interaction is switched off.
        auto price = ui::Button::buttonWithType(ui::ButtonType::Custom);
        price->setTitle(std::to_string(gift->price()));
        price->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(12));
        price->setTitleColor(grey153());
        price->setImage(ui::Image::imageNamed("金币图标"));
        price->setImageEdgeInsets({ 0, -5, 0, 0 });
        price->setUserInteractionEnabled(false);
        price->setFrame({ desc->left(), picture->bottom() - 16, 120, 16 });
        price->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        m_wareInfoView->addSubview(price);
        y += 75;
    }
}

// Builds the form from kRows, then the hint and the confirm button beneath it. It adds to m_fields
// without emptying it, so it has to run once per page; a changed gift list moves this block
// instead of building it again.
void ZAVOReceiveAddressViewController::buildAddressInfoView()
{
    const double width = view()->width();
    m_addressInfoView = ui::View::make<ui::View>(ui::Rect { 0, m_wareInfoView->bottom(), width, 400 });
    m_addressInfoView->setBackgroundColor(ui::Color::whiteColor());
    m_scrollView->addSubview(m_addressInfoView);
    addHeading(*m_addressInfoView, "收货信息");

    // Five rows of 50 make the box 250 high, from 45 to 295 within the block.
    m_backRoundView = ui::View::make<ui::View>(ui::Rect { kBarLeft, 45, boxWidth(), 5 * kRowHeight });
    m_backRoundView->setBackgroundColor(ui::Color::whiteColor());
    m_backRoundView->setBorderColor(grey230());
    m_backRoundView->setBorderWidth(0.5);
    m_backRoundView->setCornerRadius(5);
    m_backRoundView->setClipsToBounds(true);
    m_addressInfoView->addSubview(m_backRoundView);

    // The line of dots left of the box, one dot per row.
    const double lineX = kBarLeft / 2;
    // Runs from the centre of the first row, at 45 + 25 = 70, down 200 to the centre of the fifth,
    // at 270.
    auto line = ui::View::make<ui::View>(ui::Rect { lineX, m_backRoundView->top() + kRowHeight / 2, 0.5, 4 * kRowHeight });
    line->setBackgroundColor(grey230());
    m_addressInfoView->addSubview(line);

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    double y = 0;
    for (const Row& row : kRows) {
        // A dot of 8 is moved back by 4 each way so that its centre lies on the line. It is added
        // after the line and so covers it.
        auto dot = ui::View::make<ui::View>(ui::Rect { lineX - 4, m_backRoundView->top() + y + kRowHeight / 2 - 4, 8, 8 });
        dot->setBackgroundColor(ui::Color::white(240 / 255.0));
        dot->setCornerRadius(4);
        m_addressInfoView->addSubview(dot);

        // Typed text is dark, so that it is told from the grey placeholder.
        auto f = ZAVOFormFields::textField({ 0, y, boxWidth(), kRowHeight }, row.placeholder, dark(), grey153());
        f->setTag(row.tag);
        f->setKeyboardType(row.keyboard);
        ZAVOFormFields::setFieldLabel(*f, row.caption, dark(), 10);
        // Typing and the picker exclude each other, so starting to edit puts the picker away
        // without taking its choice. The field is remembered for keyboardWillShow, which needs to
        // know where the focus is.
        f->addAction([weak](ui::Control& control) {
            if (auto self = lockAddressPage(weak)) {
                self->hidePickView(false);
                self->m_currentFocusView = std::static_pointer_cast<ui::View>(control.shared_from_this());
            }
        }, ui::ControlEvent::EditingDidBegin);
        m_backRoundView->addSubview(f);
        m_fields.push_back(f);
        if (row.tag == kRegionTag) {
            // The region is chosen on the wheels and not typed. The field only shows the text, and
            // a clear button over the same frame takes the tap.
            f->setEnabled(false);
            m_regionButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
            m_regionButton->setFrame(f->frame());
            m_regionButton->setBackgroundColor(ui::Color::clear());
            m_regionButton->addAction([weak](ui::Control&) {
                if (auto self = lockAddressPage(weak)) {
                    // The keyboard is closed first, so it does not stay up over the picker.
                    self->endEditing();
                    self->showAddressSelectPicker();
                }
            }, ui::ControlEvent::TouchUpInside);
            m_backRoundView->addSubview(m_regionButton);
        }
        y += kRowHeight;
        // Lines go between rows only, at 49.5, 99.5, 149.5 and 199.5; after the last row y is 250
        // and the box's own border closes it.
        if (y < 5 * kRowHeight)
            m_backRoundView->addSubview(ZAVOFormFields::separator(0, y - 0.5, boxWidth(), grey230()));
    }

    auto hint = addressLabel(ui::Font::systemFontOfSize(12), redOrange(), "请务必填写街道(或乡镇、区，例如: 西湖街道)\r\n和详细地址");
    hint->setNumberOfLines(0);
    ui::Size fit = hint->sizeThatFits({ boxWidth(), 50 });
    // The hint's measured height decides where the confirm button goes, so it must have its frame
    // before the button gets one.
    hint->setFrame({ kBarLeft, m_backRoundView->bottom() + 15, std::min(fit.width, boxWidth()), std::min(fit.height, 50.0) });
    m_addressInfoView->addSubview(hint);

    m_confirmButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_confirmButton->setFrame({ kBarLeft, hint->bottom() + 15, boxWidth(), 40 });
    m_confirmButton->setCornerRadius(5);
    m_confirmButton->setClipsToBounds(true);
    m_confirmButton->setBackgroundColor(redOrange());
    m_confirmButton->setTitle("确定");
    m_confirmButton->setTitleColor(ui::Color::whiteColor());
    m_confirmButton->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    m_confirmButton->addAction([weak](ui::Control&) {
        if (auto self = lockAddressPage(weak))
            self->exchangeWare();
    }, ui::ControlEvent::TouchUpInside);
    m_addressInfoView->addSubview(m_confirmButton);
    // Nothing to confirm while the gifts to exchange are on their way.
    m_confirmButton->setEnabled(!m_giftsLoading);
}

void ZAVOReceiveAddressViewController::buildDescriptionInfoView()
{
    const double width = view()->width();
    // The height starts at 0 and is set at the end, once the note has been measured; viewDidLoad
    // then reads bottom() for the content size.
    m_descriptionInfoView = ui::View::make<ui::View>(ui::Rect { 0, m_addressInfoView->bottom(), width, 0 });
    m_descriptionInfoView->setBackgroundColor(ui::Color::clear());
    m_scrollView->addSubview(m_descriptionInfoView);
    const std::string gap = "\r\n\r\n";
    // The number comes from the configuration, and the built-in one is used when that text is
    // empty.
    std::string qq = platform::Configuration::shared().string(kServiceQQKey);
    std::string text = "说明:" + gap + "1、奖品以商家发送的为准，赠送小礼品属于商家行为，与禾禾育儿无关，图片仅作为参考。" + gap
        + "2、兑换成功后，奖品会在两周内到货，视地区远近，到货时间会有不同。" + gap + "3、审核通过后，将会直接发货，地址修改无效。"
        + gap + "客服反馈QQ: " + (qq.empty() ? std::string(kDefaultServiceQQ) : qq);
    m_noteLabel = addressLabel(ui::Font::systemFontOfSize(12), ui::Color::white(102 / 255.0), text);
    m_noteLabel->setNumberOfLines(0);
    ui::Size fit = m_noteLabel->sizeThatFits({ 270, 500 });
    // Limits the note to 270 by 500 before centring it: on a view 320 wide a full-width note
    // starts at 25.
    fit = { std::min(fit.width, 270.0), std::min(fit.height, 500.0) };
    m_noteLabel->setFrame({ (width - fit.width) / 2, 15, fit.width, fit.height });
    m_descriptionInfoView->addSubview(m_noteLabel);
    // The extra 55 is the 15 above the note and 40 below it.
    m_descriptionInfoView->setHeight(fit.height + 55);
}

void ZAVOReceiveAddressViewController::fillFromAddress()
{
    // Without a stored address the fields stay empty and show their placeholders.
    auto stored = address();
    if (!stored)
        return;
    field(kNameTag)->setText(stored->name());
    // The form has one number field but the record has two. It shows phone, exchangeWare compares
    // with phone, and saving writes the number to both.
    field(kMobileTag)->setText(stored->phone());
    field(kZipTag)->setText(stored->zip());
    // The three parts are joined into one text here and split again by regionFromText when the
    // form is checked and saved.
    field(kRegionTag)->setText(ZAVOCoinsInput::textOfRegion({ stored->state(), stored->district(), stored->city() }));
    field(kStreetTag)->setText(stored->address());
}

void ZAVOReceiveAddressViewController::registerForNotifications()
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Registered under this, which the destructor uses to remove it; the handler itself reaches
    // the page only through the weak pointer.
    platform::NotificationCenter::defaultCenter().addObserver(this, ui::Keyboard::kWillShowNotification,
        [weak](const platform::Notification& notification) {
            if (auto self = lockAddressPage(weak))
                self->keyboardWillShow(notification);
        });
}

void ZAVOReceiveAddressViewController::keyboardWillShow(const platform::Notification& notification)
{
    // Empty when no field has been edited yet or the field is gone; there is then nothing to
    // scroll to.
    auto focus = m_currentFocusView.lock();
    if (!focus)
        return;
    ui::Rect keyboard = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndUserInfoKey);
    // The field's top is relative to the box, the box's to the address block, and that block
    // starts where the gift list ends, so the sums give the field's bottom in the scroll content.
    // With one gift (125), the box at 45 and the third row ending at 150 that is 320; a keyboard
    // of 216 gives an offset of 104. A negative result leaves the scroll position alone.
    double offset = m_wareInfoView->bottom() + m_backRoundView->top() + focus->top() + focus->height() - keyboard.height();
    if (offset >= 0)
        m_scrollView->setContentOffset({ 0, offset }, true);
}

// --- checks and the exchange ---------------------------------------------------

std::string ZAVOReceiveAddressViewController::giftIdsString() const
{
    // Each id is followed by a comma, the last one too: gifts 12 and 7 give "12,7,". The text is
    // empty exactly when no gift is selected, which exchangeWare uses as its test.
    std::string ids;
    for (const auto& gift : m_giftArray)
        if (gift->isSelected())
            ids += std::to_string(gift->giftId()) + ",";
    return ids;
}

// Uses the same selection rule as giftIdsString, so the coins taken off match the ids ordered;
// change both together. The sum is kept in 64 bits so that several prices cannot overflow it.
int64_t ZAVOReceiveAddressViewController::totalCoins() const
{
    int64_t total = 0;
    for (const auto& gift : m_giftArray)
        if (gift->isSelected())
            total += gift->price();
    return total;
}

// The button has no handler: closing the message leaves the form as it was for another try.
void ZAVOReceiveAddressViewController::showAlert(const std::string& message)
{
    auto alert = ui::AlertController::alertControllerWithTitle(kAlertTitle, message, ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default));
    presentViewController(alert, true);
}

// Checks the form from top to bottom and stops at the first fault, so one message is shown at a
// time. Nothing is stored or sent here; the result is m_isAddressChange and, when all is well, the
// confirmation prompt.
void ZAVOReceiveAddressViewController::exchangeWare()
{
    endEditing();
    // Ignores a tap while an order is running or while an alert is still up.
    if (m_exchanging || presentedViewController())
        return;
    if (giftIdsString().empty()) {
        showAlert(kNoGiftMessage);
        return;
    }
    auto stored = address();
    // Set afresh on each attempt, so an earlier try leaves no trace. With no stored address the
    // form counts as changed from the start.
    m_isAddressChange = !stored;
    // Compares one field with the stored value through a pointer to its getter. It can only raise
    // the flag, so one different field is enough: the same name with a new postcode still sends
    // the address.
    auto differs = [&](const std::string& text, std::string (ReceiverAddress::*value)() const) {
        if (stored && text != (stored.get()->*value)())
            m_isAddressChange = true;
    };
    const std::string name = field(kNameTag)->text();
    if (name.empty()) {
        showAlert("收货人姓名不能为空");
        return;
    }
    differs(name, &ReceiverAddress::name);
    const std::string mobile = field(kMobileTag)->text();
    if (mobile.empty()) {
        showAlert("手机号码不能为空");
        return;
    }
    if (!ZAVOCoinsInput::isMobileNumber(mobile)) {
        showAlert("请输入正确的手机号码");
        return;
    }
    differs(mobile, &ReceiverAddress::phone);
    const std::string zip = field(kZipTag)->text();
    if (zip.empty()) {
        showAlert("邮政编码不能为空");
        return;
    }
    if (!ZAVOCoinsInput::isZipCode(zip)) {
        showAlert("请输入正确的邮政编码");
        return;
    }
    differs(zip, &ReceiverAddress::zip);
    const std::string regionText = field(kRegionTag)->text();
    if (regionText.empty()) {
        showAlert("所在省市不能为空!");
        return;
    }
    // The parts are compared one by one, because the record keeps them apart while the form shows
    // a single text.
    auto region = ZAVOCoinsInput::regionFromText(regionText);
    differs(region.state, &ReceiverAddress::state);
    differs(region.district, &ReceiverAddress::district);
    differs(region.city, &ReceiverAddress::city);
    const std::string street = field(kStreetTag)->text();
    if (street.empty()) {
        showAlert("详细地址不能为空!");
        return;
    }
    differs(street, &ReceiverAddress::address);
    showExchangeAlertView();
}

// Cancelling has no handler, and m_exchanging is still unset at this point, so the user can change
// the form and confirm again.
void ZAVOReceiveAddressViewController::showExchangeAlertView()
{
    auto alert = ui::AlertController::alertControllerWithTitle(std::nullopt, kConfirmMessage, ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [weak](ui::AlertAction&) {
        if (auto self = lockAddressPage(weak))
            self->checkAndUpdateReceiveAddress();
    }));
    presentViewController(alert, true);
}

void ZAVOReceiveAddressViewController::checkAndUpdateReceiveAddress()
{
    // Checked again here because time passes between the prompt and its answer.
    if (m_exchanging)
        return;
    // Stays set through the address request and the order. Both failure handlers and the order's
    // success handler end it through endExchange.
    m_exchanging = true;
    // An unchanged address needs no request of its own, so the order goes out at once.
    if (!m_isAddressChange) {
        exchange();
        return;
    }
    auto& context = platform::store::Context::defaultContext();
    auto stored = address();
    // Also tells the failure handler what to undo: a value means an existing record was changed,
    // none means the record was newly inserted.
    std::optional<AddressSnapshot> before;
    if (stored)
        before = AddressSnapshot::of(*stored);
    else
        stored = context.insert<ReceiverAddress>();
    auto me = Account::me();
    // exchange() finds the address through its uid, so a new record must carry the account's uid
    // before the order is made.
    stored->setUid(me ? me->uid() : 0);
    stored->setName(field(kNameTag)->text());
    stored->setPhone(field(kMobileTag)->text());
    stored->setMobile(field(kMobileTag)->text());
    stored->setZip(field(kZipTag)->text());
    stored->setAddress(field(kStreetTag)->text());
    auto region = ZAVOCoinsInput::regionFromText(field(kRegionTag)->text());
    stored->setState(region.state);
    stored->setDistrict(region.district);
    stored->setCity(region.city);
    // The record is saved before the service has agreed, which is why the failure handler has to
    // undo it.
    context.save();
    HUDZAVOAddition::showLoading();

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    stored->syncUpdateAddressWithSuccessBlock(
        [weak](const ReceiverAddress::Ptr&) {
            // If the page has gone in the meantime no order is placed; only the address has been
            // updated.
            auto self = lockAddressPage(weak);
            if (!self)
                return;
            // The order waits for this reply, so that it is not made against an address the
            // service has yet to receive.
            self->exchange();
            platform::store::Context::defaultContext().save();
        },
        [weak, stored, before](const platform::Error& error) {
            // The service kept what it had: so does the store.
            auto& context = platform::store::Context::defaultContext();
            // Undone before the page is looked up, so the store is put right even when the page is
            // already closed. The handler holds the record itself for this.
            if (before)
                before->restore(*stored);
            else
                context.deleteObject(stored);
            context.save();
            auto self = lockAddressPage(weak);
            if (!self)
                return;
            self->endExchange();
            ZAVOListSupport::showFailureMessage(error);
        });
}

void ZAVOReceiveAddressViewController::exchange()
{
    // Ids and total are taken together before the request, so the coins removed later belong to
    // this order even if a gift's selection or price changes meanwhile.
    const std::string ids = giftIdsString();
    const int64_t total = totalCoins();
    // The order's callback holds the page until it has run: once the
    // service has taken the coins, the account, the notice and the market's
    // ticks follow whether or not the page is still shown.
    auto self = std::static_pointer_cast<ZAVOReceiveAddressViewController>(shared_from_this());
    Gift::syncAddWithGiftIdStr(ids, address(),
        [self, total] {
            self->endExchange();
            HUDZAVOAddition::showResult(ui::HUDStyle::Success, "兑换成功");
            if (auto me = Account::me()) {
                // The subtraction is done in 64 bits and then limited: 100 coins less 30 leave 70,
                // while 20 less 30 give 0 and not a negative balance. The upper limit keeps the
                // cast to 32 bits in range.
                int64_t left = std::clamp<int64_t>(int64_t(me->coins()) - total, 0, std::numeric_limits<int32_t>::max());
                me->setCoins(static_cast<int32_t>(left));
            }
            // Posted after the balance is set, so that listeners reading the account get the new
            // number.
            platform::NotificationCenter::defaultCenter().post(kCoinsChangedNotification);
            self->closeAfterExchange();
        },
        [self](const platform::Error& error) {
            // Ends the exchange so that the user can confirm again from the same form.
            self->endExchange();
            ZAVOListSupport::showFailureMessage(error, kFailureText);
        });
}

// The gifts are ordered: the page goes back to the market, which shows the
// new balance without ticks, so the same gifts cannot be ordered twice from
// a page still filled. The success message stays over the market.
void ZAVOReceiveAddressViewController::closeAfterExchange()
{
    auto* nav = navigationController();
    // Popping removes whatever is on top, so this stops another page from being closed in place of
    // this one.
    if (!nav || nav->topViewController().get() != this)
        return;
    nav->popViewController(true);
}

// --- the region picker -----------------------------------------------------------

void ZAVOReceiveAddressViewController::makeCityPicker()
{
    // Made at the first use and then kept, so the wheels hold their position between openings.
    if (m_cityPicker)
        return;
    // The places must be loaded before the picker asks for its row counts and titles.
    m_wheels.load();
    const double screenWidth = ui::Screen::main().bounds().width();
    // Both views start just under the page's lower edge, out of sight, which is also what
    // isPickerShown takes as hidden.
    const double bottom = view()->height();
    m_cityPicker = ui::View::make<ui::PickerView>(ui::Rect { 0, bottom, screenWidth, kPickerHeight });
    m_cityPicker->setBackgroundColor(ui::Color::whiteColor());
    m_cityPicker->setShowsSelectionIndicator(true);
    m_cityPicker->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
    // The pointers share the page's ownership but point at its picker parts, so the page must
    // already be held by a shared_ptr.
    auto self = std::static_pointer_cast<ZAVOReceiveAddressViewController>(shared_from_this());
    m_cityPicker->setDataSource(std::shared_ptr<ui::PickerViewDataSource>(self, this));
    m_cityPicker->setDelegate(std::shared_ptr<ui::PickerViewDelegate>(self, this));
    m_cityPicker->reloadAllComponents();
    for (int component = 0; component < 3; ++component)
        m_cityPicker->selectRow(0, component, false);

    m_toolbar = ui::View::make<ui::Toolbar>(ui::Rect { 0, bottom, screenWidth, kToolbarHeight });
    // It lies over the wheel's top rows, which must not show through.
    m_toolbar->setTranslucent(false);
    m_pickerCancelButton = toolbarButton("取消");
    m_pickerSureButton = toolbarButton("确定");
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_pickerCancelButton->addAction([weak](ui::Control&) {
        if (auto page = lockAddressPage(weak))
            page->hidePickView(false);
    }, ui::ControlEvent::TouchUpInside);
    m_pickerSureButton->addAction([weak](ui::Control&) {
        if (auto page = lockAddressPage(weak))
            page->hidePickView(true);
    }, ui::ControlEvent::TouchUpInside);
    auto title = addressLabel(ui::Font::systemFontOfSize(14), dark(), "选择所在省市");
    // The title spans the whole bar to be centred on it, so it also lies over the buttons' places;
    // interaction is off to let their taps through.
    title->setFrame({ 0, 0, screenWidth, kToolbarHeight });
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setUserInteractionEnabled(false);
    m_toolbar->addSubview(title);
    m_toolbar->setItems({ ui::BarButtonItem::withCustomView(m_pickerCancelButton),
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace),
        ui::BarButtonItem::withCustomView(m_pickerSureButton) });
    // Added to the page and not to the scroll view, so they stay put while the form scrolls.
    view()->addSubview(m_cityPicker);
    view()->addSubview(m_toolbar);
}

// Judged by position and not by a flag: the picker counts as shown while its top is above the
// lower edge of its parent. Code that moves the picker therefore changes the answer.
bool ZAVOReceiveAddressViewController::isPickerShown() const
{
    return m_cityPicker && m_cityPicker->superview() && m_cityPicker->top() < m_cityPicker->superview()->height();
}

void ZAVOReceiveAddressViewController::showAddressSelectPicker()
{
    makeCityPicker();
    // A second tap on the region row closes the picker again without taking its choice.
    if (isPickerShown()) {
        hidePickView(false);
        return;
    }
    auto picker = m_cityPicker;
    auto toolbar = m_toolbar;
    auto page = view();
    ui::Animator::animate(0.25, [page, picker, toolbar] {
        // The toolbar shares the picker's top edge and covers its first points, so it has to be in
        // front.
        page->bringSubviewToFront(toolbar.get());
        picker->setTop(page->height() - picker->height());
        toolbar->setTop(picker->top());
    });
}

// With confirmed set, the places under the wheels are also written into the region field. When the
// picker is not shown nothing happens, so fields and background taps can call this freely.
void ZAVOReceiveAddressViewController::hidePickView(bool confirmed)
{
    if (!isPickerShown())
        return;
    auto picker = m_cityPicker;
    auto toolbar = m_toolbar;
    auto page = view();
    ui::Animator::animate(0.25, [page, picker, toolbar] {
        // The picker moves first because the toolbar then copies its top.
        picker->setTop(page->height());
        toolbar->setTop(picker->top());
    });
    if (!confirmed)
        return;
    std::string text;
    if (auto province = m_wheels.selectedPlace(*m_cityPicker, 0))
        text = province->sName;
    // A city named like its province is left out: A, A, C gives "A-C", while A, B, C gives
    // "A-B-C". The test and the name come from the same selected place, so a missing city adds
    // nothing.
    if (auto city = m_wheels.selectedPlace(*m_cityPicker, 1); city && city->sName != text)
        text += "-" + city->sName;
    if (auto region = m_wheels.selectedPlace(*m_cityPicker, 2))
        text += "-" + region->sName;
    // This text is what exchangeWare later splits into state, district and city, so the dash
    // between the parts must stay as regionFromText expects it.
    field(kRegionTag)->setText(text);
}

// The picker's questions go straight to m_wheels, the same object hidePickView reads the choice
// from, so titles and chosen places come from one source.
int ZAVOReceiveAddressViewController::numberOfRowsInComponent(ui::PickerView&, int component)
{
    return m_wheels.numberOfRowsInComponent(component);
}

std::string ZAVOReceiveAddressViewController::titleForRow(ui::PickerView&, int row, int component)
{
    return m_wheels.titleForRow(row, component);
}

// The picker is passed on too, since m_wheels holds the places but is given the picker on each
// call.
void ZAVOReceiveAddressViewController::didSelectRow(ui::PickerView& picker, int row, int component)
{
    m_wheels.didSelectRow(picker, row, component);
}
