/*
 * Builds the Python class Mol on the toolkit's RWMol. The two readers turn text into a new
 * molecule, and the writers pass it back through the toolkit and return their text by way of
 * toPython. Equality, hash and repr all start from one canonical SMILES, so they agree with each
 * other, while pickling uses the toolkit's binary form instead. Failures inside the toolkit leave
 * these functions as C++ exceptions and become Python errors at the binding layer.
 */
#include "PyMol.h"

#include <string>

#include "GraphMol/FileParsers/FileParsers.h"
#include "GraphMol/Inchi/inchi.h"
#include "GraphMol/MolFormula.h"
#include "GraphMol/MolPickler.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "Text.h"
#include "TzGeneral/TzLog.h"

namespace VorlanPy {

namespace {

using Vorlan::RWMol;

// Written anew at each call, so one == between two Mols costs two canonical SMILES. A change of
// write options here moves __eq__, __hash__ and __repr__ together, which keeps equal Mols on equal
// hashes.
std::string canonicalSmiles(const RWMol &mol) { return Vorlan::MolToSmiles(mol); }

// The default "" becomes a null pointer, so no option text is passed at all. Otherwise the pointer
// borrows the string's buffer and is valid only while that string lives; the callers use it within
// the same expression.
const char *inchiOptions(const std::string &options) { return options.empty() ? nullptr : options.c_str(); }

}  // namespace

void registerMol(py::module_ &m) {
  // The holder MolPtr must stay the same type that Records.cpp casts its results to, as pybind11
  // needs one holder type per class.
  py::class_<RWMol, MolPtr> cls(m, "Mol", R"doc(
A molecule. Made by Mol.from_smiles (or returned by the standardizer functions when they
are given a Mol); never changed afterwards, so it may be shared between threads. Two Mols
are equal when their canonical SMILES are equal. Mols pickle, also across processes.
)doc");
  cls.def_static(
      "from_smiles",
      [](const std::string &smiles, bool sanitize) {
        // The error carries the parser's diagnostic; the log would only repeat it.
        TzLog::ScopedCapture quiet(tzErrorLog);
        Vorlan::SmilesParserParams params;
        // Sanitizing and hydrogen removal go together: "[H]O[H]" has one atom with sanitize and
        // three without. readSmiles in Records.cpp sets the same pair, so a SMILES given as text
        // and one read here are treated alike.
        params.sanitize = sanitize;
        params.removeHs = sanitize;
        return MolPtr(Vorlan::SmilesToMolOrThrow(smiles, params));
      },
      py::arg("smiles"), py::arg("sanitize") = true, R"doc(
Reads a SMILES. With sanitize (the default) the molecule is sanitized (valences checked,
Kekule form, aromaticity, rings), its explicit hydrogen atoms removed and its stereo
assigned; without, it is the graph as written.

Raises ValueError with the position for a syntax error, SanitizationError (ValenceError,
KekulizeError) when sanitization fails.
)doc");
  cls.def_static(
      "from_molblock",
      [](const std::string &block, bool sanitize) {
        Vorlan::MolFileParserParams params;
        params.sanitize = sanitize;
        params.removeHs = sanitize;
        return MolPtr(Vorlan::MolBlockToMol(block, params));
      },
      py::arg("molblock"), py::arg("sanitize") = true, R"doc(
Reads a Molfile block (V2000 or V3000, up to "M  END"; SD data items after it become
properties). Stereo comes from wedges and coordinates (2D or 3D), or from atom parities
without coordinates. With sanitize (the default) the molecule is sanitized and its explicit
hydrogen atoms removed, as for from_smiles.

Raises ValueError naming the line for text that is no Molfile, an atom list or query
bond, or a structure that cannot be sanitized.
)doc");
  cls.def(
      "to_molblock",
      [](const RWMol &mol, bool forceV3000, bool kekulize) {
        Vorlan::MolWriterParams params;
        params.forceV3000 = forceV3000;
        params.kekulize = kekulize;
        // toPython escapes bytes that are not UTF-8, such as those of a molecule name in another
        // encoding. Returning the std::string itself would make pybind11 raise UnicodeDecodeError
        // for them.
        return toPython(Vorlan::MolToMolBlock(mol, params));
      },
      py::arg("force_v3000") = false, py::arg("kekulize") = true, R"doc(
The Molfile block, ending with "M  END": V2000, or V3000 when the molecule needs it (more
than 999 atoms or bonds, a dative bond) or force_v3000 is set; Kekule bonds unless
kekulize=False. The coordinates of the molecule's first conformer (a Mol read from a
Molfile keeps them); without one, zero coordinates with the stereo in atom parities.
Raises ValueError for a bond no Molfile can hold.
)doc");
  cls.def(
      "to_smiles",
      [](const RWMol &mol, bool canonical, bool kekule) {
        Vorlan::SmilesWriteParams params;
        params.canonical = canonical;
        params.doKekule = kekule;
        return toPython(Vorlan::MolToSmiles(mol, params));
      },
      py::arg("canonical") = true, py::arg("kekule") = false, R"doc(
The SMILES: canonical (the same text for the same molecule whatever its atom order) unless
canonical=False, which keeps the atom order; aromatic unless kekule=True.
)doc");
  cls.def_property_readonly("num_atoms", &RWMol::getNumAtoms, "Number of atoms (hydrogens that are atoms included).");
  cls.def(
      "inchi", [](const RWMol &mol, const std::string &options) { return toPython(Vorlan::MolToInchiOrThrow(mol, inchiOptions(options))); },
      py::arg("options") = "", R"doc(
The standard InChI, or the InChI of the given options as the InChI library spells them
("FixedH RecMet SNon"). Raises ValueError with the library's message when it gives none.
)doc");
  cls.def(
      "inchikey",
      [](const RWMol &mol, const std::string &options) { return toPython(Vorlan::MolToInchiKeyOrThrow(mol, inchiOptions(options))); },
      py::arg("options") = "", "The InChIKey of inchi(options). Raises ValueError as inchi() does.");
  cls.def(
      "formula", [](const RWMol &mol, bool charge) { return toPython(Vorlan::MolOps::calcHillFormula(mol, charge)); },
      py::arg("charge") = true, R"doc(
The Hill formula; with charge (the default) the net charge follows: "C2H3O2-", "C6H16N2+2".
)doc");
  cls.def("__eq__", [](const RWMol &a, const py::object &other) -> py::object {
    // NotImplemented lets Python try the other operand and then fall back to identity, so mol ==
    // "CCO" is False rather than an error. It is a borrowed global, hence the borrow, which takes
    // a reference of its own.
    if (!py::isinstance<RWMol>(other)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
    return py::bool_(canonicalSmiles(a) == canonicalSmiles(other.cast<const RWMol &>()));
  });
  // Equal Mols must hash alike to work in sets and dicts: those read from "OCC" and "CCO" share
  // one canonical SMILES and so count as one entry. Python salts str hashes per process, so the
  // number must not be stored or compared across processes.
  cls.def("__hash__", [](const RWMol &mol) { return py::hash(py::str(canonicalSmiles(mol))); });
  // Python's own repr adds the quotes and escapes, so a SMILES with a backslash bond mark shows it
  // doubled and can be pasted back as a literal.
  cls.def("__repr__", [](const RWMol &mol) { return "Mol(" + py::repr(toPython(canonicalSmiles(mol))).cast<std::string>() + ")"; });
  cls.def(py::pickle(
      [](const RWMol &mol) {
        std::string bytes;
        Vorlan::MolPickler::pickleMol(mol, bytes);
        // The pickle is binary, so it must be wrapped as bytes; a plain std::string would be
        // decoded as UTF-8 and could fail.
        return py::bytes(bytes);
      },
      [](const py::bytes &state) {
        // Filling starts from an empty molecule, and an exception while reading the pickle leaves
        // before any Mol is handed to Python.
        auto mol = std::make_shared<RWMol>();
        Vorlan::MolPickler::molFromPickle(std::string(state), *mol);
        return mol;
      }));
}

}  // namespace VorlanPy
