#pragma once
// A fetch predicate: the platform's predicate without its text form. It is a
// C++ callable, or a structured comparison of a key path with a value
// combined with and / or / not:
//
//     key("type") == 1
//     key("account.uid") == uid && key("isFav") == true
//     key("babyBirthday") >= first && key("babyBirthday") <= last
//     Predicate([](const ManagedObject& o) { ... })
//
// Values are held as values and compared in memory; no predicate is ever
// turned into SQL. A default-made predicate matches every object ("1=1").
//
// Comparisons: numbers by number (an integer attribute equals 1 and true),
// texts by text, dates by moment. Equality with nil (nullptr) is true only
// for an absent value; an ordering comparison with nil on either side is
// false, as is any comparison of unlike kinds (a text with a number).
#include "platform/store/KeyPath.h"
#include "platform/store/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace platform::store {

class ManagedObject;

class Predicate {
public:
    enum class Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    using Function = std::function<bool(const ManagedObject&)>;

    Predicate() = default;
    template<class F>
        requires(std::is_invocable_r_v<bool, F, const ManagedObject&> && !std::is_same_v<std::decay_t<F>, Predicate>)
    Predicate(F function) // NOLINT: a callable is a predicate
        : Predicate(Function(std::move(function)), 0)
    {
    }
    // A callable over one entity class: the object is cast to T.
    template<class T, class F>
    static Predicate of(F function)
    {
        return Predicate(Function([f = std::move(function)](const ManagedObject& o) { return f(static_cast<const T&>(o)); }), 0);
    }
    static Predicate compare(std::string keyPath, Operator op, Value value);

    bool matchesAll() const { return !m_node; }
    bool evaluate(const ManagedObject& object) const;

    // The value this predicate requires `attribute` to equal, when it is such
    // a comparison or an "and" with one: the context answers it from its
    // index on the entity's primary attribute.
    const Value* requiredValue(std::string_view attribute) const;

    friend Predicate operator&&(const Predicate& a, const Predicate& b);
    friend Predicate operator||(const Predicate& a, const Predicate& b);
    friend Predicate operator!(const Predicate& a);

private:
    struct Node;
    Predicate(Function function, int);
    explicit Predicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    std::shared_ptr<const Node> m_node;
};

// The left-hand side of a structured comparison.
class Key {
public:
    explicit Key(std::string keyPath) : m_path(std::move(keyPath)) {}
    template<class V> Predicate operator==(const V& v) const { return make(Predicate::Operator::Equal, toValue(v)); }
    template<class V> Predicate operator!=(const V& v) const { return make(Predicate::Operator::NotEqual, toValue(v)); }
    template<class V> Predicate operator<(const V& v) const { return make(Predicate::Operator::Less, toValue(v)); }
    template<class V> Predicate operator<=(const V& v) const { return make(Predicate::Operator::LessOrEqual, toValue(v)); }
    template<class V> Predicate operator>(const V& v) const { return make(Predicate::Operator::Greater, toValue(v)); }
    template<class V> Predicate operator>=(const V& v) const { return make(Predicate::Operator::GreaterOrEqual, toValue(v)); }

private:
    Predicate make(Predicate::Operator op, Value v) const { return Predicate::compare(m_path, op, std::move(v)); }
    std::string m_path;
};

inline Key key(std::string keyPath) { return Key(std::move(keyPath)); }

} // namespace platform::store
