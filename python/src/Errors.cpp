/*
 * Maps C++ exceptions to Python errors and creates the exception classes this needs.
 * registerErrors() must run first: it fills the three static class pointers that setToolkitError()
 * raises from. From then on an exception takes one of two ways: pybind11 calls the registered
 * translator, or a caller hands a captured exception to setPythonError() with a prefix. Both go
 * through setToolkitError() and differ only in what they do with exceptions it does not know.
 * messageOf() stands apart and yields plain text without setting a Python error.
 */
#include "Errors.h"

#include <pybind11/stl.h>

#include <new>
#include <vector>

#include "GraphMol/MolPickler.h"
#include "GraphMol/SanitException.h"
#include "Text.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/Invariant.h"

namespace VorlanPy {

namespace {

// The module's exception classes; created once at import and kept for the process.
PyObject *sanitizationError = nullptr;
// Null until registerErrors() has run, like sanitizationError above.
PyObject *valenceError = nullptr;
PyObject *kekulizeError = nullptr;

// Returns the reference that PyErr_NewExceptionWithDoc() created, for the static pointer to keep.
// add_object() takes a reference of its own, so deleting the name from the module does not free
// the class.
PyObject *newErrorClass(py::module_ &m, const char *name, const char *doc, PyObject *base) {
  const std::string qualified = "vorlan." + std::string(name);
  py::dict attributes;
  // A class-level default: an instance raised from Python code, without setWithAtoms(), still has
  // an atom_indices to read, the empty tuple.
  attributes["atom_indices"] = py::tuple();
  PyObject *cls = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base, attributes.ptr());
  if (!cls) throw py::error_already_set();
  m.add_object(name, py::handle(cls));
  return cls;
}

// Raises an exception of `cls` whose atom_indices names the atoms at fault.
void setWithAtoms(PyObject *cls, const std::string &message, const std::vector<unsigned int> &atoms) {
  py::object error = py::reinterpret_borrow<py::object>(cls)(toPython(message));
  // Set on the instance, so it hides the class default for this error alone. Atoms {3} become the
  // tuple (3,).
  error.attr("atom_indices") = py::tuple(py::cast(atoms));
  PyErr_SetObject(cls, error.ptr());
}

void setString(PyObject *cls, const std::string &message) { PyErr_SetObject(cls, toPython(message).ptr()); }

// True when `error` is one of the toolkit's exceptions, and then the Python error is set.
bool setToolkitError(const std::exception_ptr &error, const std::string &prefix) {
  // The first handler that matches wins, so a handler for a derived class has to stand above the
  // one for its base; otherwise the more specific Python class and its atom indices would be lost.
  try {
    std::rethrow_exception(error);
  } catch (const Vorlan::AtomValenceException &e) {
    setWithAtoms(valenceError, prefix + e.what(), {e.getAtomIdx()});
  } catch (const Vorlan::AtomKekulizeException &e) {
    setWithAtoms(kekulizeError, prefix + e.what(), {e.getAtomIdx()});
  } catch (const Vorlan::KekulizeException &e) {
    setWithAtoms(kekulizeError, prefix + e.what(), e.getAtomIndices());
  } catch (const Vorlan::AtomSanitizeException &e) {
    setWithAtoms(sanitizationError, prefix + e.what(), {e.getAtomIdx()});
  } catch (const Vorlan::MolSanitizeException &e) {
    // No atom is known here, so atom_indices is the empty tuple.
    setWithAtoms(sanitizationError, prefix + e.what(), {});
  } catch (const Vorlan::ValueErrorException &e) {
    setString(PyExc_ValueError, prefix + e.what());
  } catch (const Vorlan::MolPicklerException &e) {
    setString(PyExc_ValueError, prefix + e.what());
  } catch (const Vorlan::BadFileException &e) {
    setString(PyExc_OSError, prefix + e.what());
  } catch (const Vorlan::KeyErrorException &e) {
    setString(PyExc_KeyError, prefix + e.what());
  } catch (const Invar::Invariant &e) {
    setString(PyExc_RuntimeError, prefix + e.what());
  } catch (const BadRecord &e) {
    setString(PyExc_TypeError, prefix + e.what());
  } catch (...) {
    // No Python error is set on this path; the caller has to deal with the exception.
    return false;
  }
  return true;
}

}  // namespace

void registerErrors(py::module_ &m) {
  // Created first because the other two classes take it as their base, so `except
  // SanitizationError` catches all three.
  sanitizationError = newErrorClass(
      m, "SanitizationError",
      "A structure the toolkit cannot sanitize: an impossible valence, an aromatic system\n"
      "without a Kekule form. A ValueError; atom_indices names the atoms at fault.",
      PyExc_ValueError);
  valenceError = newErrorClass(m, "ValenceError",
                               "An atom whose explicit valence is above every valence its element allows.",
                               sanitizationError);
  kekulizeError = newErrorClass(m, "KekulizeError",
                                "An aromatic system (or atom) that has no Kekule form.", sanitizationError);
  py::register_exception_translator([](std::exception_ptr error) {
    // Rethrowing an exception that was not recognised passes it on to pybind11's other
    // translators.
    if (error && !setToolkitError(error, "")) std::rethrow_exception(error);
  });
}

void setPythonError(const std::exception_ptr &error, const std::string &prefix) {
  if (setToolkitError(error, prefix)) return;
  try {
    // bad_alloc derives from std::exception and must be caught before it to become a MemoryError;
    // the prefix is dropped there.
    std::rethrow_exception(error);
  } catch (const std::bad_alloc &) {
    PyErr_NoMemory();
  } catch (const std::exception &e) {
    setString(PyExc_RuntimeError, prefix + e.what());
  } catch (...) {
    setString(PyExc_RuntimeError, prefix + "unknown failure");
  }
}

std::string messageOf(const std::exception_ptr &error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc &) {
    return "out of memory";
  } catch (const std::exception &e) {
    const std::string what = e.what();
    // An empty what() is replaced, so that a failure does not show up as a blank entry.
    return what.empty() ? "failed without a message" : what;
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace VorlanPy
