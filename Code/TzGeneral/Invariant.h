//! Invariant: the exception for a violated precondition, range or internal
//! assertion. A failed check writes the invariant to tzErrorLog, framed by
//! "\n\n****\n" and "****\n\n", then throws it.
#pragma once
#include <ostream>
#include <stdexcept>
#include <string>

namespace Invar {

class Invariant : public std::runtime_error {
 public:
  Invariant(std::string prefix, std::string mess, std::string expr, std::string file, int line);
  const std::string &getPrefix() const { return d_prefix; }
  const std::string &getMessage() const { return d_mess; }
  const std::string &getExpression() const { return d_expr; }
  const std::string &getFile() const { return d_file; }
  int getLine() const { return d_line; }
  //! "Prefix\n\tmessage\n\tViolation occurred on line N in file F\n\tFailed Expression: E\n"
  std::string toString() const;

 private:
  std::string d_prefix, d_mess, d_expr, d_file;
  int d_line;
};

std::ostream &operator<<(std::ostream &s, const Invariant &inv);

//! Logs the invariant to tzErrorLog and throws it.
[[noreturn]] void raise(const std::string &prefix, const std::string &mess, const std::string &expr,
                        const std::string &file, int line);

}  // namespace Invar

#define PRECONDITION(expr, mess) \
  if (expr) {                    \
  } else                         \
    ::Invar::raise("Pre-condition Violation", mess, #expr, __FILE__, __LINE__)
#define CHECK_INVARIANT(expr, mess) \
  if (expr) {                       \
  } else                            \
    ::Invar::raise("Invariant Violation", mess, #expr, __FILE__, __LINE__)
#define TEST_ASSERT(expr) \
  if (expr) {             \
  } else                  \
    ::Invar::raise("Test Assert", "Expression Failed: ", #expr, __FILE__, __LINE__)
#define URANGE_CHECK(x, hi)                                                                   \
  if ((x) < (hi)) {                                                                           \
  } else                                                                                      \
    ::Invar::raise("Range Error", #x, std::to_string(x) + " < " + std::to_string(hi), __FILE__, \
                   __LINE__)
#define UNDER_CONSTRUCTION(fn) \
  ::Invar::raise("Incomplete Code", "This routine is still under development", fn, __FILE__, __LINE__)
