#include "modules/expression/expr_node.h"

#include <algorithm>

#include "modules/expression/lepton_exception.h"

namespace Lepton {

ExprNode::ExprNode() = default;

ExprNode::ExprNode(Operation* operation) { adopt(operation); }

ExprNode::ExprNode(Operation* operation, const ExprNode& child) : args{child} { adopt(operation); }

ExprNode::ExprNode(Operation* operation, const ExprNode& child1, const ExprNode& child2) {
    args.reserve(2);
    args.push_back(child1);
    args.push_back(child2);
    adopt(operation);
}

ExprNode::ExprNode(Operation* operation, const std::vector<ExprNode>& children) : args(children) { adopt(operation); }

ExprNode::ExprNode(Operation* operation, ExprNode&& child) {
    args.push_back(std::move(child));
    adopt(operation);
}

ExprNode::ExprNode(Operation* operation, ExprNode&& child1, ExprNode&& child2) {
    args.reserve(2);
    args.push_back(std::move(child1));
    args.push_back(std::move(child2));
    adopt(operation);
}

ExprNode::ExprNode(Operation* operation, std::vector<ExprNode>&& children) : args(std::move(children)) {
    adopt(operation);
}

void ExprNode::adopt(Operation* operation) {
    if (operation->argumentCount() != static_cast<int>(args.size()))
        throw Exception("Parse error: wrong number of arguments to function: " + operation->nameText());
    int h = 0;
    for (const ExprNode& a : args) h = std::max(h, a.height + 1);
    if (h > kMaxHeight) throw Exception("Parse error: expression too deep");
    height = h;
    op.reset(operation);
}

ExprNode::ExprNode(const ExprNode& node)
    : op(node.op ? node.op->duplicate() : nullptr), args(node.args), height(node.height) {}

ExprNode::ExprNode(ExprNode&& node) noexcept
    : op(std::move(node.op)), args(std::move(node.args)), height(node.height) {
    node.height = 0;
}

ExprNode& ExprNode::operator=(const ExprNode& node) {
    if (this == &node) return *this;
    ExprNode copy(node);
    *this = std::move(copy);
    return *this;
}

ExprNode& ExprNode::operator=(ExprNode&& node) noexcept {
    if (this == &node) return *this;
    op = std::move(node.op);
    args = std::move(node.args);
    height = node.height;
    node.height = 0;
    return *this;
}

ExprNode::~ExprNode() = default;

bool ExprNode::operator==(const ExprNode& node) const {
    if (height != node.height) return false;  // equal trees are equally deep: a quick exit
    if (!op || !node.op) {
        if (op || node.op) return false;
    } else if (*node.op != *op) {
        return false;
    }
    if (op && op->isCommutative() && args.size() == 2 && node.args.size() == 2) {
        return (args[0] == node.args[0] && args[1] == node.args[1]) ||
               (args[0] == node.args[1] && args[1] == node.args[0]);
    }
    if (args.size() != node.args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] != node.args[i]) return false;
    return true;
}

std::ostream& operator<<(std::ostream& out, const ExprNode& node) {
    if (!node.hasOp()) return out;
    const Operation& op = node.getOp();
    const auto& args = node.getArgs();
    if (op.isInfix() && args.size() == 2) {
        out << "(" << args[0] << ")" << op.nameText() << "(" << args[1] << ")";
    } else if (op.isInfix() && args.size() == 1) {
        out << "(" << args[0] << ")" << op.nameText();
    } else {
        out << op.nameText();
        if (!args.empty()) {
            out << "(";
            for (std::size_t i = 0; i < args.size(); ++i) {
                if (i > 0) out << ", ";
                out << args[i];
            }
            out << ")";
        }
    }
    return out;
}

ExprNode take_child(ExprNode& node, std::size_t index) { return std::move(node.args.at(index)); }

ExprNode make_node(std::unique_ptr<Operation> operation) {
    ExprNode node(operation.get());
    operation.release();
    return node;
}

ExprNode make_node(std::unique_ptr<Operation> operation, const ExprNode& child) {
    ExprNode node(operation.get(), child);
    operation.release();
    return node;
}

ExprNode make_node(std::unique_ptr<Operation> operation, const ExprNode& child1, const ExprNode& child2) {
    ExprNode node(operation.get(), child1, child2);
    operation.release();
    return node;
}

ExprNode make_node(std::unique_ptr<Operation> operation, const std::vector<ExprNode>& children) {
    ExprNode node(operation.get(), children);
    operation.release();
    return node;
}

}  // namespace Lepton

namespace Lepton {

ExprNode make_node(std::unique_ptr<Operation> operation, ExprNode&& child) {
    ExprNode node(operation.get(), std::move(child));
    operation.release();
    return node;
}

ExprNode make_node(std::unique_ptr<Operation> operation, ExprNode&& child1, ExprNode&& child2) {
    ExprNode node(operation.get(), std::move(child1), std::move(child2));
    operation.release();
    return node;
}

ExprNode make_node(std::unique_ptr<Operation> operation, std::vector<ExprNode>&& children) {
    ExprNode node(operation.get(), std::move(children));
    operation.release();
    return node;
}

}  // namespace Lepton
