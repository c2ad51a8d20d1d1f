// The toolkit's exceptions as Python exceptions: ValueError for bad input (a SMILES syntax
// error with its position, a rule that does not parse, a damaged pickle), the
// SanitizationError family (ValueError subclasses) for valence and Kekulé failures,
// OSError for a rule file that cannot be read, RuntimeError for a broken precondition.
#pragma once
#include <pybind11/pybind11.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace VorlanPy {

namespace py = pybind11;

//! An item of a batch that is neither a SMILES text nor a Mol (None, NaN, a number); a
//! TypeError when raised.
class BadRecord : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

//! Adds SanitizationError, ValenceError and KekulizeError to the module and registers the
//! translation of the toolkit's exceptions.
void registerErrors(py::module_ &m);

//! Sets the Python error for `error`, its message preceded by `prefix`. Exceptions that are
//! not the toolkit's become RuntimeError.
void setPythonError(const std::exception_ptr &error, const std::string &prefix);

//! The message of a failure, for a batch's error list.
std::string messageOf(const std::exception_ptr &error);

}  // namespace VorlanPy
