#include "shop/pay/ZAVOPaymentManage.h"

#include "frame/router/ZAVOScreenRegistry.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/ui/controls/StyledAlertView.h"
#include "platform/ui/core/ViewController.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

class ZAVOPaymentManageTest : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        root = ui::ViewController::make();
        window->setRootViewController(root);
    }
    std::shared_ptr<ui::StyledAlertView> alert()
    {
        for (auto& v : root->view()->subviews())
            if (auto a = std::dynamic_pointer_cast<ui::StyledAlertView>(v))
                return a;
        return nullptr;
    }
    ZAVOPaymentManage manage;
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(ZAVOPaymentManageTest, AlipayResultsGoToTheConfirmationOrShowTheirMessage)
{
    struct Case {
        Json result;
        bool confirms;
        const char* message;
    };
    const Case cases[] = {
        { { { "resultStatus", "9000" }, { "result", "partner=1&success=\"true\"&sign=x" } }, true, nullptr },
        { { { "resultStatus", 9000 }, { "result", "success=\"true\"" } }, true, nullptr },
        { { { "resultStatus", "9000" }, { "result", "success=true" } }, false, "" },
        { { { "resultStatus", "9000" }, { "result", "success=\"false\"" } }, false, "" },
        { { { "resultStatus", "9000" }, { "result", "success=\"false\"&success=\"true\"" } }, false, "" },
        { { { "resultStatus", "9000" }, { "result", "\"true\"" } }, true, nullptr }, // no item: the whole text
        { { { "resultStatus", "6001" }, { "result", "" } }, false, "您已取消支付!" },
        { { { "resultStatus", 8000 } }, false, "订单正在处理中!" },
        { { { "resultStatus", "4000" } }, false, "订单支付失败!" },
        { { { "resultStatus", "6002" } }, false, "网络连接出错!" },
        { { { "resultStatus", "abc" } }, false, "" },
        { Json(), false, "" },
    };
    auto owner = std::make_shared<int>(0);
    for (auto& c : cases) {
        SCOPED_TRACE(c.result.dump());
        ZAVOScreenRegistry::shared().clearRecord();
        auto attempt = manage.beginPayment("SO77", owner);
        ASSERT_TRUE(attempt);
        manage.alipayCallBack(c.result);
        EXPECT_FALSE(manage.paymentInFlight()) << "the result ends the payment";
        EXPECT_EQ(ZAVOScreenRegistry::shared().lastRequest("goToServeOrderPayedList"), nullptr)
            << "a claimed success is never taken as paid";
        auto confirmation = ZAVOScreenRegistry::shared().lastRequest(ZAVOPaymentManage::kConfirmPaymentAction);
        EXPECT_EQ(confirmation != nullptr, c.confirms);
        if (confirmation) {
            EXPECT_EQ(confirmation->arguments.text("orderId"), "SO77");
        }
        EXPECT_EQ(manage.hasUnconfirmedSuccess("SO77"), c.confirms);
        manage.confirmedPayment("SO77");
        auto shown = alert();
        if (c.confirms) {
            EXPECT_EQ(shown, nullptr);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->subtitleLabel()->text(), c.message);
        EXPECT_EQ(shown->titleLabel()->text(), "");
        ASSERT_EQ(shown->buttons().size(), 1u);
        EXPECT_EQ(shown->buttons()[0]->currentTitle(), "确定");
        EXPECT_EQ(shown->showAnimationType(), ui::StyledAlertView::ShowAnimation::SlideInFromTop);
        shown->hideView();
        settle(1);
    }
}

TEST_F(ZAVOPaymentManageTest, OnePaymentIsInFlightAndAResultWithoutOneIsDropped)
{
    const Json paid { { "resultStatus", "9000" }, { "result", "success=\"true\"" } };
    // Nothing in flight: nothing opens, nothing shows.
    manage.alipayCallBack(paid);
    manage.alipayCallBack({ { "resultStatus", "6001" } });
    EXPECT_EQ(ZAVOScreenRegistry::shared().lastRequest(ZAVOPaymentManage::kConfirmPaymentAction), nullptr);
    EXPECT_EQ(alert(), nullptr);

    auto owner = std::make_shared<int>(0);
    auto first = manage.beginPayment("SO1", owner);
    ASSERT_TRUE(first);
    EXPECT_FALSE(manage.beginPayment("SO2", owner)) << "a second payment waits for the first";
    manage.endPayment(*first + 1);
    EXPECT_TRUE(manage.paymentInFlight()) << "only its own attempt ends it";
    manage.endPayment(*first);
    auto second = manage.beginPayment("SO2", owner);
    ASSERT_TRUE(second);
    EXPECT_GT(*second, *first);
    // The page that started it goes: the payment goes with it.
    owner.reset();
    EXPECT_FALSE(manage.paymentInFlight());
    manage.alipayCallBack(paid);
    EXPECT_EQ(ZAVOScreenRegistry::shared().lastRequest(ZAVOPaymentManage::kConfirmPaymentAction), nullptr);
}

TEST_F(ZAVOPaymentManageTest, StartUpAndTheCallBackAddressReachItByName)
{
    auto& registry = ZAVOScreenRegistry::shared();
    ZAVOPaymentManage::resetForTests();
    ZAVOPaymentManage::registerActions(registry);
    auto owner = std::make_shared<int>(0);
    ASSERT_TRUE(ZAVOPaymentManage::sharedInstance().beginPayment("SO9", owner));
    ASSERT_TRUE(registry.perform(ZAVOPaymentManage::kAlipayCallBackAction,
        ZAVOScreenArguments().setAny("result", Json { { "resultStatus", "9000" }, { "result", "success=\"true\"" } })));
    auto confirmation = registry.lastRequest(ZAVOPaymentManage::kConfirmPaymentAction);
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->arguments.text("orderId"), "SO9");

    // The order stays pending until the service's word: the next start
    // hands it on once.
    ZAVOPaymentManage::resetForTests();
    ASSERT_TRUE(registry.perform(ZAVOPaymentManage::kResumePendingPaymentAction));
    auto resumed = registry.lastRequest(ZAVOPaymentManage::kResumePaymentAction);
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->arguments.text("orderId"), "SO9");
    registry.clearRecord();
    ASSERT_TRUE(registry.perform(ZAVOPaymentManage::kResumePendingPaymentAction));
    EXPECT_EQ(registry.lastRequest(ZAVOPaymentManage::kResumePaymentAction), nullptr);
    ZAVOPaymentManage::resetForTests();
}

} // namespace
