#include "Records.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Errors.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/BatchEach.h"
#include "GraphMol/VavUduviredoda/RuleLog.h"
#include "Operations.h"
#include "Params.h"
#include "PyMol.h"
#include "Text.h"
#include "TzGeneral/TzLog.h"

namespace VorlanPy {

namespace {

namespace vs = Vorlan::VavUduviredoda;
using Vorlan::RWMol;
using Output = Operation::Output;

struct Record {
  std::string smiles;
  bool givenMol = false;
  //! The copy of the Mol given; then the result, when it is a molecule for a Mol given.
  std::unique_ptr<RWMol> mol;
  std::string text;  //!< the SMILES result
  std::vector<std::string> messages;
  std::vector<std::string> tautomerSmiles;            //!< the keys, ascending
  std::vector<std::unique_ptr<RWMol>> tautomerMols;   //!< for a Mol given
  std::string status;                                 //!< how the enumeration ended
  std::vector<std::string> explanation;
  std::string warnings;  //!< what the toolkit wrote to its warning log meanwhile
  std::exception_ptr error;
};

bool isMissing(const py::handle &item) {
  if (item.is_none()) return true;
  if (PyFloat_Check(item.ptr())) return std::isnan(PyFloat_AS_DOUBLE(item.ptr()));
  // pandas' missing-value markers.
  const std::string type = py::str(py::type::handle_of(item).attr("__name__"));
  return type == "NAType" || type == "NaTType";
}

// Reads one item with the GIL held. A Mol is copied now, so that the workers never touch a
// Python object; an item that is no record gets its error now.
Record recordOf(const py::handle &item) {
  Record rec;
  if (py::isinstance<py::str>(item)) {
    Py_ssize_t size = 0;
    const char *data = PyUnicode_AsUTF8AndSize(item.ptr(), &size);
    if (data) {
      rec.smiles.assign(data, static_cast<std::size_t>(size));
    } else {
      PyErr_Clear();
      rec.error = std::make_exception_ptr(BadRecord("the SMILES cannot be encoded as UTF-8"));
    }
  } else if (py::isinstance<RWMol>(item)) {
    rec.mol = std::make_unique<RWMol>(item.cast<const RWMol &>());
    rec.givenMol = true;
  } else if (isMissing(item)) {
    rec.error = std::make_exception_ptr(BadRecord("missing value: no SMILES"));
  } else {
    rec.error = std::make_exception_ptr(
        BadRecord("not a SMILES text or a Mol: " + py::str(py::type::handle_of(item).attr("__name__")).cast<std::string>()));
  }
  return rec;
}

std::unique_ptr<RWMol> readSmiles(const std::string &smiles, bool sanitize) {
  Vorlan::SmilesParserParams params;
  params.sanitize = sanitize;
  params.removeHs = sanitize;
  return Vorlan::SmilesToMolOrThrow(smiles, params);
}

void takeTautomers(const vs::TautomerEnumeratorResult &res, Record &rec) {
  for (const auto &[key, tautomer] : res.smilesTautomerMap()) {
    rec.tautomerSmiles.push_back(key);
    if (rec.givenMol) rec.tautomerMols.push_back(std::make_unique<RWMol>(*tautomer.molecule));
  }
  rec.status = vs::tautomerEnumeratorStatusText(res.status());
}

// One record, on any thread, without the GIL.
void runRecord(const Operation &op, Record &rec, bool explain) {
  if (rec.error) return;
  // Every failure comes back as the record's error; the error log would only repeat it.
  TzLog::ScopedCapture quiet(tzErrorLog);
  TzLog::ScopedCapture warnings(tzWarningLog);
  std::optional<TzLog::ScopedCapture> info;
  if (explain || op.runsCleanup) info.emplace(tzInfoLog);
  try {
    std::unique_ptr<RWMol> mol = rec.givenMol ? std::move(rec.mol) : readSmiles(rec.smiles, op.readsSanitized);
    if (op.output == Output::Messages) {
      rec.messages = op.messages(*mol);
    } else {
      op.apply(mol);
      if (op.runsCleanup) vs::refuseUnsanitizedResult(info->text());
      if (op.finish) {
        op.finish(mol);
        if (op.runsCleanup) vs::refuseUnsanitizedResult(info->text());
      }
      if (op.output == Output::Tautomers) {
        takeTautomers(op.enumerate(*mol), rec);
      } else if (rec.givenMol && op.output == Output::Molecule) {
        rec.mol = std::move(mol);
      } else {
        rec.text = Vorlan::MolToSmiles(*mol);
      }
    }
  } catch (...) {
    rec.error = std::current_exception();
  }
  if (explain) rec.explanation = vs::appliedRuleLines(info->text());
  rec.warnings = warnings.text();
}

// The toolkit's warnings of a record (an enumeration stopped by a limit, say), through
// Python's logging as the logger "vorlan", so that callers can route or silence them.
void logWarnings(const Record &rec, const std::string &prefix) {
  if (rec.warnings.empty()) return;
  const py::object log = py::module_::import("logging").attr("getLogger")("vorlan");
  std::size_t start = 0;
  while (start < rec.warnings.size()) {
    std::size_t end = rec.warnings.find('\n', start);
    if (end == std::string::npos) end = rec.warnings.size();
    if (end > start) log.attr("warning")("%s%s", prefix, toPython(rec.warnings.substr(start, end - start)));
    start = end + 1;
  }
}

// The named tuple Tautomers(tautomers, status), made once at import.
py::object &tautomersType() {
  static py::object *type = nullptr;
  if (!type) {
    type = new py::object(py::module_::import("collections").attr("namedtuple")(
        "Tautomers", py::make_tuple("tautomers", "status"), py::arg("module") = "vorlan"));
    type->attr("__doc__") =
        "The tautomers of a structure, ascending by canonical SMILES (Mols for a Mol given, the SMILES for\n"
        "a SMILES), and how the enumeration ended: \"completed\", \"max tautomers reached\", \"max\n"
        "transforms reached\" or \"canceled\".";
  }
  return *type;
}

py::object resultOf(const Operation &op, Record &rec, bool explain) {
  py::object value;
  if (op.output == Output::Messages) {
    value = toPython(rec.messages);
  } else if (op.output == Output::Tautomers) {
    py::list tautomers;
    if (rec.givenMol) {
      for (auto &mol : rec.tautomerMols) tautomers.append(py::cast(MolPtr(std::move(mol))));
    } else {
      tautomers = toPython(rec.tautomerSmiles);
    }
    value = tautomersType()(tautomers, toPython(rec.status));
  } else if (rec.mol) {
    value = py::cast(MolPtr(std::move(rec.mol)));
  } else {
    value = toPython(rec.text);
  }
  if (!explain) return value;
  return py::make_tuple(value, toPython(rec.explanation));
}

// n_jobs as joblib and scikit-learn read it (-1 every processor, -2 all but one) in the
// library's thread request (0 every hardware thread, -1 all but one).
int threadRequest(int nJobs) {
  if (nJobs == 0) throw py::value_error("n_jobs must be 1 or more, or -1 for every processor (-2 all but one)");
  return nJobs > 0 ? nJobs : nJobs + 1;
}

py::object run(const std::string &how, const py::handle &item, const py::handle &params, const py::dict &options,
               bool skipStandardize, bool explain) {
  const ParamsPtr p = callParams(params, options);
  Record rec = recordOf(item);
  if (rec.error) std::rethrow_exception(rec.error);
  Operation op;
  {
    py::gil_scoped_release released;
    op = makeOperation(how, p, skipStandardize);
    runRecord(op, rec, explain);
  }
  logWarnings(rec, "");
  if (rec.error) std::rethrow_exception(rec.error);
  return resultOf(op, rec, explain);
}

py::tuple runMany(const std::string &how, const py::iterable &items, int nJobs, const py::handle &params,
                  const py::dict &options, bool skipStandardize, bool explain, bool raiseErrors) {
  const int threads = threadRequest(nJobs);
  const ParamsPtr p = callParams(params, options);
  std::vector<Record> records;
  for (const py::handle item : items) records.push_back(recordOf(item));
  Operation op;
  {
    py::gil_scoped_release released;
    op = makeOperation(how, p, skipStandardize);
    if (op.checkSources) op.checkSources();
  }
  // In chunks of about a quarter of a second, so that Ctrl-C (or any signal handler that
  // raises) stops a long batch soon, whatever its records cost.
  std::size_t chunk = 64;
  for (std::size_t begin = 0; begin < records.size();) {
    const std::size_t n = std::min(chunk, records.size() - begin);
    const auto start = std::chrono::steady_clock::now();
    {
      py::gil_scoped_release released;
      const auto failures =
          vs::runEachInBatch(n, threads, [&](std::size_t i) { runRecord(op, records[begin + i], explain); });
      for (std::size_t i = 0; i < n; ++i)
        if (failures[i] && !records[begin + i].error) records[begin + i].error = failures[i];
    }
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    begin += n;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    chunk = static_cast<std::size_t>(std::clamp(0.25 * static_cast<double>(n) / std::max(seconds, 1e-6), 64.0, 65536.0));
  }
  py::list results, errors;
  for (std::size_t i = 0; i < records.size(); ++i) {
    Record &rec = records[i];
    logWarnings(rec, "record " + std::to_string(i) + ": ");
    if (!rec.error) {
      results.append(resultOf(op, rec, explain));
      errors.append(py::none());
      continue;
    }
    if (raiseErrors) {
      setPythonError(rec.error, "record " + std::to_string(i) + ": ");
      throw py::error_already_set();
    }
    results.append(py::none());
    errors.append(toPython(messageOf(rec.error)));
  }
  return py::make_tuple(results, errors);
}

}  // namespace

void registerRecords(py::module_ &m) {
  m.attr("Tautomers") = tautomersType();
  m.def("operations", [] { return py::tuple(py::cast(operationNames())); },
        "The names of the operations, as standardize_many(how=...) takes them.");
  m.def("run", &run, py::arg("how"), py::arg("item"), py::arg("params"), py::arg("options"),
        py::arg("skip_standardize"), py::arg("explain"),
        "One operation on one SMILES or Mol (the functions of the vorlan package call it).");
  m.def("run_many", &runMany, py::arg("how"), py::arg("items"), py::arg("n_jobs"), py::arg("params"),
        py::arg("options"), py::arg("skip_standardize"), py::arg("explain"), py::arg("raise_errors"),
        "One operation on many SMILES or Mols on n_jobs threads: (results, errors).");
}

}  // namespace VorlanPy
