#pragma once
// ArticleLogical: the knowledge area's two ways to its article pages that
// other parts ask for by name (the coin missions page opens the knowledge
// list): the knowledge list and one article's page, each pushed on the
// router's top navigation controller with the bottom bar hidden.
#include <memory>

class Article;

class ArticleLogical {
public:
    static constexpr const char* kListAction = "ArticleLogical.goToKnowLedgeListViewController";
    static constexpr const char* kDetailAction = "ArticleLogical.goToArticleDetailViewController";

    static void goToKnowLedgeListViewController();
    // The article's page under "知识详情".
    static void goToArticleDetailViewController(const std::shared_ptr<Article>& article);
};
