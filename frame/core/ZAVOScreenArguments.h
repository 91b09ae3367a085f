#pragma once
// ZAVOScreenArguments: the arguments a screen, view or named action of the
// screen registry is made with, keyed by the property name they set
// ("questionId", "boardId", "titleString"). Values are texts, integers,
// numbers, flags, object-store objects or callbacks of any signature.
//
// Readers convert where a caller may have passed another kind: arguments
// that come from the command line (`zavo --open NAME?key=value`) are all
// texts, so an integer reader accepts a decimal text and a flag reader
// "1"/"0"/"YES"/"NO"/"true"/"false". A value that does not convert reads as
// absent, never as zero.
#include "platform/store/Forward.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class ZAVOScreenArguments {
public:
    using Value = std::variant<std::monostate, std::string, int64_t, double, bool, platform::store::ObjectPtr, std::any>;

    ZAVOScreenArguments() = default;
    ZAVOScreenArguments(std::initializer_list<std::pair<const std::string, Value>> values)
        : m_values(values)
    {
    }

    // Arguments from a query text "a=1&b=x%20y": every value is a
    // percent-decoded text. A value with a malformed %-escape is left out.
    static ZAVOScreenArguments fromQuery(std::string_view query);

    ZAVOScreenArguments& set(const std::string& key, Value value);
    // A callback or any other value kept as it is.
    template<typename T>
    ZAVOScreenArguments& setAny(const std::string& key, T value) { return set(key, std::any(std::move(value))); }
    void remove(const std::string& key) { m_values.erase(key); }

    bool has(const std::string& key) const;
    std::vector<std::string> keys() const;
    const Value* find(const std::string& key) const;

    // Texts; integers and numbers give their decimal text.
    std::optional<std::string> text(const std::string& key) const;
    // Integers; a text must be a whole decimal number in range, a double a
    // whole number in range, a flag gives 0 or 1.
    std::optional<int64_t> integer(const std::string& key) const;
    // Numbers; a text must be a finite decimal number.
    std::optional<double> number(const std::string& key) const;
    std::optional<bool> flag(const std::string& key) const;
    // A store object of the given class, null when absent or of another class.
    template<typename T>
    std::shared_ptr<T> object(const std::string& key) const
    {
        const Value* v = find(key);
        if (!v)
            return nullptr;
        if (auto* o = std::get_if<platform::store::ObjectPtr>(v))
            return std::dynamic_pointer_cast<T>(*o);
        return nullptr;
    }
    // A value stored with setAny, absent when of another type.
    template<typename T>
    std::optional<T> any(const std::string& key) const
    {
        const Value* v = find(key);
        if (!v)
            return std::nullopt;
        if (auto* a = std::get_if<std::any>(v)) {
            if (auto* t = std::any_cast<T>(a))
                return *t;
        }
        return std::nullopt;
    }

    // "key=value" pairs for logs and records (callbacks and objects show
    // their kind only).
    std::string description() const;

private:
    std::map<std::string, Value> m_values;
};
