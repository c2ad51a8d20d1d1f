/*
 * Builds the exception for a failed check, formats it over several lines and, in raise(), logs it
 * before throwing it.
 */
#include "TzGeneral/Invariant.h"

#include "TzGeneral/TzLog.h"

namespace Invar {

// The base is initialized before the members, so its text is made while prefix and mess still hold
// theirs.
Invariant::Invariant(std::string prefix, std::string mess, std::string expr, std::string file,
                     int line)
    : std::runtime_error(prefix + ": " + mess),
      d_prefix(std::move(prefix)),
      d_mess(std::move(mess)),
      d_expr(std::move(expr)),
      d_file(std::move(file)),
      d_line(line) {}

std::string Invariant::toString() const {
  return d_prefix + "\n\t" + d_mess + "\n\tViolation occurred on line " + std::to_string(d_line) +
         " in file " + d_file + "\n\tFailed Expression: " + d_expr + "\n";
}

std::ostream &operator<<(std::ostream &s, const Invariant &inv) { return s << inv.toString(); }

void raise(const std::string &prefix, const std::string &mess, const std::string &expr,
           const std::string &file, int line) {
  Invariant inv(prefix, mess, expr, file, line);
  // When the error logger is inactive this line is skipped, but the throw still happens.
  TZ_LOG(tzErrorLog) << "\n\n****\n" << inv << "****\n\n";
  throw inv;
}

}  // namespace Invar
