#pragma once
// What the question lists share: their store query (pinned rows first, then
// newest; never a question the service has not accepted) and the round ask
// button that floats over the pages showing them. The paging mark and the
// page callbacks are every paged list's (frame/base/ZAVOListSupport.h).
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "platform/store/Predicate.h"
#include "platform/ui/controls/Button.h"
#include "service/account/Account.h"
#include "service/questions/Question.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZAVOQuestionListSupport {

inline constexpr const char* kQuestionListCache = "questionList";
inline constexpr const char* kQuestCache = "QuestCache";
inline constexpr size_t kPageSize = 20;

// Clears the fetched-results caches and makes the list's query: questions
// matching `predicate` whose seqId is not 0 (a question made on this device
// keeps 0 until the service accepted it, and must not show as posted),
// pinned first, then by seqId descending; the first fetch takes 20.
void fetchQuestions(ZAVOBaseViewWithTableView& list, platform::store::Predicate predicate, const std::string& cacheName);

// The question of a row, null outside the list.
std::shared_ptr<Question> questionAt(ZAVOBaseViewWithTableView& list, const ui::IndexPath& indexPath);
// The round ask button of a question page: 90 x 90 points showing
// "圆形提问按钮", its bottom at 0.97 of the host view's bottom and its right
// edge at the host's right edge; a touch runs `action`.
std::shared_ptr<ui::Button> roundAskButton(const ui::View& host, std::function<void()> action);

// A row's avatar callback: the list's own avatar callback (when the list
// lives and has one) with the uid of the question's asker.
template<class List>
std::function<void()> rowAvatarBlock(ZAVOListSupport::ListRef list, const std::shared_ptr<Question>& question)
{
    return [list, weakQuestion = std::weak_ptr<Question>(question)] {
        auto* self = static_cast<List*>(list.get());
        auto q = weakQuestion.lock();
        auto asker = q ? q->account() : nullptr;
        if (self && self->avatarBlock() && asker)
            self->avatarBlock()(asker->uid());
    };
}

// Opens a question's detail through the router; without a type, the
// detail's own default.
void openQuestionDetail(const Question& question, std::optional<int64_t> questionType);

} // namespace ZAVOQuestionListSupport
