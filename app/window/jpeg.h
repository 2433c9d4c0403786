// Decoding a JPEG image with the system's OLE picture support.
#pragma once

#include <windows.h>

namespace corvane::app {

// A bitmap of the JPEG held in RCDATA resource `id`, or nullptr. The caller
// owns the bitmap. Needs COM to be initialised on the thread.
HBITMAP LoadJpegResource(HINSTANCE instance, int id);

}  // namespace corvane::app
