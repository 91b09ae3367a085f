/*
 * Fills the registry with factories and actions that run later, when a screen, view or operation
 * is asked for by name. None of the lambdas captures anything: what they need comes from the
 * arguments of the call or from shared state such as the store and the current account. Two
 * helpers turn arguments into an article or a keyword, so the article page and the detail action
 * accept the same input. An object handed over directly wins over values given as text.
 */
#include "knowledge/ZAVOKnowledgeRegistration.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "knowledge/ArticleLogical.h"
#include "knowledge/ZAVOArticleDetailViewController.h"
#include "knowledge/ZAVOEditDateViewSettingController.h"
#include "knowledge/ZAVOKnowLedgeCataLogViewController.h"
#include "knowledge/ZAVOKnowLedgeListViewController.h"
#include "knowledge/ZAVOKnowLedgeViewController.h"
#include "knowledge/ZAVOKnowledgeCollectTableView.h"
#include "knowledge/ZAVOMotherStatusViewController.h"
#include "knowledge/ZAVOTipsListWithTipsGroupViewController.h"
#include "knowledge/ZAVOToolsViewController.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"
#include "service/knowledge/Article.h"

namespace {

// The article of a page: the object the router hands over, else the stored
// article whose "articleId" the command line names.
std::shared_ptr<Article> articleArgument(const ZAVOScreenArguments& arguments)
{
    // When the object is present, "articleId" is not read at all.
    if (auto article = arguments.object<Article>(ZAVOArgumentKeys::kArticle))
        return article;
    auto id = arguments.text("articleId");
    // An empty id counts as no id, so the store is not searched for it.
    if (!id || id->empty())
        return nullptr;
    // Only the local store is searched; this lookup sends no request of its own for an article
    // that is not there.
    return platform::store::Context::defaultContext().findFirst<Article>(platform::store::key("articleId") == *id);
}

// A keyword: the object the router hands over, else "name" and "keyId" of
// the command line; none without either.
std::optional<platform::Json> tipsGroupArgument(const ZAVOScreenArguments& arguments)
{
    // A handed-over keyword is returned as it is, without a check for its "name" or "keyId".
    if (auto group = arguments.any<platform::Json>(ZAVOArgumentKeys::kTipsGroup))
        return group;
    auto name = arguments.text("name");
    auto keyId = arguments.text("keyId");
    // One of the two is enough. The test is for presence, so an empty text still counts as given.
    if (!name && !keyId)
        return std::nullopt;
    // Only the keys that were given are written: "name" alone yields an object with no "keyId"
    // entry, rather than an empty one.
    platform::Json group = platform::Json::object();
    if (name)
        group["name"] = *name;
    if (keyId)
        group["keyId"] = *keyId;
    return group;
}

} // namespace

void ZAVOKnowledgeRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    // The controller is made inside the lambda, so registering builds no screen and each call of
    // the factory makes a new one.
    registry.registerScreen("ZAVOKnowLedgeViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOKnowLedgeViewController>();
    });
    registry.registerScreen("ZAVOMotherStatusViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOMotherStatusViewController>();
    });
    registry.registerScreen("ZAVOEditDateViewSettingController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOEditDateViewSettingController>();
    });

    // Catalogue, tips, article and tools pages, the article lists.
    registry.registerScreen("ZAVOKnowLedgeCataLogViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOKnowLedgeCataLogViewController>();
    });
    registry.registerScreen("ZAVOTipsListWithTipsGroupViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            auto screen = ui::ViewController::make<ZAVOTipsListWithTipsGroupViewController>();
            // Set on the finished controller, and also when there is no keyword; the page then
            // receives an empty optional.
            screen->setTipsGroup(tipsGroupArgument(arguments));
            return screen;
        });
    // "url" (else the article's), "title", the article as "article" or "articleId".
    registry.registerScreen("ZAVOArticleDetailViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            // Looked up first because the address below may come from it.
            auto article = articleArgument(arguments);
            // The fallback of value_or is evaluated even when a "url" was given, hence the null
            // test on the article. With neither a url nor an article the address is an empty
            // string; a "url" that is present but empty is kept and does not fall back to the
            // article's.
            std::string url = arguments.text(ZAVOArgumentKeys::kUrl).value_or(article ? article->url() : std::string());
            auto screen = ui::ViewController::make<ZAVOArticleDetailViewController>(url,
                arguments.text(ZAVOArgumentKeys::kTitle).value_or(ZAVOArticleDetailViewController::kTitle));
            screen->setArticle(article);
            return screen;
        });
    registry.registerScreen("ZAVOToolsViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        // The title goes on as an optional, so the page can tell a missing title from a given one;
        // the article page above gets its default title filled in here instead.
        return ui::ViewController::make<ZAVOToolsViewController>(arguments.text(ZAVOArgumentKeys::kUrl).value_or(""), arguments.text(ZAVOArgumentKeys::kTitle));
    });
    registry.registerScreen("ZAVOKnowLedgeListViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOKnowLedgeListViewController>();
    });
    // Actions differ from screens: the lambda returns no controller, and ArticleLogical carries
    // out the navigation itself.
    registry.registerAction(ArticleLogical::kListAction, [](const ZAVOScreenArguments&) {
        ArticleLogical::goToKnowLedgeListViewController();
    });
    registry.registerAction(ArticleLogical::kDetailAction, [](const ZAVOScreenArguments& arguments) {
        // Uses the same lookup as the article page, so the action also works with just an
        // "articleId" of a stored article.
        ArticleLogical::goToArticleDetailViewController(articleArgument(arguments));
    });
    // The collections page's knowledge tab: "accountUid", else the current user's.
    registry.registerView("ZAVOKnowledgeCollectTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto me = Account::me();
        // An explicit "accountUid" wins even when someone is signed in. Without it the current
        // account's uid is used, and 0 when there is no account, so me is tested before it is
        // read.
        int64_t uid = arguments.integer(ZAVOArgumentKeys::kAccountUid).value_or(me ? me->uid() : 0);
        // The view starts at the full screen size. Making it is enough to start loading, since its
        // constructor sends the first request.
        return ui::View::make<ZAVOKnowledgeCollectTableView>(ui::Screen::main().bounds(), int32_t(uid));
    });
}
