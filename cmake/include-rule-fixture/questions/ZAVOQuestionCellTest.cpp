#include "questions/ZAVOQuestionCell.h"
#include "community/ZAVOCommunityRegistration.h"
#include "testsupport/ManualClockTest.h"
