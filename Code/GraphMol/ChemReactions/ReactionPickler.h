//! ReactionPickler: a versioned binary form of a reaction (templates, their query trees,
//! the reaction's properties and whether it was initialized).
#pragma once
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "GraphMol/ChemReactions/Reaction.h"

namespace Vorlan {

//! Damaged, truncated or foreign input; the message says what and at which byte.
class ReactionPicklerException : public std::runtime_error {
 public:
  explicit ReactionPicklerException(const std::string &msg) : std::runtime_error(msg) {}
};

class ReactionPickler {
 public:
  static void pickleReaction(const ChemicalReaction &rxn, std::ostream &os);
  static void pickleReaction(const ChemicalReaction &rxn, std::string &out);
  //! Replaces `rxn` with the pickled reaction. @throws ReactionPicklerException
  static void reactionFromPickle(std::istream &is, ChemicalReaction &rxn);
  static void reactionFromPickle(const std::string &pickle, ChemicalReaction &rxn);
};

}  // namespace Vorlan
