// The program-wide caption of message boxes: empty until the main window has
// been created, then "Tessaly" for the rest of the run.
#pragma once

#include <string>

namespace corvane::app {

const std::string& MessageCaption();
void SetMessageCaption(std::string caption);

}  // namespace corvane::app
