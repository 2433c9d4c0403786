// Typing a path into a common file dialog. Wine's Explorer-style dialog
// nests the file-name field's Edit inside a ComboBox inside a ComboBoxEx32
// (cmb13), so the field is found among all the descendants of cmb13.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace corvane::testing {

// The Edit of the dialog's file-name field.
HWND FileNameEdit(HWND dialog);

// The file name that the dialog proposes.
std::string ProposedName(HWND dialog);

// Clicks into the file-name field, types `path` over its text with the
// keyboard (Unicode key events, so GBK names work too), waits until the
// field holds it and presses the dialog's OK button. Returns false when the
// field could not be found or never showed the path.
bool EnterFileName(HWND dialog, std::string_view path);

// Presses the dialog's OK button, taking the file name it proposes, once
// the dialog shows a file name and its thread is back in its message loop;
// waits until the dialog has taken it.
void AcceptProposal(HWND dialog);

// Clicks `button` of process `pid` and waits for the file dialog it opens.
// Under Wine a click now and then gets lost, so it clicks again when the
// program, answering, shows no sign of having taken it (no dialog window,
// not even one still being made, and its window enabled).
HWND ClickForFileDialog(DWORD pid, HWND button);

// The file dialog of process `pid` that follows `previous`, an accepted
// dialog, once that one has gone; null (and what the dialog answered, on
// standard error) when `previous` stays.
HWND NextFileDialog(DWORD pid, HWND previous);

}  // namespace corvane::testing
