// Mol: a molecule of the toolkit, immutable from Python. Every function of the module
// returns a new Mol, so one Mol may be shared freely; its methods run with the GIL held
// (writing SMILES caches values on the molecule).
#pragma once
#include <pybind11/pybind11.h>

#include <memory>

#include "GraphMol/RWMol.h"

namespace VorlanPy {

namespace py = pybind11;

using MolPtr = std::shared_ptr<Vorlan::RWMol>;

void registerMol(py::module_ &m);

}  // namespace VorlanPy
