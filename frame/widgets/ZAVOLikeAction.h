#pragma once
// ZAVOLikeAction: the one like (赞) of an answer under every control that
// offers one (an answer's bar on its question, a message's 赞). One request
// per answer at a time, and none within ZAVOToggleGuard's settling time
// after its answer came, so a double tap likes once however fast the
// service answers. The caller asks a guest to log in and refuses her own
// answer first.
//
// POST "answer/appreciation/add.json" through Answer, which raises the
// answer's count before the control hears of it.
#include "platform/foundation/Error.h"

#include <functional>
#include <memory>

class Answer;

class ZAVOLikeAction {
public:
    using Done = std::function<void()>;
    using Failed = std::function<void(const platform::Error& error)>;

    ZAVOLikeAction() = delete;

    // Likes `answer`; false, and nothing sent, without an answer or while
    // it is busy.
    static bool perform(const std::shared_ptr<Answer>& answer, Done success, Failed failure);
};
