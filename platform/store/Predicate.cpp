/*
 * Builds predicates as trees of shared nodes and evaluates them against objects. A leaf holds a
 * callable or a comparison of a key path with a value; the operators put a new node above existing
 * trees and share them instead of copying. A null root stands for the predicate that matches
 * everything, and the operators have to keep that meaning. evaluate walks down from the root,
 * while requiredValue searches the same tree for an equality that the whole predicate depends on.
 */
#include "platform/store/Predicate.h"

#include "platform/store/ManagedObject.h"

namespace platform::store {

// The kind decides which fields count: function for Function; keyPath, op and value for Compare;
// left and right for And and Or; left alone for Not.
struct Predicate::Node {
    enum class Kind { Function, Compare, And, Or, Not } kind;
    Function function;
    std::optional<KeyPath> keyPath;
    Operator op = Operator::Equal;
    Value value;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;

    bool evaluate(const ManagedObject& object) const
    {
        switch (kind) {
        case Kind::Function:
            return function(object);
        case Kind::Compare:
            return compareWith(keyPath->valueIn(object));
        case Kind::And:
            return (!left || left->evaluate(object)) && (!right || right->evaluate(object));
        case Kind::Or:
            return (!left || left->evaluate(object)) || (!right || right->evaluate(object));
        case Kind::Not:
            return left && !left->evaluate(object);
        }
        return false;
    }

    bool compareWith(const Value& actual) const
    {
        const std::partial_ordering order = compareValues(actual, value);
        // Equality is settled before the nil check below, so that a test against nil can succeed.
        // NotEqual is the exact opposite of Equal and so also holds for an unordered result.
        switch (op) {
        case Operator::Equal:
            return order == std::partial_ordering::equivalent;
        case Operator::NotEqual:
            return order != std::partial_ordering::equivalent;
        default:
            break;
        }
        if (isNil(actual) || isNil(value))
            return false;
        switch (op) {
        case Operator::Less: return order == std::partial_ordering::less;
        case Operator::LessOrEqual: return order == std::partial_ordering::less || order == std::partial_ordering::equivalent;
        case Operator::Greater: return order == std::partial_ordering::greater;
        case Operator::GreaterOrEqual: return order == std::partial_ordering::greater || order == std::partial_ordering::equivalent;
        default: return false;
        }
    }
};

Predicate::Predicate(Function function, int)
{
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::Function;
    node->function = std::move(function);
    m_node = std::move(node);
}

Predicate Predicate::compare(std::string keyPath, Operator op, Value value)
{
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::Compare;
    node->keyPath.emplace(std::move(keyPath));
    node->op = op;
    node->value = std::move(value);
    return Predicate(std::shared_ptr<const Node>(std::move(node)));
}

bool Predicate::evaluate(const ManagedObject& object) const
{
    return !m_node || m_node->evaluate(object);
}

const Value* Predicate::requiredValue(std::string_view attribute) const
{
    const Node* n = m_node.get();
    if (!n)
        return nullptr;
    if (n->kind == Node::Kind::Compare && n->op == Operator::Equal && n->keyPath->isPlainKey() && n->keyPath->string() == attribute)
        return &n->value;
    // Both sides of an And must hold, so an equality found in either one binds the whole; the left
    // is tried first. Or and Not fall through to nullptr.
    if (n->kind == Node::Kind::And) {
        // The temporary Predicate shares the child node. The pointer it returns outlives it
        // because the tree under m_node still owns that node.
        if (const Value* v = Predicate(n->left).requiredValue(attribute))
            return v;
        return Predicate(n->right).requiredValue(attribute);
    }
    return nullptr;
}

Predicate operator&&(const Predicate& a, const Predicate& b)
{
    if (a.matchesAll())
        return b;
    if (b.matchesAll())
        return a;
    auto node = std::make_shared<Predicate::Node>();
    node->kind = Predicate::Node::Kind::And;
    node->left = a.m_node;
    node->right = b.m_node;
    return Predicate(std::shared_ptr<const Predicate::Node>(std::move(node)));
}

Predicate operator||(const Predicate& a, const Predicate& b)
{
    // One side that matches everything makes the whole match everything, whatever the other side
    // says.
    if (a.matchesAll() || b.matchesAll())
        return Predicate();
    auto node = std::make_shared<Predicate::Node>();
    node->kind = Predicate::Node::Kind::Or;
    node->left = a.m_node;
    node->right = b.m_node;
    return Predicate(std::shared_ptr<const Predicate::Node>(std::move(node)));
}

Predicate operator!(const Predicate& a)
{
    auto node = std::make_shared<Predicate::Node>();
    node->kind = Predicate::Node::Kind::Not;
    node->left = a.m_node; // not of "everything" matches nothing
    return Predicate(std::shared_ptr<const Predicate::Node>(std::move(node)));
}

} // namespace platform::store
