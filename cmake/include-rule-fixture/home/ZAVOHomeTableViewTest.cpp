#include "home/ZAVOHomeTableView.h"
// A test of a pair reaching past the other feature's registration.
#include "questions/ZAVOQuestionCell.h"
