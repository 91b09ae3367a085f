/*
 * Builds the first screen of asking: a header with the online number and the user's coins above a
 * fixed table of question kinds. Loading the view builds the table and its header first and then
 * requests the online number, whose label is placed against the header's image. Choosing a row
 * takes its price from the kinds table, compares it with the user's coins, derives the question
 * type from it and performs the composer's action with the question information. That information
 * is either handed in when the screen is made or built from the user at the first accepted choice,
 * and is kept from then on.
 */
#include "questions/ZAVOAskGuideViewController.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "questions/ZAVOPutQuestionCell.h"
#include "service/account/Account.h"
#include "service/questions/OnlineNumber.h"

#include <cmath>
#include <limits>
#include <random>

// The index is the table row. A price also decides the question type through typeForPrice, so a
// new price needs a branch there, or it is sent as type 1 like a free question.
const ZAVOAskGuideViewController::Kind ZAVOAskGuideViewController::kKinds[kRowCount] = {
    { "免费提问", "0金币", 0 },
    { "悬赏20", "20金币", 20 },
    { "悬赏50", "50金币", 50 },
    { "禾禾诊室", "100金币", 100 },
};

namespace {

// A function-local static is made on first use, so the source can be set at any time without
// depending on the order in which globals are initialised.
std::function<uint32_t()>& randomSource()
{
    static std::function<uint32_t()> source;
    return source;
}

uint32_t nextRandom()
{
    if (randomSource())
        return randomSource()();
    // Seeded once per process, on the first call made without a set source; later calls continue
    // the same sequence.
    static std::mt19937 engine { std::random_device {}() };
    return uint32_t(engine());
}

// "%d" of a message filled with a number.
std::string filled(const char* format, int64_t number)
{
    // Plain text replacement of the first "%d", so a 64-bit number needs no matching format
    // specifier. "您拥有的金币少于%d" with 50 gives "您拥有的金币少于50", and a text without "%d" comes back
    // unchanged.
    std::string text = format;
    if (auto at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

std::shared_ptr<ui::Label> fittedLabel(const std::string& text, const char* font, double size, const ui::Color& colour)
{
    auto label = ui::View::make<ui::Label>();
    label->setText(text);
    label->setFont(ui::Font::fontWithName(font, size));
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Center);
    // The size is measured from the label's text and font, so both have to be set before this
    // step. Callers then only position the label.
    label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 0, 0 }));
    return label;
}

} // namespace

ZAVOAskGuideViewController::ZAVOAskGuideViewController() = default;
ZAVOAskGuideViewController::~ZAVOAskGuideViewController() = default;

std::shared_ptr<ZAVOAskGuideViewController> ZAVOAskGuideViewController::makeWithArguments(const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOAskGuideViewController>();
    screen->setQuestionInfo(questionInfoFromArguments(arguments));
    return screen;
}

std::optional<platform::Json> ZAVOAskGuideViewController::questionInfoFromArguments(const ZAVOScreenArguments& arguments)
{
    // A whole JSON object wins over the separate texts. A value that is not an object is passed
    // over, and the texts are tried instead.
    if (auto info = arguments.any<platform::Json>(ZAVOArgumentKeys::kQuestionInfo); info && info->is_object())
        return *info;
    // Having none of the three must give nullopt and not an empty object: nullopt is what makes
    // the guide build the information from the user later.
    if (!arguments.has(ZAVOArgumentKeys::kBoardId) && !arguments.has(ZAVOArgumentKeys::kCity)
        && !arguments.has(ZAVOArgumentKeys::kBabyBirthday))
        return std::nullopt;
    platform::Json made = platform::Json::object();
    for (const char* key : { ZAVOArgumentKeys::kBoardId, ZAVOArgumentKeys::kCity, ZAVOArgumentKeys::kBabyBirthday })
        if (auto text = arguments.text(key))
            made[key] = *text;
    return made;
}

int32_t ZAVOAskGuideViewController::priceForRow(int64_t row)
{
    // The range check guards the array read; row -1 or 4 gives 0, the same as the free kind.
    return row >= 0 && row < kRowCount ? kKinds[row].price : 0;
}

int16_t ZAVOAskGuideViewController::typeForPrice(int32_t price)
{
    if (price == 100)
        return 9;
    if (price == 20 || price == 50)
        return 5;
    return 1;
}

platform::Json ZAVOAskGuideViewController::questionInfoFromUser(const Account* user)
{
    platform::Json info = platform::Json::object();
    info["boardId"] = 1;
    auto city = user ? user->cityOptional() : std::nullopt;
    if (!city) {
        info["city"] = "浙江省-杭州市";
    } else {
        // Searching by byte is fine in UTF-8, since '-' cannot occur inside a multi-byte
        // character. Without a dash the position is npos, substr takes the whole text and it
        // serves as both parts: "北京" gives "北京-北京".
        auto dash = city->find('-');
        std::string first = city->substr(0, dash);
        std::string second = first;
        if (dash != std::string::npos) {
            // The second part ends at the next dash or at the end of the text: "广东省-深圳市-南山区" has
            // dashes at bytes 9 and 19, so 9 bytes are taken from byte 10, giving "深圳市".
            auto end = city->find('-', dash + 1);
            second = city->substr(dash + 1, end == std::string::npos ? std::string::npos : end - dash - 1);
        }
        info["city"] = first + "-" + second;
    }
    // The key is absent when there is no birthday, so readers have to test for it. The day is
    // written in the default time zone.
    if (auto birthday = user ? user->babyBirthday() : std::nullopt)
        info["babyBirthday"] = platform::DateFormatter("yyyy-MM-dd", platform::TimeZone::defaultZone()).stringFromDate(*birthday);
    return info;
}

int64_t ZAVOAskGuideViewController::onlineNumberShown(int64_t count, double ratio, uint32_t random)
{
    int64_t c = count < 0 ? 0 : count;
    double product = double(c) * ratio;
    uint64_t m = 0;
    // The product is checked before the cast, because converting a NaN, negative or too large
    // double to an unsigned integer is undefined. Whatever fails leaves m at 0.
    if (std::isfinite(ratio) && ratio > 0 && std::isfinite(product) && product < double(std::numeric_limits<uint32_t>::max()))
        m = uint64_t(product);
    // The zero test also prevents a division by zero. With count 100 and ratio 0.2, m is 20, and
    // random 7 gives 107; with ratio 0.009 the product 0.9 is cut to 0 and 100 is shown as it is.
    return m == 0 ? c : c + int64_t(random % m);
}

void ZAVOAskGuideViewController::setRandomSource(std::function<uint32_t()> source)
{
    randomSource() = std::move(source);
}

const std::shared_ptr<ui::TableView>& ZAVOAskGuideViewController::tableView()
{
    if (!m_tableView) {
        auto bounds = ui::Screen::main().bounds();
        m_tableView = ui::View::make<ui::TableView>(ui::Rect { 0, 64, bounds.width(), bounds.height() - 64 }, ui::TableViewStyle::Plain);
        m_tableView->setScrollEnabled(false);
        // Calling headerView() here also creates m_onlineImage, which showOnlineNumber relies on.
        m_tableView->setTableHeaderView(headerView());
        m_tableView->setRowHeight(50);
        m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // shared_from_this needs the controller to be owned by a shared_ptr already, so this
        // getter cannot be used from the constructor. The pointers passed below share the
        // controller's ownership count while pointing at its data source and delegate bases.
        auto self = std::static_pointer_cast<ZAVOAskGuideViewController>(shared_from_this());
        m_tableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
        m_tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
    }
    return m_tableView;
}

const std::shared_ptr<ui::View>& ZAVOAskGuideViewController::headerView()
{
    if (m_headerView)
        return m_headerView;
    double width = ZAVOScreen::width();
    m_headerView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, 240 });
    m_onlineImage = ui::View::make<ui::ImageView>(ui::Image::imageNamed("在线宝妈数量背景"));
    m_onlineImage->setCenterX(width / 2);
    m_onlineImage->setTop(40);
    m_headerView->addSubview(m_onlineImage);

    auto answering = fittedLabel("位宝妈在线解答", "HiraginoSansGB-W3", 12, ui::Color::whiteColor());
    answering->setCenterX(m_onlineImage->centerX());
    answering->setTop(m_onlineImage->centerY() + 10);
    m_headerView->addSubview(answering);

    // The coins are read when the header is built and the label is not kept, so a later change of
    // the balance does not show on this screen. Without an account 0 is shown.
    auto me = Account::me();
    auto coins = fittedLabel(filled("我的金币:   %d", me ? me->coins() : 0), "HiraginoSansGB-W3", 12, ZAVOColor::purpleGrey());
    coins->setLeft(15);
    coins->setTop(m_onlineImage->bottom() + 30);
    m_headerView->addSubview(coins);

    auto line = UIViewZAVOAddition::ZAVOLineView();
    line->setWidth(width);
    line->setLeft(15);
    line->setTop(m_headerView->bottom());
    m_headerView->addSubview(line);
    return m_headerView;
}

void ZAVOAskGuideViewController::retrieveOnlineNumber()
{
    // The guide is its number: until it came the page shows that it loads,
    // and one that did not come covers the page with the failure (no
    // "位宝妈在线解答" without a number, no kinds offered).
    HUDZAVOAddition::showLoading();
    // The method hands itself over as the load to repeat, so a retry passes through the loading
    // form again, and a number that came goes to onlineNumberCame.
    auto [came, failed] = objectLoad(std::static_pointer_cast<ZAVOAskGuideViewController>(shared_from_this()),
        &ZAVOAskGuideViewController::retrieveOnlineNumber, &ZAVOAskGuideViewController::onlineNumberCame);
    OnlineNumber::retrieveOnlineNumberSuccess(came, failed);
}

void ZAVOAskGuideViewController::onlineNumberCame(std::shared_ptr<OnlineNumber> number)
{
    // A random number is drawn for each arrival, so the same record can show a different number
    // the next time it is loaded.
    showOnlineNumber(onlineNumberShown(number->count(), number->ratio(), nextRandom()));
}

void ZAVOAskGuideViewController::showOnlineNumber(int64_t number)
{
    // The label is made with the first number and reused by later ones. Both the image and the
    // header must exist by now, which viewDidLoad ensures by adding the table before it starts the
    // load.
    if (!m_onlineLabel) {
        m_onlineLabel = ui::View::make<ui::Label>(ui::Rect { 0, 0, m_onlineImage->width(), 24 });
        m_onlineLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 20));
        m_onlineLabel->setTextColor(ui::Color::whiteColor());
        m_onlineLabel->setTextAlignment(ui::TextAlignment::Center);
        m_headerView->addSubview(m_onlineLabel);
    }
    m_onlineLabel->setText(std::to_string(number));
    // Centred again on the image with its lower edge at the image's middle; the caption from
    // headerView starts 10 below that same line.
    m_onlineLabel->setCenterX(m_onlineImage->centerX());
    m_onlineLabel->setBottom(m_onlineImage->centerY());
}

void ZAVOAskGuideViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    // The base's back action pops, which does nothing on the root of the
    // presented stack: the left button also dismisses that stack.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The button belongs to this controller's own views, so the action holds the controller weakly
    // to avoid a cycle.
    titleView()->leftButton()->addAction([weak](ui::Control&) {
        auto self = weak.lock();
        if (!self)
            return;
        // On a stack the navigation controller is what was presented, so it is the one to dismiss;
        // a guide shown without a stack dismisses itself.
        if (auto* nav = self->navigationController())
            nav->dismissViewController(true);
        else
            self->dismissViewController(true);
    }, ui::ControlEvent::TouchUpInside);
    // The order counts: tableView() builds the header that the arriving number is written into.
    view()->addSubview(tableView());
    retrieveOnlineNumber();
}

int64_t ZAVOAskGuideViewController::numberOfRowsInSection(ui::TableView&, int64_t)
{
    return kRowCount;
}

std::shared_ptr<ui::TableViewCell> ZAVOAskGuideViewController::cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto cell = ui::View::make<ZAVOPutQuestionCell>();
    int64_t row = indexPath.row;
    // A row outside the kinds gets a blank cell, which keeps the array read below in range.
    if (row < 0 || row >= kRowCount)
        return cell;
    const Kind& kind = kKinds[row];
    cell->textLabel().setText(kind.title);
    cell->detailTextLabel().setText(kind.detail);
    cell->iconView()->setImage(ui::Image::imageNamed(kind.title));
    // The table's separators are off, so the last row draws the closing line itself, at 50, the
    // row height set in tableView().
    if (row == kRowCount - 1) {
        auto line = UIViewZAVOAddition::ZAVOLineView();
        line->setWidth(ZAVOScreen::width());
        line->setLeft(15);
        line->setTop(50);
        cell->addSubview(line);
    }
    return cell;
}

void ZAVOAskGuideViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    loadAskEditingViewController(indexPath.row);
    table.deselectRowAtIndexPath(indexPath, false);
}

void ZAVOAskGuideViewController::loadAskEditingViewController(int64_t row)
{
    int32_t price = priceForRow(row);
    auto me = Account::me();
    // No account counts as 0 coins, which still allows the free row because 0 is not below 0. With
    // 30 coins the row at 20 passes, and the row at 50 stops here with a message and stays on the
    // guide.
    if ((me ? me->coins() : 0) < price) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, filled(kTooFewCoinsFormat, price));
        return;
    }
    // Built after the coins check and just once: a second choice reuses it even if the user's city
    // or birthday has changed since. Information handed in from outside is not replaced.
    if (!m_questionInfo)
        m_questionInfo = questionInfoFromUser(me.get());
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kQuestionType, int64_t(typeForPrice(price)) }, { ZAVOArgumentKeys::kCoinsNubmer, int64_t(price) } };
    // The guide travels as a weak pointer, so the arguments do not keep it alive.
    arguments.setAny(ZAVOArgumentKeys::kVc, std::weak_ptr<ui::ViewController>(weak_from_this()));
    arguments.setAny(ZAVOArgumentKeys::kQuestionInfo, *m_questionInfo);
    ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGotoPutQuestionViewController, arguments);
}
