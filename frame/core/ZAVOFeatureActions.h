#pragma once
// ZAVOFeatureActions: the named actions the frame asks of the feature
// libraries. The feature that carries each one registers it under the
// constant here, so the name is written once; asked while no feature
// registered it, it does nothing (ZAVOScreenRegistry logs "not built yet").
struct ZAVOFeatureActions {
    // The Alipay result from the app's call-back address, as "result"
    // (a platform::Json); the shop's payment in flight takes it.
    static constexpr const char* kAlipayCallBack = "ZAVOPaymentManage.alipayCallBack";
    // At start: the look for a payment an earlier run left behind.
    static constexpr const char* kResumePendingPayment = "ZAVOPaymentManage.resumePendingPayment";
    // The user's welfare page (a push notice's destination).
    static constexpr const char* kGoToMyWelfare = "ZAVOTryItemAction.goToMyWelfare";
    // A commodity's page, "commodityId" (a text); links in web pages.
    static constexpr const char* kGotoCommodityDetail = "ZAVOCommodityAction.gotoCommodityDetailViewController";
    // Pauses the music player (the app leaves the front, a call comes in).
    static constexpr const char* kPauseSound = "ZAVOSoundManager.pause";
    // The app's quit: the music player, if one was made, lets its song go,
    // so that its decoding thread has ended before exit's teardown.
    static constexpr const char* kEndSoundAtQuit = "ZAVOSoundManager.disposeShared";
};
