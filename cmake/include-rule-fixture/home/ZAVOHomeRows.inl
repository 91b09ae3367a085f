// Inline definitions included by a header, reaching another feature.
#include <community/ZAVOBoardAction.h>
