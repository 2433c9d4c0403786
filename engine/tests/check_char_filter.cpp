// Reads lines "I <body>" or "M <body>" from standard input and prints the
// check character of each body in that mode, one per line ("" when empty).
// The oracle test feeds it bodies and compares with python-stdnum.
#include <iostream>
#include <string>

#include "check_char.h"

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.size() < 2) continue;
    const auto mode = line[0] == 'M' ? corvane::SerialMode::Meid : corvane::SerialMode::Imei;
    std::cout << corvane::ComputeCheckChar(std::string_view(line).substr(2), mode) << '\n';
  }
  return 0;
}
