#pragma once
// ZAVOTextEntryAlert: an alert that asks for one line of text: a message,
// one field (its keyboard and first text given), "取消" and "确定". "确定"
// is enabled only while the field holds text, and hands the text as typed
// to `confirmed`; "取消" only closes the alert. The caller presents it.
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/text/TextField.h"

#include <functional>
#include <memory>
#include <string>

class ZAVOTextEntryAlert {
public:
    ZAVOTextEntryAlert() = delete;

    static std::shared_ptr<ui::AlertController> make(const std::string& message, ui::KeyboardType keyboard,
        const std::string& text, std::function<void(const std::string& text)> confirmed);
};
