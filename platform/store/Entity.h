#pragma once
// Declaring an entity class. The class body is its attribute table: one line
// per attribute or relationship, each of which declares the field in the
// entity's description and generates its typed accessors.
//
//     // Question.h
//     class Account;
//     class Attachment;
//     class Question final : public platform::store::ManagedObject {
//         STORE_ENTITY(Question);
//         STORE_TEXT(questionId, setQuestionId);
//         STORE_INT64(seqId, setSeqId);
//         STORE_INT16(type, setType);
//         STORE_BOOL(isFav, setIsFav);
//         STORE_DATE(postTime, setPostTime);
//         STORE_TO_ONE(Account, account, setAccount);
//         STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");
//     public:
//         void didImport(const platform::Json& object) override;
//     };
//
//     // Question.cpp (includes Account.h and Attachment.h)
//     STORE_DEFINE_ENTITY(Question, .primaryAttribute = "questionId");
//
// STORE_ENTITY(Question) also gives Question::kEntityName, the name the
// store knows the entity by ("Question"): code that names an entity kind
// uses it, so a renamed class renames it everywhere.
//
// Generated accessors:
//   integers   int16_t/int32_t/int64_t name() const; void setName(value)
//   bool       bool name() const; void setName(bool)
//   double     double name() const; void setName(double)
//   text       std::string name() const ("" when absent);
//              std::optional<std::string> nameOptional() const;
//              void setName(std::optional<std::string>)  (std::nullopt: absent)
//   date       std::optional<platform::Date> name() const; void setName(std::optional<Date>)
//   data       std::optional<Data> name() const; void setName(std::optional<Data>)
//   to-one     std::shared_ptr<Type> name() const; void setName(std::shared_ptr<Type>)
//   to-many    std::vector<std::shared_ptr<Type>> name() const; void setName(vector);
//              add and remove one with addObject/removeObject("name", object)
// and a constant kField_name, the field's ordinal.
//
// Relationship lines take RelationshipOptions as designated initializers
// (.inverse, .deleteRule, .importKey); STORE_DEFINE_ENTITY takes
// EntityOptions (.primaryAttribute, .importObject). The destination of a
// relationship needs only a forward declaration in the header; the .cpp that
// holds STORE_DEFINE_ENTITY includes it. Use STORE_DEFINE_ENTITY inside the
// class's namespace: the class's name is the entity's name, and its table's.
//
// One field line per source line. Every field line leaves the class in
// public access: the description reads the fields through it.
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::store {

template<int N>
struct FieldIndex { };

// A field's ordinal is its line's distance from STORE_ENTITY; the field
// lines of a class lie within this many lines of it. (Lines, not a counter:
// a header must read the same in every file that includes it.)
inline constexpr int kMaxEntityLines = 300;

namespace detail {
template<class T, int N>
concept HasStoreField = requires(EntityBuilder& b) { T::storeDescribeField(b, FieldIndex<N> {}); };

template<class T, int N>
int describeField(EntityBuilder& builder)
{
    if constexpr (HasStoreField<T, N>)
        T::storeDescribeField(builder, FieldIndex<N> {});
    return 0;
}

// A braced list rather than a fold: a fold over every line nests one
// expression per line, past what some compilers allow. The list still runs
// its elements in order.
template<class T, int... N>
void describeFields(EntityBuilder& builder, std::integer_sequence<int, N...>)
{
    [[maybe_unused]] const int described[] = { describeField<T, N>(builder)... };
}
} // namespace detail

template<class T>
EntityBuilder describeEntity(const char* name, EntityOptions options)
{
    EntityBuilder builder(name, options, []() -> ObjectPtr { return std::make_shared<T>(); });
    detail::describeFields<T>(builder, std::make_integer_sequence<int, kMaxEntityLines> {});
    return builder;
}

} // namespace platform::store

#define STORE_ENTITY(Class)                                                                                          \
public:                                                                                                              \
    static constexpr const char* kEntityName = #Class;                                                               \
    static const ::platform::store::EntityDescription& entity();                                                    \
    const ::platform::store::EntityDescription& entityDescription() const override { return entity(); }           \
    static constexpr int kStoreFieldBase = __LINE__;                                                                 \
    static_assert(true)

#define STORE_DEFINE_ENTITY(Class, ...)                                                                              \
    const ::platform::store::EntityDescription& Class::entity()                                                      \
    {                                                                                                                \
        static const ::platform::store::EntityDescription description(                                              \
            ::platform::store::describeEntity<Class>(Class::kEntityName, ::platform::store::EntityOptions { __VA_ARGS__ }));      \
        return description;                                                                                          \
    }                                                                                                                \
    static_assert(true)

// The ordinal of a field line and its description entry.
#define STORE_FIELD_(name, ...)                                                                                      \
public:                                                                                                              \
    static constexpr int kField_##name = __LINE__ - kStoreFieldBase - 1;                                             \
    static_assert(kField_##name >= 0 && kField_##name < ::platform::store::kMaxEntityLines,                          \
                  "a field line must follow STORE_ENTITY, within kMaxEntityLines lines");                           \
    template<class B>                                                                                                \
    static void storeDescribeField(B& b, ::platform::store::FieldIndex<kField_##name>)                               \
    {                                                                                                                \
        __VA_ARGS__;                                                                                                 \
    }

#define STORE_ATTRIBUTE_(name, kind) STORE_FIELD_(name, b.attribute(kField_##name, #name, ::platform::store::AttributeType::kind))

#define STORE_INTEGER_(kind, CType, name, setter)                                                                    \
    STORE_ATTRIBUTE_(name, kind)                                                                                     \
    CType name() const { return static_cast<CType>(integerAt(kField_##name)); }                                      \
    void setter(CType value) { setIntegerAt(kField_##name, static_cast<int64_t>(value)); }                           \
    static_assert(true)

#define STORE_INT16(name, setter) STORE_INTEGER_(Int16, int16_t, name, setter)
#define STORE_INT32(name, setter) STORE_INTEGER_(Int32, int32_t, name, setter)
#define STORE_INT64(name, setter) STORE_INTEGER_(Int64, int64_t, name, setter)

#define STORE_BOOL(name, setter)                                                                                     \
    STORE_ATTRIBUTE_(name, Bool)                                                                                     \
    bool name() const { return integerAt(kField_##name) != 0; }                                                      \
    void setter(bool value) { setIntegerAt(kField_##name, value ? 1 : 0); }                                          \
    static_assert(true)

#define STORE_DOUBLE(name, setter)                                                                                   \
    STORE_ATTRIBUTE_(name, Double)                                                                                   \
    double name() const { return doubleAt(kField_##name); }                                                          \
    void setter(double value) { setDoubleAt(kField_##name, value); }                                                 \
    static_assert(true)

#define STORE_TEXT(name, setter)                                                                                     \
    STORE_ATTRIBUTE_(name, Text)                                                                                     \
    std::string name() const { return textAt(kField_##name); }                                                       \
    std::optional<std::string> name##Optional() const { return optionalTextAt(kField_##name); }                      \
    void setter(std::optional<std::string> value) { setTextAt(kField_##name, std::move(value)); }                    \
    static_assert(true)

#define STORE_DATE(name, setter)                                                                                     \
    STORE_ATTRIBUTE_(name, Date)                                                                                     \
    std::optional<::platform::Date> name() const { return dateAt(kField_##name); }                                   \
    void setter(std::optional<::platform::Date> value) { setDateAt(kField_##name, value); }                          \
    static_assert(true)

#define STORE_DATA(name, setter)                                                                                     \
    STORE_ATTRIBUTE_(name, Data)                                                                                     \
    std::optional<::platform::store::Data> name() const { return dataAt(kField_##name); }                            \
    void setter(std::optional<::platform::store::Data> value) { setDataAt(kField_##name, std::move(value)); }        \
    static_assert(true)

#define STORE_TO_ONE(Type, name, setter, ...)                                                                        \
    STORE_FIELD_(name, b.template relationship<Type>(kField_##name, #name, false,                                    \
                                                     ::platform::store::RelationshipOptions { __VA_ARGS__ }))        \
    template<class T_ = Type>                                                                                        \
    std::shared_ptr<T_> name() const { return std::static_pointer_cast<T_>(toOneAt(kField_##name)); }                \
    template<class T_ = Type>                                                                                        \
    void setter(const std::shared_ptr<std::type_identity_t<T_>>& value) { setToOneAt(kField_##name, value); }        \
    static_assert(true)

#define STORE_TO_MANY(Type, name, setter, ...)                                                                       \
    STORE_FIELD_(name, b.template relationship<Type>(kField_##name, #name, true,                                     \
                                                     ::platform::store::RelationshipOptions { __VA_ARGS__ }))        \
    template<class T_ = Type>                                                                                        \
    std::vector<std::shared_ptr<T_>> name() const { return downcast<T_>(toManyAt(kField_##name)); }                  \
    template<class T_ = Type>                                                                                        \
    void setter(const std::vector<std::shared_ptr<std::type_identity_t<T_>>>& value)                                \
    {                                                                                                                \
        setToManyAt(kField_##name, upcast(value));                                                                   \
    }                                                                                                                \
    static_assert(true)
