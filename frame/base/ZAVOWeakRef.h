#pragma once
// ZAVOWeakRef: a weak reference to a list or screen that can be taken in
// its constructor, where weak_from_this() is still empty. The object owns a
// token; a reference keeps the token weakly beside the object's address and
// answers null once the token (and so the object) has gone. The platform's
// weak delegates are had the same way: a shared pointer that shares the
// token and points at the object. Main thread only, like the views.
#include <memory>

template<class T>
class ZAVOWeakRef {
public:
    using Token = std::shared_ptr<char>;
    static Token makeToken() { return std::make_shared<char>(); }

    ZAVOWeakRef() = default;
    ZAVOWeakRef(T* object, const Token& token)
        : m_object(object)
        , m_token(token)
    {
    }

    T* get() const { return m_token.expired() ? nullptr : m_object; }
    explicit operator bool() const { return get() != nullptr; }

    // The object as one of its interfaces, held weakly through the token.
    template<class I>
    static std::weak_ptr<I> weakAs(I* object, const Token& token)
    {
        return std::shared_ptr<I>(token, object);
    }

private:
    T* m_object = nullptr;
    std::weak_ptr<char> m_token;
};
