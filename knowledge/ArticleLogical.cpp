/*
 * Passes both navigation requests to the router's shared instance and keeps no state of its own;
 * the list is opened by its class name without arguments, the article by its object.
 */
#include "knowledge/ArticleLogical.h"

#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"

void ArticleLogical::goToKnowLedgeListViewController()
{
    ZAVOViewControllerTransManage::sharedInstance().open("ZAVOKnowLedgeListViewController", {},
        ZAVOViewControllerTransManage::Opening::Push, true);
}

void ArticleLogical::goToArticleDetailViewController(const std::shared_ptr<Article>& article)
{
    // The same page as the router's route of that name.
    ZAVOViewControllerTransManage::sharedInstance().goToArticleDetailViewController(article);
}
