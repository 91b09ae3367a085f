#pragma once
// The app delegate's operations that entity classes call. The app delegate
// itself lives in the frame layer, above this one; these are the rules it
// follows, kept here so that entities can reach them without looking up.
//
// Mapping: `-[AppDelegate uploadDeviceToken]` -> uploadDeviceToken().
class ZAVOAppDelegateServices {
public:
    ZAVOAppDelegateServices() = delete;

    // Uploads the push device token (Account::syncDeviceToken) when the
    // setting "deviceToken" holds one, its upload is not done yet (setting
    // "should_not_upload_device_token") and a current account exists;
    // otherwise does nothing.
    static void uploadDeviceToken();

    // Sets the common headers and the request signature afresh on all eight
    // service clients (ZAVONetWorkManage::InitHttpHeadValues); the social
    // clients call it after an authorisation and after their service login.
    static void setHttpHeaderMD5();
};
