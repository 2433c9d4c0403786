/*
 * Gives both button commands empty bodies, which return without any effect.
 */
#include "commands.h"

namespace corvane::app {

void GenerateCommand(HWND) {}
void CompleteCommand(HWND) {}

}  // namespace corvane::app
