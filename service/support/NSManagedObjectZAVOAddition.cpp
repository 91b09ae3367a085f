/*
 * Exports a store row as JSON and words its post time for display. toDict is the base of the
 * export functions, and compactJson writes their text. relativePostTime reads the row by attribute
 * name, so it works for entities of different types.
 */
#include "service/support/NSManagedObjectZAVOAddition.h"

#include "platform/foundation/MemoryCache.h"
#include "platform/foundation/Utf16.h"
#include "platform/store/Value.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

namespace NSManagedObjectZAVOAddition {

namespace {
// A relative text ("59分钟前", "今天 09:05") is shorter than this; an
// absolute one ("03月02日 09:05") is not.
constexpr size_t kLongestChangingText = 10;
} // namespace

platform::Json toDict(const platform::store::ManagedObject& entity)
{
    return entity.exportDictionary();
}

std::string toJson(const platform::store::ManagedObject& entity)
{
    return compactJson(toDict(entity));
}

std::string compactJson(const platform::Json& value)
{
    return value.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}

platform::Json toSendDict(const platform::store::ManagedObject& entity, const platform::store::ManagedObject* author)
{
    platform::Json dict = toDict(entity);
    dict.erase("account");
    // The key is written even without an author, as null.
    dict["user"] = author ? toDict(*author) : platform::Json();
    return dict;
}

std::string relativePostTime(const platform::store::ManagedObject& entity)
{
    platform::store::Value postTime = entity.valueForKey("postTime");
    const double* seconds = std::get_if<double>(&postTime);
    // A row without a date returns here, before the cache is looked at.
    if (!seconds)
        return {};

    std::string key = entity.entityDescription().name();
    platform::store::Value seqId = entity.valueForKey("seqId");
    if (const int64_t* number = std::get_if<int64_t>(&seqId))
        key += std::to_string(*number);

    auto& cache = platform::MemoryCache::shared();
    if (auto cached = cache.get(key); cached && cached->is_string())
        return cached->get<std::string>();

    std::string text = NSDateZAVOAdditions::relativeDate(platform::Date(*seconds));
    // Length is counted in UTF-16 units: "今天 09:05" has 8 and is worked out anew each time, though
    // its UTF-8 form takes 12 bytes. "03月02日 09:05" has 12 and is cached.
    if (platform::utf16Length(text) > kLongestChangingText)
        cache.set(key, text);
    return text;
}

} // namespace NSManagedObjectZAVOAddition
