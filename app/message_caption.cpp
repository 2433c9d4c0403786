/*
 * Keeps one string for the whole program, which SetMessageCaption replaces and MessageCaption
 * returns by reference.
 */
#include "message_caption.h"

#include <utility>

namespace corvane::app {
namespace {
std::string& Caption() {
  // Constructed at the first call, so it does not depend on the order in which other statics are
  // initialised.
  static std::string caption;
  return caption;
}
}  // namespace

const std::string& MessageCaption() { return Caption(); }
void SetMessageCaption(std::string caption) { Caption() = std::move(caption); }

}  // namespace corvane::app
