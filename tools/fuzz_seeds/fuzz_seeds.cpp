// Writes the binary seed inputs of the fuzz targets from the shared data, so that the
// fuzzers start from real pickles, catalog entries and SD records rather than from
// nothing: fuzz_seeds KIND SMILES_FILE RULE_DIR OUT_DIR, KIND one of pickle, catalog,
// molfile. SMILES_FILE has one SMILES a line; RULE_DIR holds the rule files.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "GraphMol/ChemReactions/ReactionPickler.h"
#include "GraphMol/FileParsers/SDFile.h"
#include "GraphMol/MolPickler.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/internal/FuzzTargets.h"
#include "TzGeneral/TzLog.h"

namespace fs = std::filesystem;
namespace vs = Vorlan::VavUduviredoda;

namespace {

// The mode goes out as one raw byte, not a digit: mode 1 puts the byte 0x01 before the payload.
// Binary mode keeps newline bytes in the payload from being translated.
void writeSeed(const fs::path &dir, const std::string &name, char mode, const std::string &bytes) {
  std::ofstream(dir / name, std::ios::binary) << mode << bytes;
}

// Reads until it has the wanted number of molecules or the file ends. A line that gives null or
// throws is skipped and does not count towards the limit.
std::vector<std::unique_ptr<Vorlan::RWMol>> readMolecules(const std::string &file, std::size_t most) {
  std::vector<std::unique_ptr<Vorlan::RWMol>> mols;
  std::ifstream in(file);
  for (std::string line; mols.size() < most && std::getline(in, line);) {
    try {
      if (auto m = Vorlan::SmilesToMol(line)) mols.push_back(std::move(m));
    } catch (const std::exception &) {
    }
  }
  return mols;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::cerr << "usage: fuzz_seeds pickle|catalog|molfile SMILES_FILE RULE_DIR OUT_DIR\n";
    return 2;
  }
  // Unreadable lines are simply skipped later on, so their diagnostics are silenced before the
  // first one is read.
  tzErrorLog->disable();
  tzWarningLog->disable();
  const std::string kind = argv[1];
  const fs::path rules = argv[3], out = argv[4];
  fs::create_directories(out);
  const auto mols = readMolecules(argv[2], 300);
  std::ifstream transformFile(rules / "normalizations.txt");
  const auto transforms = vs::readTransformations(transformFile, -1);
  // One counter runs through all the loops of a kind: after 300 molecules as mol-0 to mol-299, the
  // first reaction is rxn-300.
  std::size_t n = 0;
  if (kind == "pickle") {
    // The lambda is called on the spot to give the bytes. It does not touch n, so the order in
    // which the arguments are evaluated does not matter. Molecules get mode 0 and reactions mode
    // 1.
    for (const auto &m : mols) writeSeed(out, "mol-" + std::to_string(n++), 0, [&] {
        std::string s;
        Vorlan::MolPickler::pickleMol(*m, s);
        return s;
      }());
    for (const auto &rxn : transforms) writeSeed(out, "rxn-" + std::to_string(n++), 1, [&] {
        std::string s;
        Vorlan::ReactionPickler::pickleReaction(*rxn, s);
        return s;
      }());
  } else if (kind == "catalog") {
    using Vorlan::FuzzTargets::detail::Described;
    // In this kind the mode byte tells the entry types apart: 0 transform, 1 acid-base, 2
    // fragment, 3 tautomer. The entry takes ownership, so it is given a copy of the reaction.
    for (const auto &rxn : transforms) {
      Described<vs::TransformCatalogEntry> e;
      e.setTransform(std::make_unique<Vorlan::ChemicalReaction>(*rxn));
      writeSeed(out, "transform-" + std::to_string(n++), 0, e.Serialize());
    }
    for (std::size_t i = 0; i < mols.size() && i < 50; ++i) {
      Described<vs::FragmentCatalogEntry> e;
      e.setMol(std::make_unique<Vorlan::ROMol>(*mols[i]));
      // The bit id is the molecule's index while the file number runs on, so after 22 transforms
      // fragment-22 carries bit id 0.
      e.setBitId(static_cast<int>(i));
      writeSeed(out, "fragment-" + std::to_string(n++), 2, e.Serialize());
    }
    // The acid-base and tautomer entries are serialized just as constructed, one seed each, so
    // their names need no number.
    Described<vs::AcidBaseCatalogEntry> acid;
    writeSeed(out, "acidbase", 1, acid.Serialize());
    Described<vs::TautomerCatalogEntry> taut;
    writeSeed(out, "tautomer", 3, taut.Serialize());
  } else if (kind == "molfile") {
    for (const auto &m : mols) {
      // No mode byte here: the SD record is the whole file.
      std::ofstream(out / ("sd-" + std::to_string(n++)), std::ios::binary) << Vorlan::MolToSDRecord(*m);
    }
  } else {
    std::cerr << "fuzz_seeds: unknown kind '" << kind << "'\n";
    return 2;
  }
  return 0;
}
