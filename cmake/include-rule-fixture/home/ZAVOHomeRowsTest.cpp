#include "home/ZAVOHomeTableView.h"
// Allowed: a test registering the screens of the feature its pair names.
#include "questions/ZAVOQuestionsRegistration.h"
