#!/usr/bin/env python3
"""Checks a built Corvane.exe, read straight from the PE file, for what the
display scale needs and what Windows 7 must still start:

    check_exe_dpi.py Corvane.exe

- its manifest declares per-monitor v2 awareness with per-monitor as the
  fallback (dpiAwareness "PerMonitorV2, PerMonitor") and "true/pm" for the
  systems that know only dpiAware (system awareness on Windows 7 and 8);
- it imports no function that Windows 7 lacks: none of the DPI functions of
  Windows 8.1 and 10, nothing of shcore.dll and no API set (api-ms-win-*);
  those are looked up at run time.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "md5", "tests"))
from check_pe import Pe  # noqa: E402

SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

# Functions that Windows 7 lacks and that a window of this kind could be
# tempted to import: the DPI functions of Windows 8.1 and 10, and the
# run-time functions of Windows 8 that a toolchain may pull in.
NEWER_THAN_WINDOWS_7 = {
    "GetDpiForWindow", "GetDpiForSystem", "GetDpiForMonitor", "GetSystemDpiForProcess",
    "AdjustWindowRectExForDpi", "SystemParametersInfoForDpi", "GetSystemMetricsForDpi",
    "SetThreadDpiAwarenessContext", "GetThreadDpiAwarenessContext", "SetProcessDpiAwarenessContext",
    "SetProcessDpiAwareness", "GetProcessDpiAwareness", "GetWindowDpiAwarenessContext",
    "GetAwarenessFromDpiAwarenessContext", "AreDpiAwarenessContextsEqual", "EnableNonClientDpiScaling",
    "LogicalToPhysicalPointForPerMonitorDPI", "PhysicalToLogicalPointForPerMonitorDPI",
    "GetScaleFactorForMonitor", "SetThreadDpiHostingBehavior", "OpenThemeDataForDpi",
    "GetSystemTimePreciseAsFileTime", "GetCurrentThreadStackLimits", "CreateFile2", "SetThreadDescription",
    "WaitOnAddress", "WakeByAddressSingle", "WakeByAddressAll", "GetOverlappedResultEx",
    "SetDefaultDllDirectories",  # Windows 7 has it only with update KB2533623
}
NEWER_DLLS = re.compile(r"^(shcore\.dll|api-ms-win-.*|ext-ms-win-.*)$", re.IGNORECASE)


def manifest_of(data):
    start = data.find(b"<assembly")
    end = data.find(b"</assembly>", start)
    if start < 0 or end < 0:
        return None
    return ET.fromstring(data[start:end + len(b"</assembly>")].decode("utf-8"))


def problems(data):
    found = []
    manifest = manifest_of(data)
    if manifest is None:
        return ["no manifest"]
    aware = [e.text.strip() for e in manifest.iter(SETTINGS_2005 + "dpiAware")]
    awareness = [e.text.strip() for e in manifest.iter(SETTINGS_2016 + "dpiAwareness")]
    if [a.lower() for a in aware] != ["true/pm"]:
        found.append(f"dpiAware is {aware}, not true/pm")
    if [[p.strip() for p in a.split(",")] for a in awareness] != [["PerMonitorV2", "PerMonitor"]]:
        found.append(f"dpiAwareness is {awareness}, not PerMonitorV2, PerMonitor")
    return found + imports_newer_than_windows_7(Pe(data))


def imports_newer_than_windows_7(pe):
    """Failure messages for the DLLs and functions that `pe` imports and
    Windows 7 lacks."""
    found = []
    for dll, functions in pe.imported_functions().items():
        if NEWER_DLLS.match(dll):
            found.append(f"imports {dll}")
        newer = sorted(set(functions) & NEWER_THAN_WINDOWS_7)
        if newer:
            found.append(f"imports from {dll} what Windows 7 lacks: {', '.join(newer)}")
    return found


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    found = problems(data)
    for p in found:
        print(f"FAIL {path}: {p}")
    print(f"{0 if found else 1} passed, {len(found)} failed")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
