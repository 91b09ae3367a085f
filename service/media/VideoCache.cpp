/*
 * Defines the VideoCache entity; its deleteCache() leaves the rows alone.
 */
#include "service/media/VideoCache.h"

STORE_DEFINE_ENTITY(VideoCache);

void VideoCache::deleteCache() { }
