/*
 * Parses the C expression of a plural rule into a tree of nodes, then walks that tree to turn a
 * count into the index of a form. Reader is a recursive-descent parser: choice calls binary, which
 * goes through the precedence levels down to unary and primary, and primary returns to choice for
 * a parenthesis. fromHeader cuts the two values out of the header and parses the second, and
 * formFor evaluates the finished tree. Nothing changes a node after parsing, so copies of a rule
 * can share one tree.
 */
#include "engine/plural_rule.hpp"

#include <cctype>
#include <charconv>

namespace engine {

// The kind decides which fields count: value for Number, op with a and b for Binary, a alone for
// Not, and a, b and c as condition, yes and no for Choice.
struct PluralRule::Node {
  enum class Kind { Count, Number, Not, Binary, Choice } kind = Kind::Number;
  std::string op;  // for Binary
  unsigned long value = 0;
  std::shared_ptr<const Node> a, b, c;
};

namespace {

using Node = PluralRule::Node;
using NodePtr = std::shared_ptr<const Node>;

// Nested parentheses beyond this are no plural rule but an attack on the reader's stack.
constexpr int kMaxDepth = 64;

// Binary operators by precedence, loosest first, as in C.
constexpr std::string_view kLevels[][4] = {
    {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"},
};
constexpr int kLevelCount = static_cast<int>(std::size(kLevels));

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  NodePtr whole() {
    NodePtr node = choice(0);
    skipSpace();
    // Without this check the leading n of "n 1" would pass as the whole rule.
    if (at_ != text_.size()) {
      fail("unexpected '" + std::string(1, text_[at_]) + "'");
    }
    return node;
  }

 private:
  // Both arms are read by choice again, so "n==1 ? 0 : n==2 ? 1 : 2" groups to the right, and each
  // further arm counts towards kMaxDepth just as a parenthesis does.
  NodePtr choice(int depth) {
    if (depth > kMaxDepth) {
      fail("too deeply nested");
    }
    NodePtr condition = binary(0, depth);
    if (!take("?")) {
      return condition;
    }
    NodePtr yes = choice(depth + 1);
    if (!take(":")) {
      fail("a '?' without its ':'");
    }
    NodePtr no = choice(depth + 1);
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::Choice;
    node->a = condition;
    node->b = yes;
    node->c = no;
    return node;
  }

  // Operands come from the next tighter level and each result becomes the left operand of the
  // next, so 10-4-3 is read as (10-4)-3 = 3 and not as 10-(4-3) = 9.
  NodePtr binary(int level, int depth) {
    if (level == kLevelCount) {
      return unary(depth);
    }
    NodePtr left = binary(level + 1, depth);
    for (;;) {
      std::string_view found;
      for (std::string_view op : kLevels[level]) {
        // Unused slots of a row are empty and would match anywhere, so they are skipped. Longer
        // operators stand first in their row, or "<" would match the start of "<=".
        if (!op.empty() && peek(op)) {
          found = op;
          break;
        }
      }
      if (found.empty()) {
        return left;
      }
      take(found);
      auto node = std::make_shared<Node>();
      node->kind = Node::Kind::Binary;
      node->op = found;
      node->a = left;
      node->b = binary(level + 1, depth);
      left = node;
    }
  }

  NodePtr unary(int depth) {
    if (depth > kMaxDepth) {
      fail("too deeply nested");
    }
    if (peek("!") && !peek("!=")) {
      take("!");
      auto node = std::make_shared<Node>();
      node->kind = Node::Kind::Not;
      node->a = unary(depth + 1);
      return node;
    }
    return primary(depth);
  }

  NodePtr primary(int depth) {
    skipSpace();
    if (take("(")) {
      NodePtr inner = choice(depth + 1);
      if (!take(")")) {
        fail("a '(' without its ')'");
      }
      return inner;
    }
    auto node = std::make_shared<Node>();
    if (at_ < text_.size() && text_[at_] == 'n') {
      ++at_;
      node->kind = Node::Kind::Count;
      return node;
    }
    const char* begin = text_.data() + at_;
    const char* end = text_.data() + text_.size();
    // from_chars accepts no sign for an unsigned type and reports overflow, so "-1" and a number
    // too large for unsigned long both end in fail.
    auto [stop, error] = std::from_chars(begin, end, node->value);
    if (error != std::errc() || stop == begin) {
      fail(at_ < text_.size() ? "unexpected '" + std::string(1, text_[at_]) + "'"
                              : "the rule ends too early");
    }
    at_ += static_cast<std::size_t>(stop - begin);
    return node;
  }

  void skipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
      ++at_;
    }
  }
  bool peek(std::string_view token) {
    skipSpace();
    return text_.substr(at_, token.size()) == token;
  }
  bool take(std::string_view token) {
    if (!peek(token)) {
      return false;
    }
    at_ += token.size();
    return true;
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw PluralRuleError("plural rule, at character " + std::to_string(at_ + 1) + ": " + what);
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// For "n%10==1 && n%100!=11 ? 0 : 1" and n = 21, the condition is 1 && 1, so the result is 0; n =
// 11 gives 1 && 0 and the result 1. Subtraction wraps: n-1 for n = 0 is the largest unsigned long.
unsigned long evaluate(const Node& node, unsigned long n) {
  switch (node.kind) {
    case Node::Kind::Count:
      return n;
    case Node::Kind::Number:
      return node.value;
    case Node::Kind::Not:
      return evaluate(*node.a, n) == 0 ? 1 : 0;
    case Node::Kind::Choice:
      return evaluate(*node.a, n) != 0 ? evaluate(*node.b, n) : evaluate(*node.c, n);
    case Node::Kind::Binary:
      break;
  }
  const unsigned long a = evaluate(*node.a, n);
  if (node.op == "||" || node.op == "&&") {  // short-circuit, as C does
    const bool left = a != 0;
    if (node.op == "||" ? left : !left) {
      return left ? 1 : 0;
    }
    return evaluate(*node.b, n) != 0 ? 1 : 0;
  }
  const unsigned long b = evaluate(*node.b, n);
  const std::string& op = node.op;
  if (op == "==")
    return a == b ? 1 : 0;
  if (op == "!=")
    return a != b ? 1 : 0;
  if (op == "<")
    return a < b ? 1 : 0;
  if (op == "<=")
    return a <= b ? 1 : 0;
  if (op == ">")
    return a > b ? 1 : 0;
  if (op == ">=")
    return a >= b ? 1 : 0;
  if (op == "+")
    return a + b;
  if (op == "-")
    return a - b;
  if (op == "*")
    return a * b;
  if (op == "/")
    return b == 0 ? 0 : a / b;
  return b == 0 ? 0 : a % b;  // "%"
}

std::string_view valueOf(std::string_view header, std::string_view key) {
  for (std::size_t at = header.find(key); at != std::string_view::npos;
       at = header.find(key, at + 1)) {
    // Looking for "plural" in "nplurals=3; plural=n" first hits index 1, inside the other key; the
    // 'n' before it rules that out and the search goes on.
    const bool starts = at == 0 || header[at - 1] == ' ' || header[at - 1] == ';';
    std::size_t equals = header.find_first_not_of(' ', at + key.size());
    if (starts && equals != std::string_view::npos && header[equals] == '=') {
      std::string_view rest = header.substr(equals + 1);
      return rest.substr(0, rest.find(';'));
    }
  }
  throw PluralRuleError("plural rule: no " + std::string(key) + "=");
}

}  // namespace

PluralRule::PluralRule() : root_(Reader("n != 1").whole()) {}

PluralRule PluralRule::fromHeader(std::string_view value) {
  PluralRule rule;
  std::string_view forms = valueOf(value, "nplurals");
  while (!forms.empty() && forms.front() == ' ') {
    forms.remove_prefix(1);
  }
  unsigned long count = 0;
  auto [stop, error] = std::from_chars(forms.data(), forms.data() + forms.size(), count);
  if (error != std::errc() || stop == forms.data() || count == 0 || count > kMaxForms) {
    throw PluralRuleError("plural rule: nplurals must be a number from 1 to " +
                          std::to_string(kMaxForms));
  }
  rule.forms_ = count;
  rule.root_ = Reader(valueOf(value, "plural")).whole();
  return rule;
}

unsigned long PluralRule::formFor(unsigned long n) const {
  const unsigned long form = evaluate(*root_, n);
  // An expression may go past the declared forms: with nplurals=2 and plural=n, a count of 5 gives
  // 5, and form 0 is used instead.
  return form < forms_ ? form : 0;
}

}  // namespace engine
