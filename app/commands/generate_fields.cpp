/*
 * Builds a request from the window's texts, parsing the numbers without checking their ranges.
 */
#include "generate_fields.h"

#include "sequence.h"
#include "text_to_integer.h"

namespace corvane::app {

GenerateRequest ToRequest(const GenerateFields& fields) {
  GenerateRequest request;
  request.start = fields.start;
  request.mode = ModeOf(fields.imei);
  // Typed sign and direction both count: a negative step going downwards ascends.
  request.step = SignedStep(TextToInteger(fields.step), fields.upwards);
  request.copies = TextToInteger(fields.copies);
  request.columns = TextToInteger(fields.columns);
  request.quantity = TextToInteger(fields.quantity);
  return request;
}

}  // namespace corvane::app
