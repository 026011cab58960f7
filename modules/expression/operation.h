// The operations of an expression tree: every node carries one. An operation
// says how many children its node has, what it computes from their values, how
// it prints, its derivative as a new tree, and whether two nodes do the same.
// Ids 0 to 65 are fixed: the optimiser and the compiled forms test them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lepton {

class ExprNode;

// A function a user of the engine supplies under a name of its own.
class UserFunction {
public:
    virtual ~UserFunction();
    virtual int argumentCount() const = 0;
    virtual double compute(const double* arguments) const = 0;
    // The partial derivative with `derivativeOrders[i]` derivatives by argument i.
    virtual double computeDerivative(const double* arguments, const std::int32_t* derivativeOrders) const = 0;
    virtual UserFunction* duplicate() const = 0;
};

class Operation {
public:
    virtual ~Operation();

    enum Code {
        OpConstant, OpVariable, OpCustom, OpAdd, OpSubtract, OpMultiply, OpDivide, OpPower, OpPriorPower, OpRoot,
        OpNegate, OpSqrt, OpExp, OpLog, OpSin, OpCos, OpSec, OpCsc, OpTan, OpCot, OpAsin, OpAcos, OpAtan,
        OpSinh, OpCosh, OpTanh, OpErf, OpErfc, OpStep, OpDelta, OpSquare, OpCube, OpReciprocal,
        OpAddConstant, OpMultiplyConstant, OpPowerConstant, OpMin, OpMax, OpAbs,
        OpSinr, OpCosr, OpTanr, OpCotr, OpASinr, OpACosr, OpATanr, OpACotr,
        OpSino, OpCoso, OpTano, OpCoto, OpASino, OpACoso, OpATano, OpACoto,
        OpSing, OpCosg, OpTang, OpCotg, OpASing, OpACosg, OpATang, OpACotg,
        OpLog10, OpLn, OpCbrt
    };

    using VariableMap = std::map<std::string, double>;

    virtual std::string nameText() const = 0;
    virtual Code opCode() const = 0;
    virtual int argumentCount() const = 0;
    virtual Operation* duplicate() const = 0;
    // `args` holds the children's values in order (at least one element, also for a leaf).
    virtual double compute(const double* args, const VariableMap& variables) const = 0;
    // The derivative of a node with these children; a new tree the caller owns.
    virtual ExprNode derive(const std::vector<ExprNode>& children, const std::vector<ExprNode>& childDerivs,
                            const std::string& variable) const = 0;
    virtual bool isInfix() const { return false; }
    virtual bool isCommutative() const { return false; }
    virtual bool operator!=(const Operation& other) const { return other.opCode() != opCode(); }
    bool operator==(const Operation& other) const { return !(*this != other); }

    class Constant; class Variable; class Custom;
    class Add; class Subtract; class Multiply; class Divide; class Power; class PriorPower; class Root;
    class Negate; class Sqrt; class Exp; class Log; class Sin; class Cos; class Sec; class Csc; class Tan;
    class Cot; class Asin; class Acos; class Atan; class Sinh; class Cosh; class Tanh; class Erf; class Erfc;
    class Step; class Delta; class Square; class Cube; class Reciprocal;
    class AddConstant; class MultiplyConstant; class PowerConstant; class Min; class Max; class Abs;
    class Sin_r; class Cos_r; class Tan_r; class Cot_r; class ASin_r; class ACos_r; class ATan_r; class ACot_r;
    class Sin_o; class Cos_o; class Tan_o; class Cot_o; class ASin_o; class ACos_o; class ATan_o; class ACot_o;
    class Sin_g; class Cos_g; class Tan_g; class Cot_g; class ASin_g; class ACos_g; class ATan_g; class ACot_g;
    class Log10; class Ln; class Cbrt;
};

// ---- operations with data

class Operation::Constant : public Operation {
public:
    explicit Constant(double value) : constValue(value) {}
    std::string nameText() const override;
    Code opCode() const override { return OpConstant; }
    int argumentCount() const override { return 0; }
    Operation* duplicate() const override { return new Constant(constValue); }
    double compute(const double*, const VariableMap&) const override { return constValue; }
    ExprNode derive(const std::vector<ExprNode>&, const std::vector<ExprNode>&, const std::string&) const override;
    bool operator!=(const Operation& other) const override;
    double getValue() const { return constValue; }

private:
    double constValue;
};

class Operation::Variable : public Operation {
public:
    explicit Variable(const std::string& name) : varName(name) {}
    std::string nameText() const override { return varName; }
    Code opCode() const override { return OpVariable; }
    int argumentCount() const override { return 0; }
    Operation* duplicate() const override { return new Variable(varName); }
    double compute(const double*, const VariableMap& variables) const override;
    ExprNode derive(const std::vector<ExprNode>&, const std::vector<ExprNode>&, const std::string&) const override;
    bool operator!=(const Operation& other) const override;
    const std::string& getName() const { return varName; }

private:
    std::string varName;
};

class Operation::Custom : public Operation {
public:
    // Takes over `function`.
    Custom(const std::string& name, UserFunction* function);
    // The partial derivative of `base` by its argument `derivIndex`.
    Custom(const Custom& base, int derivIndex);
    std::string nameText() const override { return funcName; }
    Code opCode() const override { return OpCustom; }
    int argumentCount() const override { return userFunction->argumentCount(); }
    Operation* duplicate() const override;
    double compute(const double* args, const VariableMap& variables) const override;
    ExprNode derive(const std::vector<ExprNode>& children, const std::vector<ExprNode>& childDerivs,
                    const std::string& variable) const override;
    bool operator!=(const Operation& other) const override;
    const std::vector<std::int32_t>& getDerivOrder() const { return derivativeOrders; }
    bool isDerivative() const { return isDerivativeForm; }

private:
    std::string funcName;
    std::unique_ptr<UserFunction> userFunction;
    bool isDerivativeForm = false;
    std::vector<std::int32_t> derivativeOrders;
};

class Operation::AddConstant : public Operation {
public:
    explicit AddConstant(double value) : constValue(value) {}
    std::string nameText() const override;
    Code opCode() const override { return OpAddConstant; }
    int argumentCount() const override { return 1; }
    Operation* duplicate() const override { return new AddConstant(constValue); }
    double compute(const double* args, const VariableMap&) const override { return constValue + args[0]; }
    ExprNode derive(const std::vector<ExprNode>&, const std::vector<ExprNode>&, const std::string&) const override;
    bool operator!=(const Operation& other) const override;
    double getValue() const { return constValue; }

private:
    double constValue;
};

class Operation::MultiplyConstant : public Operation {
public:
    explicit MultiplyConstant(double value) : constValue(value) {}
    std::string nameText() const override;
    Code opCode() const override { return OpMultiplyConstant; }
    int argumentCount() const override { return 1; }
    Operation* duplicate() const override { return new MultiplyConstant(constValue); }
    double compute(const double* args, const VariableMap&) const override { return constValue * args[0]; }
    ExprNode derive(const std::vector<ExprNode>&, const std::vector<ExprNode>&, const std::string&) const override;
    bool operator!=(const Operation& other) const override;
    double getValue() const { return constValue; }

private:
    double constValue;
};

class Operation::PowerConstant : public Operation {
public:
    explicit PowerConstant(double value);
    std::string nameText() const override;
    Code opCode() const override { return OpPowerConstant; }
    int argumentCount() const override { return 1; }
    Operation* duplicate() const override { return new PowerConstant(constValue); }
    double compute(const double* args, const VariableMap&) const override;
    ExprNode derive(const std::vector<ExprNode>&, const std::vector<ExprNode>&, const std::string&) const override;
    bool isInfix() const override { return true; }
    bool operator!=(const Operation& other) const override;
    double getValue() const { return constValue; }
    std::int32_t getIntExponent() const { return intExponent; }
    bool hasIntegerExponent() const { return isIntegerExponent; }

private:
    double constValue;
    std::int32_t intExponent = 0;
    bool isIntegerExponent = false;
};

// ---- operations without data: one line each

#define LEPTON_PLAIN_OPERATION(Class, code, name, args, infix, commutative)                                    \
    class Operation::Class : public Operation {                                                                 \
    public:                                                                                                     \
        std::string nameText() const override { return name; }                                                 \
        Code opCode() const override { return code; }                                                           \
        int argumentCount() const override { return args; }                                                    \
        Operation* duplicate() const override { return new Class(); }                                           \
        double compute(const double* args_, const VariableMap& variables) const override;                       \
        ExprNode derive(const std::vector<ExprNode>& children, const std::vector<ExprNode>& childDerivs,       \
                        const std::string& variable) const override;                                            \
        bool isInfix() const override { return infix; }                                                         \
        bool isCommutative() const override { return commutative; }                                             \
    };

LEPTON_PLAIN_OPERATION(Add, OpAdd, "+", 2, true, true)
LEPTON_PLAIN_OPERATION(Subtract, OpSubtract, "-", 2, true, false)
LEPTON_PLAIN_OPERATION(Multiply, OpMultiply, "*", 2, true, true)
LEPTON_PLAIN_OPERATION(Divide, OpDivide, "/", 2, true, false)
LEPTON_PLAIN_OPERATION(Power, OpPower, "^", 2, true, false)
LEPTON_PLAIN_OPERATION(PriorPower, OpPriorPower, ">", 2, true, false)
LEPTON_PLAIN_OPERATION(Root, OpRoot, "@", 2, true, false)
LEPTON_PLAIN_OPERATION(Negate, OpNegate, "-", 1, false, false)
LEPTON_PLAIN_OPERATION(Sqrt, OpSqrt, "sqrt", 1, false, false)
LEPTON_PLAIN_OPERATION(Exp, OpExp, "exp", 1, false, false)
LEPTON_PLAIN_OPERATION(Log, OpLog, "log", 1, false, false)
LEPTON_PLAIN_OPERATION(Sin, OpSin, "sin", 1, false, false)
LEPTON_PLAIN_OPERATION(Cos, OpCos, "cos", 1, false, false)
LEPTON_PLAIN_OPERATION(Sec, OpSec, "sec", 1, false, false)
LEPTON_PLAIN_OPERATION(Csc, OpCsc, "csc", 1, false, false)
LEPTON_PLAIN_OPERATION(Tan, OpTan, "tan", 1, false, false)
LEPTON_PLAIN_OPERATION(Cot, OpCot, "cot", 1, false, false)
LEPTON_PLAIN_OPERATION(Asin, OpAsin, "asin", 1, false, false)
LEPTON_PLAIN_OPERATION(Acos, OpAcos, "acos", 1, false, false)
LEPTON_PLAIN_OPERATION(Atan, OpAtan, "atan", 1, false, false)
LEPTON_PLAIN_OPERATION(Sinh, OpSinh, "sinh", 1, false, false)
LEPTON_PLAIN_OPERATION(Cosh, OpCosh, "cosh", 1, false, false)
LEPTON_PLAIN_OPERATION(Tanh, OpTanh, "tanh", 1, false, false)
LEPTON_PLAIN_OPERATION(Erf, OpErf, "erf", 1, false, false)
LEPTON_PLAIN_OPERATION(Erfc, OpErfc, "erfc", 1, false, false)
LEPTON_PLAIN_OPERATION(Step, OpStep, "step", 1, false, false)
LEPTON_PLAIN_OPERATION(Delta, OpDelta, "delta", 1, false, false)
LEPTON_PLAIN_OPERATION(Square, OpSquare, "square", 1, false, false)
LEPTON_PLAIN_OPERATION(Cube, OpCube, "cube", 1, false, false)
LEPTON_PLAIN_OPERATION(Reciprocal, OpReciprocal, "recip", 1, false, false)
LEPTON_PLAIN_OPERATION(Min, OpMin, "min", 2, false, false)
LEPTON_PLAIN_OPERATION(Max, OpMax, "max", 2, false, false)
LEPTON_PLAIN_OPERATION(Abs, OpAbs, "abs", 1, false, false)
LEPTON_PLAIN_OPERATION(Log10, OpLog10, "log10", 1, false, false)
LEPTON_PLAIN_OPERATION(Ln, OpLn, "ln", 1, false, false)
LEPTON_PLAIN_OPERATION(Cbrt, OpCbrt, "cbrt", 1, false, false)

// The trigonometric functions in the calculators' three angle modes (radians,
// degrees, grads); results near zero snap to zero (angle_operations.cpp).
LEPTON_PLAIN_OPERATION(Sin_r, OpSinr, "sin_r", 1, false, false)
LEPTON_PLAIN_OPERATION(Cos_r, OpCosr, "cos_r", 1, false, false)
LEPTON_PLAIN_OPERATION(Tan_r, OpTanr, "tan_r", 1, false, false)
LEPTON_PLAIN_OPERATION(Cot_r, OpCotr, "cot_r", 1, false, false)
LEPTON_PLAIN_OPERATION(ASin_r, OpASinr, "asin_r", 1, false, false)
LEPTON_PLAIN_OPERATION(ACos_r, OpACosr, "acos_r", 1, false, false)
LEPTON_PLAIN_OPERATION(ATan_r, OpATanr, "atan_r", 1, false, false)
LEPTON_PLAIN_OPERATION(ACot_r, OpACotr, "acot_r", 1, false, false)
LEPTON_PLAIN_OPERATION(Sin_o, OpSino, "sin_o", 1, false, false)
LEPTON_PLAIN_OPERATION(Cos_o, OpCoso, "cos_o", 1, false, false)
LEPTON_PLAIN_OPERATION(Tan_o, OpTano, "tan_o", 1, false, false)
LEPTON_PLAIN_OPERATION(Cot_o, OpCoto, "cot_o", 1, false, false)
LEPTON_PLAIN_OPERATION(ASin_o, OpASino, "asin_o", 1, false, false)
LEPTON_PLAIN_OPERATION(ACos_o, OpACoso, "acos_o", 1, false, false)
LEPTON_PLAIN_OPERATION(ATan_o, OpATano, "atan_o", 1, false, false)
LEPTON_PLAIN_OPERATION(ACot_o, OpACoto, "acot_o", 1, false, false)
LEPTON_PLAIN_OPERATION(Sin_g, OpSing, "sin_g", 1, false, false)
LEPTON_PLAIN_OPERATION(Cos_g, OpCosg, "cos_g", 1, false, false)
LEPTON_PLAIN_OPERATION(Tan_g, OpTang, "tan_g", 1, false, false)
LEPTON_PLAIN_OPERATION(Cot_g, OpCotg, "cot_g", 1, false, false)
LEPTON_PLAIN_OPERATION(ASin_g, OpASing, "asin_g", 1, false, false)
LEPTON_PLAIN_OPERATION(ACos_g, OpACosg, "acos_g", 1, false, false)
LEPTON_PLAIN_OPERATION(ATan_g, OpATang, "atan_g", 1, false, false)
LEPTON_PLAIN_OPERATION(ACot_g, OpACotg, "acot_g", 1, false, false)

#undef LEPTON_PLAIN_OPERATION

}  // namespace Lepton
