/*
 * Converts between the library's cleanup parameters and Python values. The kFields table drives
 * nearly everything: setField() and getField() convert one field in each direction, and the
 * options, properties, equality, repr and pickling are loops or lookups over it. buildParams()
 * layers its input in a fixed order, first the defaults, then the params argument, then the
 * options. callParams() is the entry for the module's functions and shares an existing record
 * where nothing has to be changed.
 */
#include "Params.h"

#include <boost/property_tree/ptree.hpp>
#include <pybind11/stl.h>

#include <array>
#include <climits>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "Text.h"
#include "TzGeneral/TzLog.h"

namespace VorlanPy {

namespace {

namespace vs = Vorlan::VavUduviredoda;
using CP = vs::CleanupParameters;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Triples = std::vector<std::tuple<std::string, std::string, std::string>>;
using Quads = std::vector<std::tuple<std::string, std::string, std::string, std::string>>;
using Member = std::variant<std::string CP::*, int CP::*, bool CP::*, Pairs CP::*, Triples CP::*, Quads CP::*>;

// One row of the table. The name is at once the option keyword, the Python attribute, the repr
// text and the pickle key, so renaming it also makes older pickles unreadable. The alternative
// held by member selects the conversion in setField() and getField().
struct Field {
  const char *name;
  Member member;
  const char *doc;
};

// The fields that options and the Python record name; tzbaseEnv (a pointer into the
// environment) has no Python form.
const Field kFields[] = {
    {"tzbase", &CP::tzbase, "Installation directory text taken from TZBASE; no standardizer reads it."},
    {"normalizations", &CP::normalizations, "Normalization rule file; empty: the built-in transforms."},
    {"acidbase_file", &CP::acidbaseFile, "Acid-base pair file; empty: the built-in pairs."},
    {"fragment_file", &CP::fragmentFile, "Fragment pattern file; empty: the built-in patterns."},
    {"tautomer_transforms", &CP::tautomerTransforms, "Tautomer transform file; empty: the built-in transforms."},
    {"max_restarts", &CP::maxRestarts, "Passes of the normalizer at most (200)."},
    {"prefer_organic", &CP::preferOrganic, "The largest fragment chooser puts fragments with carbon first."},
    {"do_canonical", &CP::doCanonical, "The uncharger treats anions in canonical atom order (True)."},
    {"max_tautomers", &CP::maxTautomers, "Tautomers enumerated at most (1000)."},
    {"max_transforms", &CP::maxTransforms, "Tautomer rule applications at most (1000)."},
    {"tautomer_remove_sp3_stereo", &CP::tautomerRemoveSp3Stereo, "Tautomers lose sp3 stereo at atoms that change."},
    {"tautomer_remove_bond_stereo", &CP::tautomerRemoveBondStereo, "Tautomers lose double-bond stereo at bonds that change."},
    {"tautomer_remove_isotopic_hs", &CP::tautomerRemoveIsotopicHs, "Tautomers lose isotopic hydrogens at atoms that change."},
    {"tautomer_reassign_stereo", &CP::tautomerReassignStereo, "Tautomers get their stereo assigned again."},
    {"chooser_use_atom_count", &CP::chooserUseAtomCount,
     "largest_fragment compares atom counts before weights (the parents always do)."},
    {"chooser_count_heavy_atoms_only", &CP::chooserCountHeavyAtomsOnly,
     "largest_fragment leaves hydrogens out of counts and weights (the parents never do)."},
    {"normalization_data", &CP::normalizationData,
     "In-memory normalization rules, (name, reaction SMARTS) pairs; used instead of the file when not empty."},
    {"fragment_data", &CP::fragmentData, "In-memory fragment patterns, (name, SMARTS) pairs."},
    {"acidbase_data", &CP::acidbaseData, "In-memory acid-base pairs, (name, acid SMARTS, base SMARTS) triples."},
    {"tautomer_transform_data", &CP::tautomerTransformData,
     "In-memory tautomer rules, (name, SMARTS, bond codes, charge codes) quadruples."},
};

// Returns a pointer into the static table, or null for an unknown name, which the caller has to
// report.
const Field *findField(const std::string &name) {
  for (const Field &f : kFields)
    if (name == f.name) return &f;
  return nullptr;
}

std::string fieldNames() {
  std::string out;
  for (const Field &f : kFields) out += (out.empty() ? "" : ", ") + std::string(f.name);
  return out;
}

std::string typeName(const py::handle &value) { return py::str(py::type::handle_of(value).attr("__name__")); }

// Accepts a str or a path object that yields one, for rule texts as well as for file names;
// anything else is a TypeError that begins with `what`.
std::string textOf(const py::handle &value, const std::string &what) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  // File names may be paths.
  if (py::hasattr(value, "__fspath__")) {
    // pathlib.Path("rules.txt") gives "rules.txt". os.fspath() may also return bytes, which are
    // not taken and end in the TypeError below.
    py::object path = py::module_::import("os").attr("fspath")(value);
    if (py::isinstance<py::str>(path)) return path.cast<std::string>();
  }
  throw py::type_error(what + " must be a str, not " + typeName(value));
}

template <std::size_t N>
std::array<std::string, N> rowOf(const py::handle &row, const std::string &what) {
  // A str is itself a sequence, so without the first test "abc" would pass as a row of three
  // texts.
  if (py::isinstance<py::str>(row) || !py::isinstance<py::sequence>(row) || py::len(row) != N)
    throw py::type_error(what + " rows must be sequences of " + std::to_string(N) + " str, not " + py::repr(row).cast<std::string>());
  // reinterpret_borrow checks nothing; the test above has already established that this is a
  // sequence.
  const auto items = py::reinterpret_borrow<py::sequence>(row);
  std::array<std::string, N> out;
  for (std::size_t i = 0; i < N; ++i) out[i] = textOf(items[i], what + " row item");
  return out;
}

template <class Row>
constexpr std::size_t rowSize() {
  // Works for std::pair as well as std::tuple: 2 for Pairs, 3 for Triples, 4 for Quads.
  return std::tuple_size_v<Row>;
}

// Converts the value completely before assigning it, so a value that is refused leaves the member
// as it was.
void setField(CP &params, const Field &field, const py::handle &value) {
  const std::string name = field.name;
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(params.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          params.*member = textOf(value, name);
        } else if constexpr (std::is_same_v<T, bool>) {
          // Only True and False pass; 1, 0 or a text is refused rather than judged by its truth
          // value.
          if (!PyBool_Check(value.ptr())) throw py::type_error(name + " must be a bool, not " + typeName(value));
          params.*member = value.cast<bool>();
        } else if constexpr (std::is_same_v<T, int>) {
          // Python's bool is a subclass of int, so PyLong_Check() alone would let True through as
          // 1.
          if (PyBool_Check(value.ptr()) || !PyLong_Check(value.ptr()))
            throw py::type_error(name + " must be an int, not " + typeName(value));
          int overflow = 0;
          const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
          // 2147483648 fits a long long, so overflow is 0 and the comparison with INT_MAX refuses
          // it. 2**70 does not fit: overflow becomes 1 without a Python error being set, and the
          // first test refuses it.
          if (overflow != 0 || v < 0 || v > INT_MAX)
            throw py::value_error(name + " must be a whole number from 0 to " + std::to_string(INT_MAX));
          params.*member = static_cast<int>(v);
        } else {
          using Row = typename T::value_type;
          constexpr std::size_t n = rowSize<Row>();
          if (py::isinstance<py::str>(value) || !py::isinstance<py::iterable>(value))
            throw py::type_error(name + " must be a list of rows, not " + typeName(value));
          // Collected apart from the record, so a bad row halfway through does not leave a partly
          // filled table.
          T rows;
          for (const py::handle row : value) {
            const auto items = rowOf<n>(row, name);
            // Spreads the array into constructor arguments: the items "a" and "b" become Row("a",
            // "b").
            rows.push_back(std::apply([](const auto &...s) { return Row(s...); }, items));
          }
          // Replaces the whole table, whereas rows from a JSON document are added to those already
          // held.
          params.*member = std::move(rows);
        }
      },
      field.member);
}

// Builds new Python objects on each call, so changing a returned list does not touch the record.
// The values have the types setField() accepts, which unpickling depends on.
py::object getField(const CP &params, const Field &field) {
  return std::visit(
      [&](auto member) -> py::object {
        using T = std::remove_cvref_t<decltype(params.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return toPython(params.*member);
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int>) {
          return py::cast(params.*member);
        } else {
          py::list rows;
          for (const auto &row : params.*member) rows.append(py::cast(row));
          return rows;
        }
      },
      field.member);
}

// The JSON update, its row warnings turned into Python warnings.
void updateFromJson(CP &params, const std::string &json) {
  std::string warnings;
  {
    // The inner block ends the capture before any Python warning is issued below, since a warning
    // can run Python code.
    TzLog::ScopedCapture capture(tzWarningLog);
    try {
      vs::updateCleanupParamsFromJSON(params, json);
    } catch (const boost::property_tree::ptree_error &e) {
      // params may be partly updated at this point; buildParams() passes its own local copy, which
      // is discarded when this is thrown.
      throw py::value_error(std::string("params is not a JSON parameter document: ") + e.what());
    }
    warnings = capture.text();
  }
  std::size_t start = 0;
  // Issues one warning per line that is not blank. For "  bad row\n\n", the first line ends at 9
  // and its text starts at 2, giving "params: bad row"; the second runs from 10 to 10 and is
  // skipped; start is then 11, the size, and the loop ends.
  while (start < warnings.size()) {
    std::size_t end = warnings.find('\n', start);
    if (end == std::string::npos) end = warnings.size();
    const std::string line = warnings.substr(start, end - start);
    const std::size_t text = line.find_first_not_of(" \t");
    // PyErr_WarnEx() returns a negative value when a warning filter turns the warning into an
    // exception, which must then be passed on.
    if (text != std::string::npos && PyErr_WarnEx(PyExc_UserWarning, ("params: " + line.substr(text)).c_str(), 2) < 0)
      throw py::error_already_set();
    start = end + 1;
  }
}

CP buildParams(const py::handle &params, const py::dict &options) {
  // A copy, so the library's defaults are not changed by what follows. None leaves it as it is.
  CP out = vs::defaultCleanupParameters;
  if (params.is_none()) {
  } else if (py::isinstance<CP>(params)) {
    out = params.cast<const CP &>();
  } else if (py::isinstance<py::str>(params)) {
    updateFromJson(out, params.cast<std::string>());
  } else if (py::isinstance<py::dict>(params)) {
    // A dict is written out as JSON and follows the same path as a text, so both have the same
    // keys and warnings. A value json cannot write raises Python's own error.
    updateFromJson(out, py::module_::import("json").attr("dumps")(params).cast<std::string>());
  } else {
    throw py::type_error("params must be a CleanupParameters, a JSON text or a dict, not " + typeName(params));
  }
  // Applied last, so options win: params={"maxRestarts": 5} with max_restarts=10 gives 10.
  for (const auto &[key, value] : options) {
    const std::string name = py::str(key);
    const Field *field = findField(name);
    if (!field) throw py::type_error("unknown option '" + name + "'; the options are " + fieldNames());
    setField(out, *field, value);
  }
  return out;
}

const ParamsPtr &defaultParams() {
  // One record serves all calls that have neither params nor options, which saves building it each
  // time.
  static const ParamsPtr defaults = std::make_shared<CP>(vs::defaultCleanupParameters);
  return defaults;
}

}  // namespace

ParamsPtr callParams(const py::handle &params, const py::dict &options) {
  // Without options a given record is shared and not copied. This relies on records having no
  // setters in Python, since other calls may be reading the same object.
  if (options.empty()) {
    if (params.is_none()) return defaultParams();
    if (py::isinstance<CP>(params)) return params.cast<std::shared_ptr<CP>>();
  }
  return std::make_shared<CP>(buildParams(params, options));
}

void registerParams(py::module_ &m) {
  // The shared_ptr holder is what lets callParams() take shared ownership of a record that Python
  // created.
  py::class_<CP, std::shared_ptr<CP>> cls(m, "CleanupParameters", R"doc(
The settings of the standardizer, as one immutable record.

CleanupParameters(params=None, **options)

params is another record, a JSON parameter document as text, or a dict holding that
document (its keys are the document's: "maxRestarts", "normalizationData", ...; the
document's table rows are appended to those already held). The options, named like the
attributes below, are set over it. Every function of the module takes the same params= and
options, so a record made once can be shared by many calls and threads.
)doc");
  cls.def(py::init([](const py::object &params, const py::kwargs &options) {
            return std::make_shared<CP>(buildParams(params, options));
          }),
          py::arg("params") = py::none());
  for (const Field &field : kFields) {
    // Captures a reference to the table element, not a copy; it stays valid because kFields is
    // static.
    cls.def_property_readonly(
        field.name, [&field](const CP &p) { return getField(p, field); }, field.doc);
  }
  cls.def("__eq__", [](const CP &a, const py::object &other) -> py::object {
    // NotImplemented lets Python try the other operand's comparison before it settles on unequal.
    if (!py::isinstance<CP>(other)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
    const CP &b = other.cast<const CP &>();
    for (const Field &f : kFields)
      if (!getField(a, f).equal(getField(b, f))) return py::bool_(false);
    return py::bool_(true);
  });
  // Equality goes by value and no matching hash is offered, so a record cannot be a dict key or a
  // set member.
  cls.attr("__hash__") = py::none();
  cls.def("__repr__", [](const CP &p) {
    std::string out = "CleanupParameters(";
    bool first = true;
    for (const Field &f : kFields) {
      py::object value = getField(p, f);
      // Fields equal to the defaults are left out: a default record prints as CleanupParameters(),
      // one with five restarts as CleanupParameters(max_restarts=5), which can be typed back in.
      if (value.equal(getField(vs::defaultCleanupParameters, f))) continue;
      out += (first ? "" : ", ") + std::string(f.name) + "=" + py::repr(value).cast<std::string>();
      first = false;
    }
    return out + ")";
  });
  // The saved state is restored as options over the defaults, so it passes the same type and range
  // checks as a constructor call, and a key that is not in the table raises a TypeError.
  cls.def(py::pickle(
      [](const CP &p) {
        py::dict state;
        // Stores each field in the table, defaults included, so a pickled record keeps its values
        // even where the defaults differ.
        for (const Field &f : kFields) state[f.name] = getField(p, f);
        return state;
      },
      [](const py::dict &state) { return std::make_shared<CP>(buildParams(py::none(), state)); }));
}

}  // namespace VorlanPy
