//! What the standardizer's fuzzers do with one input, shared with the test that replays
//! their saved inputs. Refusing bad input with an exception is an answer; a crash, a hang
//! or a broken promise (BrokenPromise) is a fault.
//!
//! - readRuleText: the rule text loaders and the JSON update (first byte: which).
//! - buildFromParams: a JSON parameter document, then every standardizer built from it and
//!   run on a small molecule.
//! - readCatalogEntry: the stream form of a catalog entry (first byte: which kind); an
//!   entry that reads writes the same bytes again.
//! - runPipeline: bytes as SMILES through cleanup, uncharger, largest fragment, canonical
//!   tautomer (within a time budget) and validation; the result's canonical SMILES reads
//!   back to itself and choosing its largest fragment again changes nothing.
#pragma once
#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogEntry.h"
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogUtils.h"
#include "GraphMol/VavUduviredoda/Charge.h"
#include "GraphMol/VavUduviredoda/Fragment.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogEntry.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogUtils.h"
#include "GraphMol/VavUduviredoda/MetalDisconnector.h"
#include "GraphMol/VavUduviredoda/Normalize.h"
#include "GraphMol/VavUduviredoda/Tautomer.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogEntry.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogUtils.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogEntry.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogUtils.h"
#include "GraphMol/VavUduviredoda/Validate.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "TestSupport/FuzzCheck.h"

namespace Vorlan::FuzzTargets {

inline void readRuleText(std::string_view bytes) {
  if (bytes.empty()) return;
  const std::string text(bytes.substr(1));
  std::istringstream in(text);
  namespace vs = VavUduviredoda;
  try {
    switch (static_cast<unsigned char>(bytes[0]) % 5) {
      case 0: vs::readTransformations(in, -1); break;
      case 1: vs::readPairs(in, -1); break;
      case 2: vs::readFuncGroups(in, -1); break;
      case 3: vs::readTautomers(in, -1); break;
      default: {
        vs::CleanupParameters params;
        vs::updateCleanupParamsFromJSON(params, text);
        vs::readTautomers(params.tautomerTransformData);
      }
    }
  } catch (const std::exception &) {
  }
}

inline void buildFromParams(std::string_view bytes) {
  namespace vs = VavUduviredoda;
  vs::CleanupParameters params;
  try {
    vs::updateCleanupParamsFromJSON(params, std::string(bytes));
  } catch (const std::exception &) {
    return;
  }
  // Rule files are the caller's to choose (a device would be read forever), and so are
  // large limits; the target keeps to in-memory rules and a small molecule.
  params.normalizations.clear();
  params.acidbaseFile.clear();
  params.fragmentFile.clear();
  params.tautomerTransforms.clear();
  params.maxRestarts = std::min(params.maxRestarts, 2);
  params.maxTautomers = std::min(params.maxTautomers, 50);
  params.maxTransforms = std::min(params.maxTransforms, 50);
  try {
    auto normalizer = vs::normalizerFromParams(params);
    auto reionizer = vs::reionizerFromParams(params);
    auto remover = vs::fragmentRemoverFromParams(params);
    vs::LargestFragmentChooser chooser(params);
    vs::TautomerEnumerator enumerator(params);
    enumerator.setCallback(new vs::TautomerDeadlineCallback(std::chrono::milliseconds(500)));
    vs::Uncharger uncharger;
    std::unique_ptr<RWMol> mol = SmilesToMol("OC(=O)c1ccccc1O.[Na+].[Cl-]");
    std::unique_ptr<ROMol> out = normalizer->normalize(*mol);
    out = reionizer->reionize(*out);
    out = remover->remove(*out);
    out = chooser.choose(*out);
    out = uncharger.uncharge(*out);
    out = enumerator.canonicalize(*out);
    MolToSmiles(*out);
  } catch (const std::exception &) {
  }
}

namespace detail {

template <class Entry>
struct Described : Entry {
  std::string getDescription() const override { return "fuzz"; }
};

template <class Entry>
void roundTripEntry(const std::string &bytes) {
  Described<Entry> entry;
  try {
    entry.initFromString(bytes);
  } catch (const std::exception &) {
    return;
  }
  const std::string once = entry.Serialize();
  Described<Entry> copy;
  copy.initFromString(once);
  check(copy.Serialize() == once, "a catalog entry read from its stream form writes other bytes");
}

}  // namespace detail

inline void readCatalogEntry(std::string_view bytes) {
  if (bytes.empty()) return;
  const std::string rest(bytes.substr(1));
  namespace vs = VavUduviredoda;
  switch (static_cast<unsigned char>(bytes[0]) % 4) {
    case 0: detail::roundTripEntry<vs::TransformCatalogEntry>(rest); break;
    case 1: detail::roundTripEntry<vs::AcidBaseCatalogEntry>(rest); break;
    case 2: detail::roundTripEntry<vs::FragmentCatalogEntry>(rest); break;
    default: detail::roundTripEntry<vs::TautomerCatalogEntry>(rest); break;
  }
}

inline void runPipeline(std::string_view bytes) {
  namespace vs = VavUduviredoda;
  if (bytes.size() > 1000) return;  // the tool refuses long records before this point too
  std::string smiles;
  try {
    SmilesParserParams unsanitized;
    unsanitized.sanitize = false;
    unsanitized.removeHs = false;
    std::unique_ptr<RWMol> mol = SmilesToMol(std::string(bytes), unsanitized);
    if (!mol) return;
    vs::cleanupInPlace(*mol);
    vs::Uncharger().unchargeInPlace(*mol);
    vs::LargestFragmentChooser().chooseInPlace(*mol);
    MolOps::sanitizeMol(*mol);
    vs::TautomerEnumerator enumerator;
    enumerator.setCallback(new vs::TautomerDeadlineCallback(std::chrono::milliseconds(1000)));
    enumerator.canonicalizeInPlace(*mol);
    vs::QuarnValidation().validate(*mol, true);
    vs::VorlanValidation().validate(*mol, true);
    smiles = MolToSmiles(*mol);
  } catch (const std::exception &) {
    return;
  }
  std::unique_ptr<RWMol> again;
  try {
    again = SmilesToMol(smiles);
  } catch (const std::exception &e) {
    check(false, "the pipeline's SMILES " + smiles + " does not read back: " + e.what());
  }
  check(again != nullptr, "the pipeline's SMILES does not parse: " + smiles);
  check(MolToSmiles(*again) == smiles, "the pipeline's SMILES " + smiles + " reads back as " + MolToSmiles(*again));
  vs::LargestFragmentChooser().chooseInPlace(*again);
  check(MolToSmiles(*again) == smiles, "choosing the largest fragment of " + smiles + " again changed it");
}

}  // namespace Vorlan::FuzzTargets
