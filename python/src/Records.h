// Running an operation on records: one (run) or many on worker threads (run_many), with the
// GIL released while the toolkit works. A record is a SMILES text or a Mol; each is read,
// changed and written on the thread that takes it, and one that fails keeps its place with
// its error. What the toolkit writes to its warning log for a record goes to Python's
// logging, as warnings of the logger "vorlan".
#pragma once
#include <pybind11/pybind11.h>

namespace VorlanPy {

namespace py = pybind11;

//! Adds run(), run_many() and operations() to the module.
void registerRecords(py::module_ &m);

}  // namespace VorlanPy
