// The compiled core of the vorlan package: Mol, CleanupParameters, the exceptions, and the
// operations that the package's functions call. No chemistry lives here: every operation
// is a call into the toolkit and its standardizer.
#include <pybind11/pybind11.h>

#include "Errors.h"
#include "Params.h"
#include "PyMol.h"
#include "Records.h"

PYBIND11_MODULE(_vorlan, m) {
  m.doc() = "The compiled core of vorlan; import vorlan instead.";
  m.attr("__version__") = VORLAN_VERSION;
  VorlanPy::registerErrors(m);
  VorlanPy::registerMol(m);
  VorlanPy::registerParams(m);
  VorlanPy::registerRecords(m);
}
