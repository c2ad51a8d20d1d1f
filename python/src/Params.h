// CleanupParameters in Python: an immutable record built from the defaults, a JSON
// parameter document (text or dict) or another record, and keyword options named like the
// fields in snake case (max_restarts, prefer_organic, normalization_data, ...). Immutable, so
// that one record may serve many threads.
#pragma once
#include <pybind11/pybind11.h>

#include <memory>

#include "GraphMol/VavUduviredoda/CleanupParameters.h"

namespace VorlanPy {

namespace py = pybind11;

using ParamsPtr = std::shared_ptr<const Vorlan::VavUduviredoda::CleanupParameters>;

void registerParams(py::module_ &m);

//! The parameters of one call: `params` (None for the defaults, a CleanupParameters, a JSON
//! text, or a dict holding the JSON document), with the keyword `options` set over it.
//! A CleanupParameters with no options is used as it is, not copied.
//! @throws TypeError for an unknown option or a value of the wrong type; ValueError for a
//! negative limit or a text that is not JSON.
ParamsPtr callParams(const py::handle &params, const py::dict &options);

}  // namespace VorlanPy
