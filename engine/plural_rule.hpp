#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A catalog's Plural-Forms rule that cannot be read; what() says where and why.
class PluralRuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The C expression of a gettext catalog's "Plural-Forms: nplurals=N; plural=EXPR;" header, which
// picks the form for a count: n, decimal numbers, ! * / % + - < <= > >= == != && || ?: and
// parentheses, evaluated in unsigned arithmetic as gettext does (a division by zero gives 0).
class PluralRule {
 public:
  // English's rule: n != 1, two forms.
  PluralRule();
  // Reads the header line's value ("nplurals=3; plural=(n==1 ? 0 : ...);"). Throws
  // PluralRuleError for a missing part, a syntax error, or more than kMaxForms forms.
  static PluralRule fromHeader(std::string_view value);

  static constexpr unsigned long kMaxForms = 6;

  unsigned long forms() const { return forms_; }
  // The form for `n`, always below forms().
  unsigned long formFor(unsigned long n) const;

  struct Node;

 private:
  unsigned long forms_ = 2;
  std::shared_ptr<const Node> root_;
};

}  // namespace engine
