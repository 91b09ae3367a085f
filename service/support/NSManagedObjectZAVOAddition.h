#pragma once
// What every entity offers beside its own operations: its attributes as a
// dictionary or JSON text (what composers send as "jsonContent"), and the
// display text of its post time.
//
// Mapping: the category operations become functions taking the entity first
// (`-[entity toDict]` -> toDict(entity)).
#include "platform/foundation/Json.h"
#include "platform/store/ManagedObject.h"

#include <string>

namespace NSManagedObjectZAVOAddition {

// A new dictionary with one entry per attribute (relationships left out):
// numbers and booleans as such, texts as texts, a date as
// "yyyy-MM-dd HH:mm:ss" in the device's time zone, and the empty text for an
// absent text or date.
platform::Json toDict(const platform::store::ManagedObject& entity);

// toDict as compact JSON text (UTF-8; bytes that are not UTF-8 become U+FFFD
// rather than failing).
std::string toJson(const platform::store::ManagedObject& entity);

// What a composer sends of a new entity: toDict without "account", and the
// author's toDict under "user" (null without an author). The caller adds
// its attachments and writes it with compactJson.
platform::Json toSendDict(const platform::store::ManagedObject& entity, const platform::store::ManagedObject* author);
// Compact JSON text as toJson writes it.
std::string compactJson(const platform::Json& value);

// The relative text of the entity's "postTime" (NSDateZAVOAdditions::
// relativeDate: "刚刚", "2分钟前", ..., or a date). Texts of 11 characters
// or more are absolute dates that no longer change: they are kept in the
// shared memory cache under the entity's name followed by its "seqId", and
// served from there on later calls. Shorter texts are worked out each time.
// Empty for an entity without a post time.
std::string relativePostTime(const platform::store::ManagedObject& entity);

} // namespace NSManagedObjectZAVOAddition
