#pragma once
// Sets up the outside libraries at start-up, in this order: the debug
// logger, the object store (a store file per app version), the Taobao trade
// kit, the WeChat registration, the speech library and the usage
// statistics; logs out of Taobao at the app's logout.
//
// One shared instance, made (and set up) on first use.
#include <memory>

class ZAVOThirdPartManage {
public:
    // Made once; making it runs thirdPartInit().
    static ZAVOThirdPartManage& sharedInstance();
    // Tests: the next sharedInstance() is made (and sets up) again.
    static void resetForTests();

    ZAVOThirdPartManage();

    // The six set-up steps in order.
    void thirdPartInit();
    void initLogger();
    void initObjectStore();
    // The Taobao kit with callbacks that do nothing, then its session
    // handler (the Taobao user is kept in the settings).
    void initTaeEvents();
    void InitSharePart();
    void initIflySpeech();
    void initAnalytic();

    // Logs out of Taobao; the app's logout then runs initTaeEvents again.
    void logout();
};
