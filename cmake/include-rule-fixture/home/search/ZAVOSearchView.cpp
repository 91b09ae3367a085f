#include "home/search/ZAVOSearchView.h"
// Allowed: its own feature by every spelling, the frame by "..", outside libraries.
#include "ZAVOSearchView.h"
#include "../ZAVOHomeTableView.h"
#include "../../frame/base/ZAVOBaseView.h"
#include <home/ZAVOHomeViewController.h>
#include "../../../outside/Library.h"
#include <sys/types.h>
