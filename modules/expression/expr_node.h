// One node of an expression tree: it owns one operation and holds its
// children by value, one per argument of the operation. Copies are deep.
#pragma once

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "modules/expression/operation.h"

namespace Lepton {

class ExprNode {
public:
    // The deepest tree a node may head (levels above the leaves). Every walk
    // over a tree recurses once per level, so this bound keeps them all within
    // the stack; the parser keeps formulas well below it, which leaves
    // room for derivatives (three levels for each level of a quotient, the
    // deepest). Kept this low for the thread checker, which records every
    // allocation with its call stack: walks at 4 000 levels cost it 5 GB.
    static constexpr int kMaxHeight = 1000;

    ExprNode();
    // Each of these takes over `operation` only when it takes as many
    // arguments as children are given (and the tree stays within kMaxHeight);
    // otherwise it raises and the operation stays the caller's.
    explicit ExprNode(Operation* operation);
    ExprNode(Operation* operation, const ExprNode& child);
    ExprNode(Operation* operation, const ExprNode& child1, const ExprNode& child2);
    ExprNode(Operation* operation, const std::vector<ExprNode>& children);
    // The same, moving the children in instead of copying them.
    ExprNode(Operation* operation, ExprNode&& child);
    ExprNode(Operation* operation, ExprNode&& child1, ExprNode&& child2);
    ExprNode(Operation* operation, std::vector<ExprNode>&& children);
    ExprNode(const ExprNode& node);
    ExprNode(ExprNode&& node) noexcept;
    ExprNode& operator=(const ExprNode& node);
    ExprNode& operator=(ExprNode&& node) noexcept;
    ~ExprNode();

    const Operation& getOp() const { return *op; }
    const std::vector<ExprNode>& getArgs() const { return args; }
    bool hasOp() const { return op != nullptr; }
    // Levels above the leaves: 0 for a leaf.
    int getHeight() const { return height; }

    // Structural comparison; the two children of a commutative operation may
    // stand in either order.
    bool operator==(const ExprNode& node) const;
    bool operator!=(const ExprNode& node) const { return !(*this == node); }

private:
    friend ExprNode take_child(ExprNode& node, std::size_t index);
    void adopt(Operation* operation);

    std::unique_ptr<Operation> op;
    std::vector<ExprNode> args;
    int height = 0;
};

// Moves child `index` out of a node that is about to be discarded (the
// rewriting passes use it to avoid copying whole subtrees).
ExprNode take_child(ExprNode& node, std::size_t index);

// The tree's text form: infix nodes as "(a)op(b)", others as "name(a, b)".
std::ostream& operator<<(std::ostream& out, const ExprNode& node);

// Building nodes from new operations without a leak when a constructor
// raises: the operation is held until the node has taken it.
ExprNode make_node(std::unique_ptr<Operation> operation);
ExprNode make_node(std::unique_ptr<Operation> operation, const ExprNode& child);
ExprNode make_node(std::unique_ptr<Operation> operation, const ExprNode& child1, const ExprNode& child2);
ExprNode make_node(std::unique_ptr<Operation> operation, const std::vector<ExprNode>& children);
ExprNode make_node(std::unique_ptr<Operation> operation, ExprNode&& child);
ExprNode make_node(std::unique_ptr<Operation> operation, ExprNode&& child1, ExprNode&& child2);
ExprNode make_node(std::unique_ptr<Operation> operation, std::vector<ExprNode>&& children);

template <class Op, class... Children>
ExprNode make_node(Children&&... children) {
    return make_node(std::unique_ptr<Operation>(new Op()), std::forward<Children>(children)...);
}

}  // namespace Lepton
