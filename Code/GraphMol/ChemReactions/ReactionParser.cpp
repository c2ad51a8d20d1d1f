/*
 * Turns reaction text into a ChemicalReaction and back. Parsing cuts off the name at the first
 * blank, splits the rest at '>' into three sides and each side at '.' into templates, then gives
 * each template to the SMARTS or SMILES parser. Pieces are offsets into the one text, so an error
 * can name the position. The returned reaction is not initialized; the caller runs
 * initReactantMatchers() before using it.
 */
#include "GraphMol/ChemReactions/ReactionParser.h"

#include <vector>

#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan {

namespace {

struct Piece {
  std::size_t begin, end;
};

// Splits text[begin, end) at `sep` characters outside brackets and parentheses. A '>'
// right after '-' (or a '-' right after '<') belongs to a dative bond.
std::vector<Piece> splitTopLevel(const std::string &text, std::size_t begin, std::size_t end, char sep) {
  // Yields one piece more than the separators found, empty ones included: "[C:1]>>[C:1]" gives
  // {0,5}, {6,6} and {7,12}, the empty middle being the agents.
  std::vector<Piece> out;
  int square = 0, round = 0;
  std::size_t start = begin;
  for (std::size_t i = begin; i < end; ++i) {
    char c = text[i];
    if (c == '[') ++square;
    if (c == ']') --square;
    if (c == '(') ++round;
    if (c == ')') --round;
    if (c == sep && square == 0 && round == 0) {
      if (sep == '>' && i > begin && text[i - 1] == '-') continue;
      out.push_back({start, i});
      start = i + 1;
    }
  }
  out.push_back({start, end});
  return out;
}

// A template written as "(A.B)" is one template of two components.
Piece ungroup(const std::string &text, Piece p) {
  if (p.end - p.begin < 2 || text[p.begin] != '(' || text[p.end - 1] != ')') return p;
  int depth = 0;
  for (std::size_t i = p.begin; i < p.end; ++i) {
    if (text[i] == '(') ++depth;
    // If the first parenthesis closes before the last character, the outer pair does not enclose
    // the whole piece: "(C)(O)" is returned unchanged, while "(C.O)" at {0,5} becomes {1,4}.
    if (text[i] == ')' && --depth == 0 && i != p.end - 1) return p;
  }
  return {p.begin + 1, p.end - 1};
}

// A SMILES template becomes a query molecule whose atoms and bonds ask for what is written.
std::unique_ptr<RWMol> smilesTemplate(const std::string &text) {
  SmilesParserParams params;
  // Sanitizing and H removal are off so that the template keeps the atoms and bonds as written.
  params.sanitize = false;
  params.removeHs = false;
  std::unique_ptr<RWMol> plain = SmilesToMol(text, params);
  if (!plain) return nullptr;
  auto q = std::make_unique<RWMol>();
  for (const Atom *a : plain->atoms()) {
    QueryAtom qa(*a);
    // Makes a stated H count part of the query, with 0 when implicit H is off and none are given.
    // In a product template, writesOf() takes its H count from such a TotalHs query.
    if (a->getNumExplicitHs() || a->getNoImplicit()) {
      int h = static_cast<int>(a->getNumExplicitHs());
      qa.expandQuery(Queries::AtomNode::leaf(Queries::AtomPrim::TotalHs, h, h));
    }
    q->addAtom(qa);
  }
  for (const Bond *b : plain->bonds()) {
    auto qb = std::make_unique<QueryBond>(b->getBondType());
    qb->setIsAromatic(b->getIsAromatic());
    // The indices carry over because the atoms were added to the empty molecule in the same order.
    qb->setBeginAtomIdx(b->getBeginAtomIdx());
    qb->setEndAtomIdx(b->getEndAtomIdx());
    q->addBond(std::move(qb));
  }
  return q;
}

const char *sideName(int side) { return side == 0 ? "reactant" : side == 1 ? "agent" : "product"; }

}  // namespace

std::unique_ptr<ChemicalReaction> RxnSmartsToChemicalReaction(const std::string &input,
                                                              const std::map<std::string, std::string> *replacements,
                                                              bool useSmiles, bool allowCXSMILES) {
  std::string text = input;
  std::string name;
  std::size_t blank = text.find_first_of(" \t");
  if (blank != std::string::npos) {
    std::string rest = text.substr(blank + 1);
    text.resize(blank);
    if (allowCXSMILES) {
      std::size_t first = rest.find_first_not_of(" \t");
      rest = first == std::string::npos ? std::string() : rest.substr(first);
      // A closed |...| block is skipped without being read, and the name is what follows it. With
      // no closing bar the remainder is dropped and no name is set.
      if (!rest.empty() && rest[0] == '|') {
        std::size_t close = rest.find('|', 1);
        rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
        first = rest.find_first_not_of(" \t");
        rest = first == std::string::npos ? std::string() : rest.substr(first);
      }
      name = rest;
    }
  }
  std::vector<Piece> sides = splitTopLevel(text, 0, text.size(), '>');
  if (sides.size() != 3) {
    TZ_LOG(tzErrorLog) << "Reaction SMARTS Parse Error: expected 'reactants>>products' or "
                          "'reactants>agents>products' for input: '"
                       << input << "'\n";
    return nullptr;
  }
  auto rxn = std::make_unique<ChemicalReaction>();
  for (int side = 0; side < 3; ++side) {
    const Piece &s = sides[static_cast<unsigned int>(side)];
    // An empty side is allowed, so ">>" parses to a reaction without templates; buildPlan is what
    // rejects a missing reactant.
    if (s.begin == s.end) continue;
    std::vector<Piece> pieces = splitTopLevel(text, s.begin, s.end, '.');
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      Piece p = ungroup(text, pieces[k]);
      std::string part = text.substr(p.begin, p.end - p.begin);
      std::unique_ptr<RWMol> mol;
      // An empty piece leaves mol null and is reported below: "C..O>>C" fails at reactant template
      // 2, position 2.
      if (!part.empty()) {
        if (useSmiles) {
          mol = smilesTemplate(part);
        } else {
          SmartsParserParams params;
          params.replacements = replacements;
          // The text was already cut at the first blank, so no extension can follow a single
          // template.
          params.allowCXSMILES = false;
          mol = SmartsToMol(part, params);
        }
      }
      if (!mol) {
        TZ_LOG(tzErrorLog) << "Reaction SMARTS Parse Error: " << sideName(side) << " template " << k + 1
                           << " ('" << part << "', at position " << p.begin << ") does not parse, in: '" << input
                           << "'\n";
        return nullptr;
      }
      ROMOL_SPTR shared(mol.release());
      if (side == 0) rxn->addReactantTemplate(shared);
      if (side == 1) rxn->addAgentTemplate(shared);
      if (side == 2) rxn->addProductTemplate(shared);
    }
  }
  if (!name.empty()) rxn->setProp(common_properties::_Name, name);
  return rxn;
}

std::string ChemicalReactionToRxnSmarts(const ChemicalReaction &rxn) {
  auto side = [](const ReactionTemplates &mols) {
    std::string out;
    for (const auto &m : mols) {
      if (!out.empty()) out += '.';
      std::string s = MolToSmarts(*m);
      // Parentheses keep a template of several components in one piece; without them its '.' would
      // split it into separate templates when read back. ungroup() strips them again.
      out += s.find('.') == std::string::npos ? s : "(" + s + ")";
    }
    return out;
  };
  // Both '>' are written even without agents, because the parser insists on three sides.
  return side(rxn.getReactants()) + ">" + side(rxn.getAgents()) + ">" + side(rxn.getProducts());
}

}  // namespace Vorlan
