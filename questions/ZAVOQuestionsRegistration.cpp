#include "questions/ZAVOQuestionsRegistration.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "platform/ui/core/Screen.h"
#include "questions/ZAVOAskDoctorViewController.h"
#include "questions/ZAVOAskGuideViewController.h"
#include "questions/ZAVOAskQuestionViewController.h"
#include "questions/ZAVOBoardQuestionViewController.h"
#include "questions/ZAVOQuestionCell.h"
#include "questions/ZAVOQuestionCollectTableView.h"
#include "questions/ZAVOQuestionDetailViewController.h"
#include "questions/ZAVOReplyViewController.h"
#include "questions/ZAVOputQuestionViewController.h"
#include "service/account/Account.h"
#include "service/questions/Question.h"

#include <string>
#include <vector>

void ZAVOQuestionsRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    registry.registerScreen("ZAVOAskQuestionViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOAskQuestionViewController>(); });
    registry.registerScreen("ZAVOBoardQuestionViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOBoardQuestionViewController::makeWithArguments(arguments);
        });
    // The question row of every question list: the stored question
    // "question" or "questionId" (neither: an empty cell, for a list that
    // sets each row's question itself), its search words "keywordsArray"
    // (a std::vector<std::string>) coloured; its height is the row's.
    registry.registerView("ZAVOQuestionCell", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto cell = std::make_shared<ZAVOQuestionCell>();
        auto question = arguments.object<Question>(ZAVOArgumentKeys::kQuestion);
        if (!question && arguments.text(ZAVOArgumentKeys::kQuestionId))
            question = Question::findByQuestionId(*arguments.text(ZAVOArgumentKeys::kQuestionId));
        if (!question)
            return cell;
        cell->setFrame({ 0, 0, ui::Screen::main().bounds().width(), ZAVOQuestionCell::heightForModel(question) });
        cell->setModel(question);
        if (auto words = arguments.any<std::vector<std::string>>(ZAVOArgumentKeys::kKeywordsArray))
            cell->setKeywordsArray(*words);
        cell->refresh();
        return cell;
    });
    // "accountUid": whose favourites; the current user's without one.
    registry.registerView("ZAVOQuestionCollectTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto me = Account::me();
        int64_t uid = arguments.integer(ZAVOArgumentKeys::kAccountUid).value_or(me ? me->uid() : 0);
        return ui::View::make<ZAVOQuestionCollectTableView>(ui::Screen::main().bounds(), int32_t(uid));
    });
    // Asking: the guide ("questionInfo", or the texts "boardId", "city",
    // "babyBirthday"), the ask-a-doctor page and the composer (also
    // "questionType" and "coinsNubmer").
    registry.registerScreen("ZAVOAskGuideViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOAskGuideViewController::makeWithArguments(arguments);
        });
    registry.registerScreen("ZAVOAskDoctorViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOAskDoctorViewController>(); });
    registry.registerScreen("ZAVOputQuestionViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOputQuestionViewController::makeWithArguments(arguments);
        });
    // The answer composer: "questionId", and the answer replied to as the
    // object "referAnswer" (the router) or its id "referAnswerId".
    registry.registerScreen("ZAVOReplyViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOReplyViewController::makeWithArguments(arguments);
        });
    // A question's page: "questionId" and its list type "questionType".
    registry.registerScreen("ZAVOQuestionDetailViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOQuestionDetailViewController::makeWithArguments(arguments);
        });
}
